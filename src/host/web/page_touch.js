// The page beyond the keyboard (window_web.js has the rest of the page's
// side): the picture's size and place in any window, the key bar, taps on
// the picture, and the entry line that opens a device's own keyboard in
// data entry.
//
// The picture. The page has two parts: the picture (#stage, which holds the
// view #screen-view) and the panel of everything else (#panel: the entry
// line, the key bar, the status line, the page's tools and controls). The
// panel goes below the picture or beside it, whichever leaves the picture
// larger; the picture's box in the room the panel leaves is the program's
// own rule (obrobka_web_place: the largest 4:3 box, sharp, or in whole
// pixels when the page's "Whole pixels" asks for them), in device pixels,
// so that the view is one canvas pixel a device pixel, on the screen's own
// (onDevicePixels), and the program's scaler draws every one of them. The layout is worked out again at every
// change of the window's size, of the device pixel ratio (a zoom, another
// monitor: a media query on the resolution), of full screen, and of the
// panel's parts; only the parts in the page's flow count (the live region
// is out of it, a hidden part has no box).
//
// Keys by touch. Each button of the key bar presses the key its data-key
// names (a KeyboardEvent.key value), through the same key table as a real
// key. A tap on the picture is handed to the program's key wait, which
// types for it what the wait under way reads (a push button's arrow keys
// and Enter, a blank at a wait for any key, nothing in data entry). While
// line input reads a line, the entry line (inputmode="decimal") is shown:
// what is typed or committed there reaches the program as typed characters
// (an edit as Backspaces and the characters after it), its Enter as Enter.

