// The page beyond the keyboard (window_web.js has the rest of the page's
// side): the picture's size and place in any window, the key bar, taps on
// the picture, and the entry line that opens a device's own keyboard in
// data entry.
//
// The picture. Each picture pixel is a whole number of device pixels
// (devicePixelRatio counted) whenever one or more fits, else the largest
// size that fits, smoothed; the whole picture is always in the window. The
// page's other parts (the entry line, the key bar, the controls) go below
// the picture or beside it, whichever leaves the larger picture.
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

    start: function() {
      var touch = obrobkaTouch;
      var bar = document.getElementById('key-bar');
      if (bar && (navigator.maxTouchPoints > 0 || window.matchMedia('(pointer: coarse)').matches)) {
        bar.hidden = false;
      }
      touch.startKeyBar(bar);
      touch.startTools();
      touch.startEntryLine(document.getElementById('entry-line'));
      var canvas = document.getElementById('screen');
      canvas.addEventListener('click', touch.onTap);
      window.addEventListener('pointerdown', function(event) {
        touch.touching = event.pointerType === 'touch' || event.pointerType === 'pen';
      }, true);
      window.addEventListener('resize', touch.fit);
      // A message or a control that grows (or shrinks) changes the room
      // the picture has.
      if (window.ResizeObserver) {
        var observer = new ResizeObserver(function() { touch.fit(); });
        ['controls', 'message', 'page-tools'].forEach(function(id) {
          var part = document.getElementById(id);
          if (part) observer.observe(part);
        });
      }
      document.addEventListener('fullscreenchange', touch.fit);
      touch.fit();
    },

    // ---- The picture's size and place --------------------------------------

    // The picture's size in CSS pixels in a room of width x height, and
    // whether it is a whole number of device pixels per picture pixel.
    pictureIn: function(width, height) {
      var ratio = window.devicePixelRatio || 1;
      var whole = Math.floor(Math.min(width * ratio / 640, height * ratio / 480));
      if (whole >= 1) return {width: 640 * whole / ratio, height: 480 * whole / ratio, whole: true};
      var fit = Math.max(0, Math.min(width / 640, height / 480));
      return {width: 640 * fit, height: 480 * fit, whole: false};
    },

    fit: function() {
      var body = document.body;
      var stage = document.getElementById('stage');
      var canvas = document.getElementById('screen');
      if (!stage || !canvas) return;
      var width = document.documentElement.clientWidth;
      var height = window.innerHeight;
      // The room the other parts leave, measured with the picture at its
      // smallest, below the picture and beside it: the box of every part
      // shown but the picture's.
      stage.style.width = stage.style.height = '0px';
      var room = function(beside) {
        body.classList.toggle('beside', beside);
        var top = Infinity, bottom = -Infinity, left = Infinity, right = -Infinity;
        Array.prototype.forEach.call(body.children, function(part) {
          if (part === stage || !part.offsetParent && part.offsetHeight === 0) return;
          var box = part.getBoundingClientRect();
          if (!box.width && !box.height) return;
          top = Math.min(top, box.top);
          bottom = Math.max(bottom, box.bottom);
          left = Math.min(left, box.left);
          right = Math.max(right, box.right);
        });
        var used = bottom > top ? {width: right - left, height: bottom - top} : {width: 0, height: 0};
        // The gaps and the body's padding, and a pixel for rounding.
        return beside ? {width: width - used.width - 24, height: height - 10}
                      : {width: width - 2, height: height - used.height - 24};
      };
      var under = room(false);
      var below = obrobkaTouch.pictureIn(under.width, under.height);
      var side = room(true);
      var beside = obrobkaTouch.pictureIn(side.width, side.height);
      var chosen = beside.width > below.width ? beside : below;
      body.classList.toggle('beside', chosen === beside);
      body.classList.toggle('smoothed', !chosen.whole);
      stage.style.width = canvas.style.width = chosen.width + 'px';
      stage.style.height = canvas.style.height = chosen.height + 'px';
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
        document.getElementById('screen').focus({preventScroll: true});
      }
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
