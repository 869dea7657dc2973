// The page's side of the browser host (window_web.cpp): the key wait's
// sleep, the canvas, the keys and the paste, the beep, the working folder in
// the browser's storage, and the controls below the picture.

var LibraryObrobkaPage = {
  $obrobkaPage__deps: ['$FS', '$IDBFS'],
  $obrobkaPage__postset: 'obrobkaPage.boot();',
  $obrobkaPage: {
    folder: '/obrobka',
    files: ['theory.txt', 'Welcome.bmp'],
    wake: null,
    timer: 0,
    ended: false,
    context: null,
    audio: null,
    channel: null,

    // As the script loads, beside the program's own download and
    // compilation: the working folder from the browser's storage, and the
    // files the program reads from the page's own folder, put in it (a file
    // that does not come is missing for the program, which says so as on the
    // desktop). The program starts when both are done.
    boot: function() {
      obrobkaPage.mendStorage();
      var folder = obrobkaPage.folder;
      var fetched = obrobkaPage.files.map(function(name) {
        return fetch(name).then(function(response) {
          if (!response.ok) throw new Error(name);
          return response.arrayBuffer();
        }).catch(function() { return null; });
      });
      FS.mkdir(folder);
      FS.mount(IDBFS, {}, folder);
      FS.chdir(folder);
      addRunDependency('obrobka-files');
      FS.syncfs(true, function(error) {
        if (error) obrobkaPage.say('This browser keeps no files for the page: reports cannot be copied.');
        Promise.all(fetched).then(function(contents) {
          contents.forEach(function(bytes, i) {
            if (bytes) FS.writeFile(folder + '/' + obrobkaPage.files[i], new Uint8Array(bytes));
          });
          removeRunDependency('obrobka-files');
        });
      });
    },

    // A sync of the folder ends with the storage's own outcome: a request
    // that fails, or a transaction the browser aborts (a full quota at the
    // commit), fails the sync, instead of passing as done or never ending.
    mendStorage: function() {
      var reconcile = IDBFS.reconcile;
      IDBFS.reconcile = function(src, dst, callback) {
        var finished = false;
        var finish = function(error) {
          if (finished) return;
          finished = true;
          callback(error);
        };
        var remote = src.type === 'remote' ? src : dst;
        var db = remote.db;
        remote.db = {
          transaction: function(stores, mode) {
            var transaction = db.transaction(stores, mode);
            transaction.addEventListener('error', function(event) {
              finish(event.target.error || new Error('the storage refused a file'));
            });
            transaction.addEventListener('abort', function() {
              finish(transaction.error || new Error('the storage gave up the files'));
            });
            return transaction;
          },
        };
        try {
          reconcile(src, dst, finish);
        } finally {
          remote.db = db;
        }
      };
    },

    say: function(text) {
      var line = document.getElementById('message');
      if (line) line.textContent = text;
    },

    // Wakes the program from its key wait (or its yield during a paste).
    resume: function() {
      if (obrobkaPage.timer) clearTimeout(obrobkaPage.timer);
      obrobkaPage.timer = 0;
      var wake = obrobkaPage.wake;
      obrobkaPage.wake = null;
      if (wake) wake(0);
    },

    // The canvas at the largest whole scale that fits the page.
    fit: function() {
      var canvas = document.getElementById('screen');
      var controls = document.getElementById('controls');
      var room = window.innerHeight - (controls ? controls.offsetHeight : 0) - 8;
      var scale = Math.max(1, Math.floor(Math.min(window.innerWidth / 640, room / 480)));
      canvas.style.width = 640 * scale + 'px';
      canvas.style.height = 480 * scale + 'px';
    },

    onKey: function(event) {
      if (event.isComposing) return;
      if (obrobkaPage.ended) {
        event.preventDefault();
        location.reload();
        return;
      }
      if (!obrobkaPage.audio && window.AudioContext) obrobkaPage.audio = new AudioContext();
      var modifiers = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
                      (event.getModifierState('NumLock') ? 8 : 0) | (event.getModifierState('AltGraph') ? 16 : 0);
      var names = obrobkaPage.hand([event.key, event.code]);
      var answer = Module['_obrobka_web_key'](names[0], names[1], modifiers, event.repeat ? 1 : 0);
      // 2, a paste: the browser's paste event brings the text.
      if (answer === 0 || answer === 2) return;
      event.preventDefault();
      if (answer === 3) obrobkaPage.fullscreen();
      if (answer === 4) obrobkaPage.savePicture();
      obrobkaPage.resume();
    },

    // Texts for the program: each in UTF-8 with its closing zero, one after
    // another in the program's room; their addresses there.
    hand: function(texts) {
      var encoded = texts.map(function(text) { return new TextEncoder().encode(text); });
      var bytes = encoded.reduce(function(sum, text) { return sum + text.length + 1; }, 0);
      var at = Module['_obrobka_web_room'](bytes);
      return encoded.map(function(text) {
        var start = at;
        HEAPU8.set(text, start);
        at += text.length + 1;
        return start;
      });
    },

    onPaste: function(event) {
      var text = event.clipboardData ? event.clipboardData.getData('text/plain') : '';
      event.preventDefault();
      if (!text || obrobkaPage.ended) return;
      Module['_obrobka_web_paste'](obrobkaPage.hand([text])[0]);
      obrobkaPage.resume();
    },

    fullscreen: function() {
      if (document.fullscreenElement) {
        document.exitFullscreen();
      } else {
        var canvas = document.getElementById('screen');
        if (canvas.requestFullscreen) canvas.requestFullscreen();
      }
    },

    offer: function(blob, name) {
      var link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = name;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(function() { URL.revokeObjectURL(link.href); }, 10000);
    },

    // The results file as the program sees it now (found without regard
    // to letter case, as the program finds it).
    downloadResults: function() {
      var folder = obrobkaPage.folder;
      var name = FS.readdir(folder).find(function(entry) { return entry.toLowerCase() === 'obrob.txt'; });
      var path = name && folder + '/' + name;
      if (!path || !FS.isFile(FS.stat(path).mode)) {
        obrobkaPage.say('There is no Obrob.txt yet: copy the results of a pass into it first (c on the results screen).');
        return;
      }
      obrobkaPage.offer(new Blob([FS.readFile(path)], {type: 'text/plain'}), 'Obrob.txt');
      obrobkaPage.say('');
    },

    // The picture as the desktop program's screenshot holds it: 640x480 for
    // graphics, 640x400 for a text screen, without the cursor.
    savePicture: function() {
      var size = Module['_obrobka_web_room'](8);
      var rgba = Module['_obrobka_web_picture'](size);
      var width = HEAP32[size >> 2], height = HEAP32[(size >> 2) + 1];
      if (!rgba) return;
      var shot = document.createElement('canvas');
      shot.width = width;
      shot.height = height;
      var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
      shot.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(pixels), width, height), 0, 0);
      var now = new Date();
      var two = function(n) { return (n < 10 ? '0' : '') + n; };
      var name = 'obrobka-' + now.getFullYear() + two(now.getMonth() + 1) + two(now.getDate()) + '-' +
                 two(now.getHours()) + two(now.getMinutes()) + two(now.getSeconds()) + '.png';
      shot.toBlob(function(blob) { if (blob) obrobkaPage.offer(blob, name); }, 'image/png');
    },

    start: function() {
      var canvas = document.getElementById('screen');
      obrobkaPage.context = canvas.getContext('2d', {alpha: false});
      window.addEventListener('keydown', obrobkaPage.onKey, true);
      document.addEventListener('paste', obrobkaPage.onPaste);
      window.addEventListener('resize', obrobkaPage.fit);
      var controls = [['download-results', obrobkaPage.downloadResults], ['save-picture', obrobkaPage.savePicture]];
      controls.forEach(function(control) {
        var button = document.getElementById(control[0]);
        if (!button) return;
        button.addEventListener('click', function() {
          control[1]();
          // The keys are the program's again, not the button's.
          button.blur();
        });
      });
      obrobkaPage.channel = new MessageChannel();
      obrobkaPage.channel.port1.onmessage = obrobkaPage.resume;
      obrobkaPage.fit();
      document.body.classList.add('running');
    },
  },

  obrobka_web_start__deps: ['$obrobkaPage'],
  obrobka_web_start: function() { obrobkaPage.start(); },

  // The key wait: the program is suspended until onKey or onPaste resumes
  // it; in text mode the cursor's blink sets the one timer.
  obrobka_web_await_key__deps: ['$obrobkaPage'],
  obrobka_web_await_key: function(timeout) {
    return Asyncify.handleSleep(function(wakeUp) {
      obrobkaPage.wake = wakeUp;
      if (timeout >= 0) obrobkaPage.timer = setTimeout(obrobkaPage.resume, timeout);
    });
  },

  // Back at once, after the page's waiting events: a message, not a timer,
  // so that no clamping slows a long paste down.
  obrobka_web_yield__deps: ['$obrobkaPage'],
  obrobka_web_yield: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      obrobkaPage.wake = wakeUp;
      obrobkaPage.channel.port2.postMessage(0);
    });
  },

  obrobka_web_halt: function() {
    return Asyncify.handleSleep(function() {});
  },

  obrobka_web_draw__deps: ['$obrobkaPage'],
  obrobka_web_draw: function(rgba, first, end) {
    var rows = end - first;
    var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba + first * 640 * 4, rows * 640 * 4);
    obrobkaPage.context.putImageData(new ImageData(pixels, 640, rows), 0, first);
    obrobkaPage.presented = performance.now();
  },

  obrobka_web_sample_rate__deps: ['$obrobkaPage'],
  obrobka_web_sample_rate: function() {
    return obrobkaPage.audio ? obrobkaPage.audio.sampleRate : 0;
  },

  obrobka_web_beep__deps: ['$obrobkaPage'],
  obrobka_web_beep: function(samples, count, rate) {
    var audio = obrobkaPage.audio;
    var buffer = audio.createBuffer(1, count, rate);
    buffer.copyToChannel(HEAPF32.subarray(samples >> 2, (samples >> 2) + count), 0);
    var source = audio.createBufferSource();
    source.buffer = buffer;
    source.connect(audio.destination);
    source.start();
  },

  obrobka_web_say__deps: ['$obrobkaPage'],
  obrobka_web_say: function(text) {
    // Read here from the heap: the toolchain's string helpers differ
    // between its releases.
    var end = text;
    while (HEAPU8[end] !== 0) end++;
    obrobkaPage.say(new TextDecoder().decode(HEAPU8.slice(text, end)));
  },

  obrobka_web_ended__deps: ['$obrobkaPage'],
  obrobka_web_ended: function(status) {
    obrobkaPage.ended = true;
    document.body.classList.remove('running');
    document.body.classList.add('ended');
    obrobkaPage.say(status === 0 ? 'The program has ended. Press any key to start it again.'
                                 : 'The program has stopped (status ' + status + '). Press any key to start it again.');
  },

  // The flush of a file to disk: here it waits until the browser's storage
  // holds the folder, and fails when the storage refuses it.
  fd_sync__deps: ['$SYSCALLS'],
  fd_sync__sig: 'ii',
  fd_sync: function(fd) {
    var stream = SYSCALLS.getStreamFromFD(fd);
    return Asyncify.handleSleep(function(wakeUp) {
      var mount = stream.node.mount;
      if (!mount.type.syncfs) {
        wakeUp(0);
        return;
      }
      mount.type.syncfs(mount, false, function(error) { wakeUp(error ? {{{ cDefine('EIO') }}} : 0); });
    });
  },
};

mergeInto(LibraryManager.library, LibraryObrobkaPage);