var LibraryObrobkaTouch = {
  $obrobkaTouch: {
    // The entry line's text as the program has it typed.
    typed: '',
    lineInput: false,
    // Whether the last press of the page came by touch (or pen).
    touching: false,
    // The view's scale as last given to the program (-1 before the first).
    scale: -1,

    start: function() {
      var touch = obrobkaTouch;
      var bar = document.getElementById('key-bar');
      if (bar && (navigator.maxTouchPoints > 0 || window.matchMedia('(pointer: coarse)').matches)) {
        bar.hidden = false;
      }
      touch.startKeyBar(bar);
      touch.startTools();
      touch.startEntryLine(document.getElementById('entry-line'));
      var view = document.getElementById('screen-view');
      view.addEventListener('click', touch.onTap);
      window.addEventListener('pointerdown', function(event) {
        touch.touching = event.pointerType === 'touch' || event.pointerType === 'pen';
      }, true);
      var fit = function() { touch.fit(); };
      window.addEventListener('resize', fit);
      window.addEventListener('orientationchange', fit);
      if (window.visualViewport) window.visualViewport.addEventListener('resize', fit);
      document.addEventListener('fullscreenchange', fit);
      document.addEventListener('webkitfullscreenchange', fit);
      touch.watchRatio();
      // A message or a control that grows (or shrinks) changes the room
      // the picture has.
      if (window.ResizeObserver) {
        var observer = new ResizeObserver(fit);
        ['controls', 'message', 'page-tools', 'key-bar'].forEach(function(id) {
          var part = document.getElementById(id);
          if (part) observer.observe(part);
        });
      }
      touch.fit();
    },

    // ---- The picture's size and place --------------------------------------

    // The device pixel ratio changes without a resize when the window moves
    // to a monitor of another ratio: a media query for the ratio now tells
    // of the change, and one for the new ratio is set up then.
    watchRatio: function() {
      if (!window.matchMedia) return;
      var query = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
      var changed = function() {
        if (query.removeEventListener) {
          query.removeEventListener('change', changed);
        } else {
          query.removeListener(changed);
        }
        obrobkaTouch.fit();
        obrobkaTouch.watchRatio();
      };
      if (query.addEventListener) {
        query.addEventListener('change', changed);
      } else {
        query.addListener(changed);
      }
    },

    // The picture's least share of the largest 4:3 box the window holds,
    // before the panel below it scrolls.
    leastShare: 0.93,

    // Whole pixels only, as the page's "Whole pixels" asks (kept in the
    // browser).
    wholeKey: 'obrobka-whole-pixels',
    whole: false,

    // The picture's box in a room of width x height CSS pixels, by the
    // program's rule, in device pixels: {scale, width, height}, scale 0
    // when the picture is smoothed to its box.
    place: function(width, height, ratio) {
      var room = function(size) { return Math.max(0, Math.floor(size * ratio + 1e-6)); };
      var box = Module['_obrobka_web_room'](12);
      Module['_obrobka_web_place'](room(width), room(height), obrobkaTouch.whole ? 1 : 0, box);
      return {scale: HEAP32[box >> 2], width: HEAP32[(box >> 2) + 1], height: HEAP32[(box >> 2) + 2]};
    },

    // The window's height the page may use: less what a device's keyboard
    // covers where the browser does not shrink the page for it.
    roomHeight: function() {
      var height = window.innerHeight;
      var visual = window.visualViewport;
      if (visual && visual.height > 0) height = Math.min(height, visual.height * (visual.scale || 1));
      return height;
    },

    // The height the panel keeps below the picture at the least: its first
    // parts, which stay in view beside the picture (the entry line, the key
    // bar and the status line, whichever are shown, from the panel's top),
    // and room for its tallest control, so that each can be scrolled to.
    leastPanelHeight: function(panel) {
      var top = panel.getBoundingClientRect().top;
      var bottom = top;
      ['entry-line', 'key-bar', 'message'].forEach(function(id) {
        var part = document.getElementById(id);
        if (!part || part.parentNode !== panel || !part.getClientRects().length) return;
        bottom = Math.max(bottom, part.getBoundingClientRect().bottom);
      });
      var tallest = 0;
      panel.querySelectorAll('button, input').forEach(function(control) {
        tallest = Math.max(tallest, control.getBoundingClientRect().height);
      });
      return Math.max(bottom - top, tallest + 8);
    },

    fit: function() {
      var touch = obrobkaTouch;
      var body = document.body;
      var stage = document.getElementById('stage');
      var view = document.getElementById('screen-view');
      var panel = document.getElementById('panel');
      if (!stage || !view || !panel || !Module['_obrobka_web_place']) return;
      var ratio = window.devicePixelRatio || 1;
      var width = document.documentElement.clientWidth;
      var height = touch.roomHeight();
      body.style.height = height + 'px';
      // (Measured at its full height, the panel would lose its scroll.)
      var scrolled = panel.scrollTop;
      // The panel as it lays out with the picture at no size: below the
      // picture, as wide as the window, and beside it, as wide as it is
      // made there.
      stage.style.width = stage.style.height = '0px';
      panel.style.maxHeight = '';
      body.classList.remove('beside');
      var style = getComputedStyle(body);
      var gap = parseFloat(style.rowGap) || 0;
      var panelHeight = panel.getBoundingClientRect().height;
      var least = touch.leastPanelHeight(panel);
      // Below: the whole panel where the picture keeps its least share of
      // the largest 4:3 box the window holds; else what that share leaves,
      // and at least the panel's first parts, the rest of it scrolled to.
      var largest = Math.min(width, height * 4 / 3);
      var reserved = Math.min(panelHeight, Math.max(least, height - gap - touch.leastShare * largest * 3 / 4));
      var below = touch.place(width, height - gap - reserved, ratio);
      // Beside: the panel as wide as it is made there, or as narrow as its
      // parts allow when that lets the picture take the window's height.
      panel.style.width = '';
      body.classList.add('beside');
      var sideGap = parseFloat(getComputedStyle(body).columnGap) || 0;
      var comfortable = panel.getBoundingClientRect().width;
      panel.style.width = 'min-content';
      var narrow = panel.getBoundingClientRect().width;
      var sideWidth = Math.max(narrow, Math.min(comfortable, width - sideGap - height * 4 / 3));
      var side = touch.place(width - sideWidth - sideGap, height, ratio);
      var beside = side.width > below.width;
      body.classList.toggle('beside', beside);
      panel.style.width = beside ? sideWidth + 'px' : '';
      var box = beside ? side : below;
      stage.style.width = box.width / ratio + 'px';
      stage.style.height = box.height / ratio + 'px';
      panel.style.maxHeight = Math.max(0, beside ? height : height - gap - box.height / ratio) + 'px';
      panel.scrollTop = scrolled;
      if (view.width !== box.width || view.height !== box.height || touch.scale !== box.scale) {
        view.width = box.width;
        view.height = box.height;
        touch.scale = box.scale;
        Module['_obrobka_web_view'](box.width, box.height, box.scale);
      }
      touch.onDevicePixels(view, stage.getBoundingClientRect(), box, ratio);
    },

    // The view over the stage, one canvas pixel a device pixel: at whole
    // CSS pixels a browser may snap a box to (0, 0, and a size in whole CSS
    // pixels), moved and scaled by a transform, whose fractions are kept,
    // to the device pixel nearest the stage's corner and the box's size.
    // (Headless chromium at 1.5 device pixels a CSS pixel snaps a box of
    // 426.67 CSS pixels, 640 device pixels, to 427, and its place to whole
    // CSS pixels: the picture's edges blended, a column of it doubled.)
    onDevicePixels: function(view, stage, box, ratio) {
      var width = Math.max(1, Math.ceil(box.width / ratio));
      var height = Math.max(1, Math.ceil(box.height / ratio));
      view.style.width = width + 'px';
      view.style.height = height + 'px';
      view.style.transform = 'translate(' + Math.round(stage.left * ratio) / ratio + 'px, ' +
                             Math.round(stage.top * ratio) / ratio + 'px) scale(' + box.width / ratio / width + ', ' +
                             box.height / ratio / height + ')';
    },

    // The page's "Whole pixels": each picture pixel a whole number of device
    // pixels, the largest that fits; the choice kept in the browser.
    startWholePixels: function() {
      var touch = obrobkaTouch;
      var toggle = document.getElementById('whole-pixels');
      try {
        touch.whole = localStorage.getItem(touch.wholeKey) === '1';
      } catch (error) {
        touch.whole = false;
      }
      if (!toggle) return;
      var mark = function() { toggle.setAttribute('aria-pressed', touch.whole ? 'true' : 'false'); };
      mark();
      toggle.addEventListener('click', function(event) {
        touch.whole = !touch.whole;
        try {
          localStorage.setItem(touch.wholeKey, touch.whole ? '1' : '0');
        } catch (error) {
          // Kept for this visit only.
        }
        mark();
        touch.fit();
        if (event.detail > 0) toggle.blur();
      });
    },

    // ---- Full screen ------------------------------------------------------

    // The page's picture with its keys and controls, not the bare canvas, so
    // that the same rule places the picture there.
    fullscreen: function() {
      if (document.fullscreenElement) {
        if (document.exitFullscreen) document.exitFullscreen().catch(function() {});
      } else if (document.body.requestFullscreen) {
        document.body.requestFullscreen().catch(function() {});
      }
    },

    startTools: function() {
      var full = document.getElementById('full-screen');
      if (full) full.addEventListener('click', obrobkaTouch.fullscreen);
      obrobkaTouch.startWholePixels();
      var toggle = document.getElementById('show-keys');
      var bar = document.getElementById('key-bar');
      if (!toggle || !bar) return;
      var mark = function() { toggle.setAttribute('aria-pressed', bar.hidden ? 'false' : 'true'); };
      mark();
      toggle.addEventListener('click', function() {
        bar.hidden = !bar.hidden;
        mark();
        obrobkaTouch.fit();
      });
    },

    // ---- Keys by touch ----------------------------------------------------

    // A key pressed for the program as a real one is: its name (and no
    // place), through the same key table.
    press: function(key) {
      if (obrobkaPage.ended) {
        location.reload();
        return;
      }
      var names = obrobkaPage.hand([key, '']);
      var answer = Module['_obrobka_web_key'](names[0], names[1], 0, 0);
      if (answer === obrobkaPage.answers.notTaken) return;
      if (answer === obrobkaPage.answers.fullscreen) obrobkaTouch.fullscreen();
      obrobkaTouch.keptInStep(key);
      obrobkaPage.resume();
    },

    // The entry line follows the line the program has typed: Enter takes
    // it, Backspace shortens it, a character of the key bar lengthens it.
    keptInStep: function(key) {
      var line = document.getElementById('entry-line');
      if (!line || line.hidden) return;
      if (key === 'Enter') line.value = '';
      if (key === 'Backspace') line.value = line.value.slice(0, -1);
      if (key.length === 1) line.value += key;
      obrobkaTouch.typed = line.value;
    },

    startKeyBar: function(bar) {
      if (!bar) return;
      bar.querySelectorAll('button[data-key]').forEach(function(button) {
        // A press by pointer takes no focus: the entry line keeps it, and
        // with it the device's keyboard.
        button.addEventListener('pointerdown', function(event) { event.preventDefault(); });
        button.addEventListener('mousedown', function(event) { event.preventDefault(); });
        button.addEventListener('click', function() { obrobkaTouch.press(button.dataset.key); });
      });
    },

    // A tap (or a click) on the picture, at its point of the 640x480 canvas.
    onTap: function(event) {
      if (obrobkaPage.ended) {
        location.reload();
        return;
      }
      var box = event.currentTarget.getBoundingClientRect();
      if (!box.width || !box.height) return;
      var x = Math.min(639, Math.max(0, Math.floor((event.clientX - box.left) * 640 / box.width)));
      var y = Math.min(479, Math.max(0, Math.floor((event.clientY - box.top) * 480 / box.height)));
      if (Module['_obrobka_web_tap'](x, y)) {
        obrobkaPage.resume();
      } else if (obrobkaTouch.lineInput) {
        document.getElementById('entry-line').focus();
      }
    },

    // ---- The entry line -----------------------------------------------------

    // At each key wait: the entry line is there while line input reads a
    // line, and only then.
    waiting: function(lineInput) {
      var touch = obrobkaTouch;
      var line = document.getElementById('entry-line');
      touch.lineInput = lineInput;
      if (!line || line.hidden === !lineInput) return;
      line.hidden = !lineInput;
      if (lineInput) {
        line.value = touch.typed = '';
        var bar = document.getElementById('key-bar');
        if (touch.touching || (bar && !bar.hidden)) line.focus({preventScroll: true});
      } else if (document.activeElement === line) {
        document.getElementById('screen-view').focus({preventScroll: true});
      }
      // The key bar's minus and blank, for negative numbers and several
      // numbers on a line, where a device's decimal keyboard may lack them.
      document.querySelectorAll('#key-bar .entry-key').forEach(function(button) { button.hidden = !lineInput; });
      touch.fit();
    },

    // The line's text to the program: Backspaces back to where it differs
    // from what was typed, then the characters after that.
    follow: function(line) {
      var touch = obrobkaTouch;
      var now = line.value;
      var same = 0;
      while (same < now.length && same < touch.typed.length && now[same] === touch.typed[same]) same++;
      var erase = touch.typed.length - same;
      for (var i = 0; i < erase; i++) {
        var names = obrobkaPage.hand(['Backspace', '']);
        Module['_obrobka_web_key'](names[0], names[1], 0, 0);
      }
      if (now.length > same) Module['_obrobka_web_type'](obrobkaPage.hand([now.slice(same)])[0]);
      touch.typed = now;
      if (erase || now.length > same) obrobkaPage.resume();
    },

    startEntryLine: function(line) {
      if (!line) return;
      line.addEventListener('input', function(event) {
        if (event.isComposing) return;
        obrobkaTouch.follow(line);
      });
      line.addEventListener('compositionend', function() { obrobkaTouch.follow(line); });
      line.addEventListener('keydown', function(event) {
        if (event.isComposing) return;
        if (event.key === 'Enter' || event.key === 'Escape') {
          event.preventDefault();
          obrobkaTouch.follow(line);
          obrobkaTouch.press(event.key);
        } else if (event.key === 'Tab' && !event.shiftKey && !event.ctrlKey && !event.altKey) {
          // A blank, as Tab is in data entry.
          event.preventDefault();
          line.setRangeText(' ', line.selectionStart, line.selectionEnd, 'end');
          obrobkaTouch.follow(line);
        }
      });
    },

    // ---- The screen in words -----------------------------------------------

    // The live region holds a paragraph for each line the screen says, in
    // reading order; only the lines that changed are written, so that a
    // screen reader tells what changed (the reply being typed, a notice).
    // A line with Cyrillic letters is Ukrainian.
    say: function(text) {
      var region = document.getElementById('screen-text');
      if (!region) return;
      var lines = text.split('\n').filter(function(line) { return line !== ''; });
      while (region.children.length > lines.length) region.lastChild.remove();
      lines.forEach(function(line, i) {
        var paragraph = region.children[i];
        if (!paragraph) paragraph = region.appendChild(document.createElement('p'));
        if (paragraph.textContent === line) return;
        paragraph.textContent = line;
        if (/[\u0400-\u04ff]/.test(line)) {
          paragraph.lang = 'uk';
        } else {
          paragraph.removeAttribute('lang');
        }
      });
    },

    // Whether a key belongs to a control of the page (a button, the entry
    // line) and not to the program.
    forControl: function(event) {
      var target = event.target;
      return !!(target && target.closest && target.closest('button, input, select, textarea, a[href]'));
    },
  },

  obrobka_web_waiting__deps: ['$obrobkaTouch'],
  obrobka_web_waiting: function(lineInput, said) {
    obrobkaTouch.waiting(lineInput !== 0);
    // (The browser's TextDecoder, as every release of the toolchain has it.)
    var end = HEAPU8.indexOf(0, said);
    obrobkaTouch.say(new TextDecoder().decode(HEAPU8.subarray(said, end < 0 ? said : end)));
  },
};

mergeInto(LibraryManager.library, LibraryObrobkaTouch);
