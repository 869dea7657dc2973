// The page's side of the browser host (window_web.cpp): the key wait's
// sleep, the canvas, the keys and the paste, the beep, the results file in
// the browser's storage, data files opened or dropped on the page, and the
// controls below the picture.
//
// Start-up. As the script loads, the page asks for the files the program
// reads (theory.txt, Welcome.bmp) and opens the results file's storage, both
// beside the WebAssembly's own download and compilation. Nothing touches
// the file system or the program's memory before the program runs: its
// first step (obrobka_web_ready) waits for the two files and puts them in
// its working folder. The storage is not waited for there, so the welcome
// picture comes at once; the first key the program is given waits until
// the storage has answered, so no file operation runs before it has.
//
// The results file. The browser's storage, not a tab's memory, holds it:
// an IndexedDB database of the pieces that the copies appended, in the
// order they were stored (readwrite transactions on one store follow one
// another across every tab of the site, and each commits whole or not at
// all). The program works on a copy of it in its working folder (MEMFS).
// Its durable-write step, fsync, is the page's: a file's sync stores what
// the program appended since the copy was made as one more piece, a sync of
// the folder after a removal clears the pieces. A stamp that changes at
// every store, kept in localStorage where every tab reads it at once, tells
// a tab that another has changed the file; before the program is given its
// next key the copy is read anew. See docs/web.md.

var LibraryObrobkaPage = {
  $obrobkaPage__deps: ['$FS', '$MEMFS', '$obrobkaTouch', '$obrobkaPass'],
  $obrobkaPage__postset: 'obrobkaPage.boot();',
  $obrobkaPage: {
    folder: '/obrobka',
    files: ['theory.txt', 'Welcome.bmp'],
    fetched: null,
    wake: null,
    waitingForKey: false,
    timer: 0,
    ended: false,
    context: null,
    viewContext: null,
    audio: null,
    sounding: 0,
    channel: null,
    pictured: false,
    // Whether this is obrobka.html, the program in one file with its files
    // inside it (Module.obrobkaFile gives them).
    oneFile: false,

    // The codes the page shares with the program, named here once: the
    // answers of obrobka_web_key and the modifier bits it is given
    // (KeyAnswer and the *_bit constants of web_keys.h; a test checks that
    // these are theirs).
    answers: {notTaken: 0, taken: 1, paste: 2, fullscreen: 3, picture: 4},
    modifierBits: {shift: 1, ctrl: 2, alt: 4, numLock: 8, altGraph: 16},

    // The results file's storage.
    results: {
      // The open database; null when the browser refuses the page its
      // storage (then no copy is kept).
      db: null,
      // Settles when the storage has answered; its value: the stored file
      // as read then.
      opened: null,
      // The stored file read but not yet put in the working folder.
      unplaced: undefined,
      // The stamp of the stored file that the working folder's copy holds
      // ('' for a file never stored); null when the copy may differ from
      // what is stored.
      stamp: null,
      // How many bytes of the working folder's copy are stored.
      stored: 0,
      refused: false,
    },

    boot: function() {
      // obrobka.html, opened from a folder, has the files inside it.
      var inside = Module['obrobkaFile'];
      obrobkaPage.oneFile = !!inside;
      obrobkaPage.fetched = obrobkaPage.files.map(function(name) {
        if (inside) return inside(name).catch(function() { return null; });
        return fetch(name).then(function(response) {
          if (!response.ok) throw new Error(name);
          return response.arrayBuffer();
        }).then(function(bytes) { return new Uint8Array(bytes); }, function() { return null; });
      });
      obrobkaPage.results.opened = obrobkaPage.openResults().then(function(db) {
        obrobkaPage.results.db = db;
        if (!db) {
          obrobkaPage.refuseResults();
          return null;
        }
        return obrobkaPage.readResults();
      }).then(function(read) {
        obrobkaPage.results.unplaced = read;
        return read;
      }, function() {
        obrobkaPage.results.db = null;
        obrobkaPage.refuseResults();
        obrobkaPage.results.unplaced = null;
        return null;
      });
    },

    say: function(text) {
      var line = document.getElementById('message');
      if (line) line.textContent = text;
    },

    // ---- The results file in the browser's storage ------------------------

    stampKey: 'obrobka-results-stamp',

    refuseResults: function() {
      if (obrobkaPage.results.refused) return;
      obrobkaPage.results.refused = true;
      document.body.classList.add('no-storage');
      if (obrobkaPage.oneFile) {
        // Opened from a folder, where the browser keeps nothing: the
        // reports stay for this visit, and Download saves them.
        obrobkaPage.say('This browser keeps no files for a page opened from a folder, so the reports stay only ' +
                        'until the page is closed: Download Obrob.txt saves them.');
        return;
      }
      obrobkaPage.say('This browser keeps no files for this page, so reports cannot be kept in this browser: ' +
                      'a copy of the results will fail. Allow the site to store data, or use the desktop program.');
    },

    // A request's outcome as a promise.
    settle: function(request) {
      return new Promise(function(resolve, reject) {
        request.onsuccess = function() { resolve(request.result); };
        request.onerror = function() { reject(request.error || new Error('the storage refused')); };
      });
    },

    // A transaction's end: its commit, or the reason it did not commit.
    ending: function(transaction) {
      return new Promise(function(resolve, reject) {
        transaction.oncomplete = function() { resolve(); };
        transaction.onerror = function() { reject(transaction.error || new Error('the storage refused')); };
        transaction.onabort = function() { reject(transaction.error || new Error('the storage gave up')); };
      });
    },

    // The database, or null when the browser refuses it.
    openResults: function() {
      return new Promise(function(resolve) {
        var request;
        try {
          request = indexedDB.open('obrobka-results', 1);
        } catch (error) {
          resolve(null);
          return;
        }
        request.onupgradeneeded = function() {
          var db = request.result;
          db.createObjectStore('pieces', {autoIncrement: true});
          db.createObjectStore('meta');
        };
        request.onsuccess = function() {
          var db = request.result;
          // A newer page of the site asks for the database: give it up.
          db.onversionchange = function() { db.close(); };
          resolve(db);
        };
        request.onerror = function(event) {
          if (event.preventDefault) event.preventDefault();
          resolve(null);
        };
        request.onblocked = function() { resolve(null); };
      }).then(function(db) {
        return db ? obrobkaPage.adoptOldResults(db).then(function() { return db; }, function() { return db; }) : null;
      });
    },

    // The results file as an earlier build of the page kept it (a whole
    // folder in emscripten's IDBFS database "/obrobka"), moved into the
    // pieces once, so that no report is lost with the update.
    adoptOldResults: function(db) {
      var meta = db.transaction('meta').objectStore('meta');
      return obrobkaPage.settle(meta.get('adopted')).then(function(adopted) {
        if (adopted) return;
        return obrobkaPage.readOldResults().then(function(bytes) {
          var transaction = db.transaction(['pieces', 'meta'], 'readwrite');
          var meta = transaction.objectStore('meta');
          obrobkaPage.settle(meta.get('adopted')).then(function(again) {
            if (again) return;
            if (bytes && bytes.length) {
              transaction.objectStore('pieces').add(bytes);
              meta.put(obrobkaPage.newStamp(), 'stamp');
            }
            meta.put(true, 'adopted');
          });
          return obrobkaPage.ending(transaction).then(function() {
            if (bytes) indexedDB.deleteDatabase('/obrobka');
          });
        });
      });
    },

    readOldResults: function() {
      return new Promise(function(resolve) {
        var request = indexedDB.open('/obrobka');
        var fresh = false;
        // No such database: none is made for the asking.
        request.onupgradeneeded = function() {
          fresh = true;
          request.transaction.abort();
        };
        request.onerror = function(event) {
          if (event.preventDefault) event.preventDefault();
          if (fresh) indexedDB.deleteDatabase('/obrobka');
          resolve(null);
        };
        request.onsuccess = function() {
          var db = request.result;
          if (!db.objectStoreNames.contains('FILE_DATA')) {
            db.close();
            resolve(null);
            return;
          }
          var store = db.transaction('FILE_DATA').objectStore('FILE_DATA');
          obrobkaPage.settle(store.getAllKeys()).then(function(keys) {
            var key = keys.find(function(key) { return String(key).toLowerCase() === '/obrobka/obrob.txt'; });
            return key === undefined ? null : obrobkaPage.settle(store.get(key));
          }).then(function(entry) {
            db.close();
            resolve(entry && entry.contents ? new Uint8Array(entry.contents) : null);
          }, function() {
            db.close();
            resolve(null);
          });
        };
      });
    },

    newStamp: function() { return Date.now().toString(36) + '-' + Math.random().toString(36).slice(2); },

    // The stamp every tab reads: null when there is none to read.
    sharedStamp: function() {
      try {
        return localStorage.getItem(obrobkaPage.stampKey);
      } catch (error) {
        return null;
      }
    },

    shareStamp: function(stamp) {
      try {
        localStorage.setItem(obrobkaPage.stampKey, stamp);
      } catch (error) {
        // Other tabs then learn of the change at their next reading.
      }
    },

    // The stored file, its pieces joined, with its stamp: {bytes, stamp};
    // bytes null when there is no file.
    readResults: function() {
      try {
        return obrobkaPage.readResultsNow();
      } catch (error) {
        // A database the browser has closed (a newer page of the site took
        // it over) refuses new transactions.
        return Promise.reject(error);
      }
    },

    readResultsNow: function() {
      var transaction = obrobkaPage.results.db.transaction(['pieces', 'meta']);
      var pieces = obrobkaPage.settle(transaction.objectStore('pieces').getAll());
      var stamp = obrobkaPage.settle(transaction.objectStore('meta').get('stamp'));
      return Promise.all([pieces, stamp]).then(function(both) {
        var list = both[0];
        var stamp = both[1] === undefined ? '' : both[1];
        if (stamp && obrobkaPage.sharedStamp() === null) obrobkaPage.shareStamp(stamp);
        if (!list.length) return {bytes: null, stamp: stamp};
        var size = list.reduce(function(sum, piece) { return sum + piece.byteLength; }, 0);
        var bytes = new Uint8Array(size);
        var at = 0;
        list.forEach(function(piece) {
          bytes.set(new Uint8Array(piece.buffer || piece, piece.byteOffset || 0, piece.byteLength), at);
          at += piece.byteLength;
        });
        return {bytes: bytes, stamp: stamp};
      });
    },

    // Stores a change in one readwrite transaction: change(pieces) adds a
    // piece or clears them. Resolves when the storage holds it.
    storeResults: function(change) {
      try {
        return obrobkaPage.storeResultsNow(change);
      } catch (error) {
        return Promise.reject(error);
      }
    },

    storeResultsNow: function(change) {
      var results = obrobkaPage.results;
      var transaction = results.db.transaction(['pieces', 'meta'], 'readwrite');
      var meta = transaction.objectStore('meta');
      var stamp = obrobkaPage.newStamp();
      var unchanged = false;
      obrobkaPage.settle(meta.get('stamp')).then(function(before) {
        // Nobody else stored anything since the copy was read: the copy is
        // the stored file once this commits.
        unchanged = results.stamp !== null && (before === undefined ? '' : before) === results.stamp;
      });
      change(transaction.objectStore('pieces'));
      meta.put(stamp, 'stamp');
      return obrobkaPage.ending(transaction).then(function() {
        results.stamp = unchanged ? stamp : null;
        obrobkaPage.shareStamp(stamp);
      });
    },

    resultsPath: function() {
      var folder = obrobkaPage.folder;
      var name = FS.readdir(folder).find(function(entry) { return entry.toLowerCase() === 'obrob.txt'; });
      return name ? folder + '/' + name : null;
    },

    // The stored file as the working folder's copy. A file the viewer has
    // open keeps what it had: the copy is a new file.
    placeResults: function(read) {
      var results = obrobkaPage.results;
      var old = obrobkaPage.resultsPath();
      if (old) {
        try {
          FS.unlink(old);
        } catch (error) {
          // Not a file the program made: left alone.
        }
      }
      if (read.bytes) FS.writeFile(obrobkaPage.folder + '/Obrob.txt', read.bytes);
      results.stored = read.bytes ? read.bytes.length : 0;
      results.stamp = read.stamp;
    },

    // Before the program is given a key: the working folder's copy of the
    // results file as stored now. done runs at once when it is.
    freshResults: function(done) {
      var results = obrobkaPage.results;
      if (results.unplaced === undefined) {
        results.opened.then(function() { obrobkaPage.freshResults(done); });
        return;
      }
      if (results.unplaced !== null) {
        obrobkaPage.placeResults(results.unplaced);
        results.unplaced = null;
      }
      // The copy is as stored when its stamp is the one every tab reads; a
      // browser that keeps no shared stamp cannot tell, and the copy stands.
      var shared = obrobkaPage.sharedStamp();
      if (!results.db || (results.stamp !== null && (shared === null || shared === results.stamp))) {
        done();
        return;
      }
      obrobkaPage.readResults().then(obrobkaPage.placeResults, function() {}).then(done);
    },

    // The program's sync of a file: for the results file, what it appended
    // since the copy was made goes into the storage as one piece.
    syncFile: function(node) {
      var results = obrobkaPage.results;
      if (node.parent !== FS.lookupPath(obrobkaPage.folder).node || node.name.toLowerCase() !== 'obrob.txt') {
        return Promise.resolve();
      }
      // obrobka.html without storage keeps the file for this visit only.
      if (!results.db) return obrobkaPage.oneFile ? Promise.resolve() : Promise.reject(new Error('no storage'));
      var data = MEMFS.getFileDataAsTypedArray(node);
      if (data.length < results.stored) {
        results.stamp = null;
        return Promise.reject(new Error('the copy is shorter than the stored file'));
      }
      var piece = data.slice(results.stored);
      if (!piece.length) return Promise.resolve();
      return obrobkaPage.storeResults(function(pieces) { pieces.add(piece); }).then(function() {
        results.stored = data.length;
        if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function() {});
      });
    },

    // The program's sync of its folder: a results file no longer there is
    // removed from the storage, for every tab.
    syncFolder: function(node) {
      var results = obrobkaPage.results;
      if (node !== FS.lookupPath(obrobkaPage.folder).node || obrobkaPage.resultsPath()) return Promise.resolve();
      if (!results.db) return Promise.resolve();
      return obrobkaPage.storeResults(function(pieces) { pieces.clear(); }).then(function() {
        results.stored = 0;
      }, function(error) {
        // The stored file stands: the copy is read anew before the next key.
        results.stamp = null;
        throw error;
      });
    },

    // The stored file now (for the download and the tests): its bytes, or
    // null when there is none. Without storage, this tab's copy.
    storedResults: function() {
      var results = obrobkaPage.results;
      return results.opened.then(function() {
        if (results.db) return obrobkaPage.readResults().then(function(read) { return read.bytes; });
        try {
          var path = obrobkaPage.resultsPath();
          return path ? FS.readFile(path) : null;
        } catch (error) {
          return null;  // the program has not made its folder yet
        }
      });
    },

    // ---- Data files, opened or dropped on the page ---------------------------
    //
    // A data file's bytes are written into a scratch folder of the program's
    // file system, outside its working folder, and handed to the program as
    // the desktop window hands it a dropped file's name: the same reader
    // types its table at the count prompt, with the same limit and the same
    // words for a file it refuses (the line and the column). Written whole,
    // the file is read by the one C++ path the desktop's drop takes, and
    // removed once read. Of a larger file than the reader takes, one byte
    // past its limit is enough for it to refuse the file as too large.

    dataFolder: '/tmp/obrobka-data',
    // largest_table_file of files/table.h.
    largestDataFile: 16 << 20,
    // Whether #message shows what became of a data file.
    dataSaid: false,

    // The files one after another, each once the one before is typed.
    openDataFiles: function(files) {
      var list = Array.prototype.slice.call(files || []);
      list.reduce(function(before, file) {
        return before.then(function() { return obrobkaPage.openDataFile(file); });
      }, Promise.resolve());
    },

    openDataFile: function(file) {
      return file.slice(0, obrobkaPage.largestDataFile + 1).arrayBuffer().then(function(buffer) {
        obrobkaPage.typeDataFile(file.name, new Uint8Array(buffer));
      }, function() {
        obrobkaPage.sayOfData(file.name + ': the file could not be read.');
      });
    },

    typeDataFile: function(name, bytes) {
      if (obrobkaPage.ended) {
        obrobkaPage.sayOfData(name + ': the program has ended; press a key to start it again.');
        return;
      }
      var folder = obrobkaPage.dataFolder;
      try {
        FS.mkdir(folder);
      } catch (error) {
        // There already.
      }
      // Under the file's own name, which the trace and the console tell.
      var own = name.replace(/[\/\x00]/g, '_');
      var path = folder + '/' + (own === '' || own === '.' || own === '..' ? 'data' : own);
      var reason;
      try {
        FS.writeFile(path, bytes);
        reason = obrobkaPage.text(Module['_obrobka_web_drop'](obrobkaPage.hand([path])[0]));
      } catch (error) {
        reason = 'the file could not be read';
      } finally {
        try {
          FS.unlink(path);
        } catch (error) {
          // Never written.
        }
      }
      if (reason) {
        obrobkaPage.sayOfData(name + ': ' + reason);
      } else if (obrobkaPage.dataSaid) {
        obrobkaPage.sayOfData('');
      }
      obrobkaPage.resume();
    },

    sayOfData: function(text) {
      obrobkaPage.say(text);
      obrobkaPage.dataSaid = text !== '';
    },

    // A file dropped anywhere on the page (app.js keeps the browser from
    // opening it in the page's place, also before the program runs).
    onDrop: function(event) {
      if (!event.dataTransfer || !event.dataTransfer.files.length) return;
      event.preventDefault();
      obrobkaPage.openDataFiles(event.dataTransfer.files);
    },

    startDataFiles: function() {
      var input = document.getElementById('open-data');
      var button = document.getElementById('open-data-file');
      if (!input) return;
      input.addEventListener('change', function() {
        var files = Array.prototype.slice.call(input.files || []);
        // The same file may be chosen again.
        input.value = '';
        obrobkaPage.openDataFiles(files);
      });
      if (button) {
        button.addEventListener('click', function() {
          input.click();
          // The keys are the program's again, not the button's.
          button.blur();
        });
      }
      window.addEventListener('drop', obrobkaPage.onDrop);
    },

    // ---- Waking the program ------------------------------------------------

    // Wakes the program from its key wait (or its yield during a paste);
    // from a key wait, once the results file's copy is as stored.
    resume: function() {
      if (obrobkaPage.timer) clearTimeout(obrobkaPage.timer);
      obrobkaPage.timer = 0;
      var wake = obrobkaPage.wake;
      if (!wake) return;
      if (!obrobkaPage.waitingForKey) {
        obrobkaPage.wake = null;
        wake(0);
        return;
      }
      obrobkaPage.freshResults(function() {
        if (obrobkaPage.wake !== wake) return;
        obrobkaPage.wake = null;
        obrobkaPage.waitingForKey = false;
        wake(0);
      });
    },

    onKey: function(event) {
      // A key on one of the page's controls is the control's.
      if (event.isComposing || obrobkaTouch.forControl(event)) return;
      if (obrobkaPage.ended) {
        event.preventDefault();
        location.reload();
        return;
      }
      var bits = obrobkaPage.modifierBits;
      var modifiers = (event.shiftKey ? bits.shift : 0) | (event.ctrlKey ? bits.ctrl : 0) |
                      (event.altKey ? bits.alt : 0) | (event.getModifierState('NumLock') ? bits.numLock : 0) |
                      (event.getModifierState('AltGraph') ? bits.altGraph : 0);
      var names = obrobkaPage.hand([event.key, event.code]);
      var answer = Module['_obrobka_web_key'](names[0], names[1], modifiers, event.repeat ? 1 : 0);
      var answers = obrobkaPage.answers;
      // A paste: the browser's paste event brings the text.
      if (answer === answers.notTaken || answer === answers.paste) return;
      event.preventDefault();
      if (answer === answers.fullscreen) obrobkaTouch.fullscreen();
      if (answer === answers.picture) obrobkaPage.savePicture();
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

    // A text of the program's, UTF-8 with its closing zero, at an address.
    text: function(at) {
      var end = HEAPU8.indexOf(0, at);
      return new TextDecoder().decode(HEAPU8.subarray(at, end < 0 ? at : end));
    },

    onPaste: function(event) {
      var text = event.clipboardData ? event.clipboardData.getData('text/plain') : '';
      event.preventDefault();
      if (!text || obrobkaPage.ended) return;
      // By its length, so that a NUL in the text is seen, not an end.
      var bytes = new TextEncoder().encode(text);
      var at = Module['_obrobka_web_room'](bytes.length + 1);
      HEAPU8.set(bytes, at);
      Module['_obrobka_web_paste'](at, bytes.length);
      obrobkaPage.resume();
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

    // The results file as stored now, whichever tab copied into it.
    downloadResults: function() {
      obrobkaPage.storedResults().then(function(bytes) {
        if (!bytes) {
          obrobkaPage.say('There is no Obrob.txt yet: copy the results of a pass into it first (c on the results screen).');
          return;
        }
        obrobkaPage.offer(new Blob([bytes], {type: 'text/plain'}), 'Obrob.txt');
        if (!obrobkaPage.results.refused) obrobkaPage.say('');
      }, function() {
        obrobkaPage.say('The stored Obrob.txt could not be read from this browser\'s storage.');
      });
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
      var name = obrobkaPage.stampedName('png');
      shot.toBlob(function(blob) { if (blob) obrobkaPage.offer(blob, name); }, 'image/png');
    },

    // A saved file's name, as the desktop names its screenshots:
    // obrobka-YYYYMMDD-HHMMSS and the extension.
    stampedName: function(extension) {
      var now = new Date();
      var two = function(n) { return (n < 10 ? '0' : '') + n; };
      return 'obrobka-' + now.getFullYear() + two(now.getMonth() + 1) + two(now.getDate()) + '-' +
             two(now.getHours()) + two(now.getMinutes()) + two(now.getSeconds()) + '.' + extension;
    },

    // The beep's sound output, made at the first beep (not at the first
    // key, which it would delay) and suspended whenever no beep sounds, so
    // that the browser's audio does no work while the program waits.
    sound: function() {
      if (!obrobkaPage.audio) {
        var Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return null;
        try {
          obrobkaPage.audio = new Context();
        } catch (error) {
          return null;
        }
      }
      return obrobkaPage.audio;
    },

    // A control below the picture that does what its click asks.
    control: function(id, click) {
      var button = document.getElementById(id);
      if (!button) return;
      button.addEventListener('click', function(event) {
        click();
        // After a click the keys are the program's again, not the button's;
        // a press from the keyboard keeps its place in the page's Tab order.
        if (event.detail > 0) button.blur();
      });
    },

    start: function() {
      var canvas = document.getElementById('screen');
      obrobkaPage.context = canvas.getContext('2d', {alpha: false});
      obrobkaPage.viewContext = document.getElementById('screen-view').getContext('2d', {alpha: false});
      window.addEventListener('keydown', obrobkaPage.onKey, true);
      document.addEventListener('paste', obrobkaPage.onPaste);
      obrobkaPage.control('download-results', obrobkaPage.downloadResults);
      obrobkaPage.control('save-picture', obrobkaPage.savePicture);
      obrobkaPass.start();
      obrobkaPage.startDataFiles();
      obrobkaPage.channel = new MessageChannel();
      obrobkaPage.channel.port1.onmessage = obrobkaPage.resume;
      obrobkaTouch.start();
      document.body.classList.add('running');
    },
  },

  // The program's first step: the files it reads, from the page's folder,
  // in its working folder (a file that did not come is missing for the
  // program, which says so as on the desktop).
  obrobka_web_ready__deps: ['$obrobkaPage'],
  obrobka_web_ready: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      // (The address's pass read too: obrobka_web_link hands it over.)
      Promise.all(obrobkaPage.fetched.concat([obrobkaPass.read])).then(function(contents) {
        var folder = obrobkaPage.folder;
        try {
          FS.mkdir(folder);
        } catch (error) {
          // There already.
        }
        FS.chdir(folder);
        contents.slice(0, obrobkaPage.files.length).forEach(function(bytes, i) {
          if (!bytes) return;
          try {
            FS.writeFile(folder + '/' + obrobkaPage.files[i], bytes);
          } catch (error) {
            // The program says the file is missing.
          }
        });
        wakeUp(0);
      });
    });
  },

  obrobka_web_start__deps: ['$obrobkaPage'],
  obrobka_web_start: function() { obrobkaPage.start(); },

  // The key wait: the program is suspended until onKey or onPaste resumes
  // it; in text mode the cursor's blink sets the one timer.
  obrobka_web_await_key__deps: ['$obrobkaPage'],
  obrobka_web_await_key: function(timeout) {
    return Asyncify.handleSleep(function(wakeUp) {
      obrobkaPage.wake = wakeUp;
      obrobkaPage.waitingForKey = true;
      if (timeout >= 0) obrobkaPage.timer = setTimeout(obrobkaPage.resume, timeout);
    });
  },

  // Back at once, after the page's waiting events: a message, not a timer,
  // so that no clamping slows a long paste down.
  obrobka_web_yield__deps: ['$obrobkaPage'],
  obrobka_web_yield: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      obrobkaPage.wake = wakeUp;
      obrobkaPage.waitingForKey = false;
      obrobkaPage.channel.port2.postMessage(0);
    });
  },

  obrobka_web_halt: function() {
    return Asyncify.handleSleep(function() {});
  },

  // Whether the page's address asks for the key wait's trace (?trace): it
  // then goes to the browser's console, line for line as the desktop's
  // OBROBKA_TRACE file has it.
  obrobka_web_trace_wanted: function() {
    return new URLSearchParams(location.search).has('trace') ? 1 : 0;
  },

  // Puts the rectangle of rows first_row to end_row - 1 and columns
  // first_column to end_column - 1 of a 640x480 RGBA frame on the canvas.
  obrobka_web_draw__deps: ['$obrobkaPage'],
  obrobka_web_draw: function(rgba, first, end, left, right) {
    var rows = end - first;
    var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba + first * 640 * 4, rows * 640 * 4);
    obrobkaPage.context.putImageData(new ImageData(pixels, 640, rows), 0, first, left, 0, right - left, rows);
    obrobkaPage.presented = performance.now();
    if (!obrobkaPage.pictured) {
      obrobkaPage.pictured = true;
      document.body.classList.add('pictured');
    }
  },

  // The same rectangle of the view that the user sees (page_touch.js sizes
  // it), its rows first to end - 1 given as RGBA rows of width pixels.
  obrobka_web_draw_view__deps: ['$obrobkaPage'],
  obrobka_web_draw_view: function(rgba, width, first, end, left, right) {
    var rows = end - first;
    var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, rows * width * 4);
    obrobkaPage.viewContext.putImageData(new ImageData(pixels, width, rows), 0, first, left, 0, right - left, rows);
  },

  obrobka_web_sample_rate__deps: ['$obrobkaPage'],
  obrobka_web_sample_rate: function() {
    var audio = obrobkaPage.sound();
    return audio ? audio.sampleRate : 0;
  },

  obrobka_web_beep__deps: ['$obrobkaPage'],
  obrobka_web_beep: function(samples, count, rate) {
    var audio = obrobkaPage.sound();
    if (!audio) return;
    var buffer = audio.createBuffer(1, count, rate);
    buffer.copyToChannel(HEAPF32.subarray(samples >> 2, (samples >> 2) + count), 0);
    var source = audio.createBufferSource();
    source.buffer = buffer;
    source.connect(audio.destination);
    obrobkaPage.sounding++;
    source.onended = function() {
      obrobkaPage.sounding--;
      if (obrobkaPage.sounding === 0 && audio.state === 'running') audio.suspend().catch(function() {});
    };
    if (audio.state === 'suspended') audio.resume().catch(function() {});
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
  // holds the results file's new piece, or its removal for a sync of the
  // folder, and fails when the storage refuses it.
  fd_sync__deps: ['$SYSCALLS', '$obrobkaPage'],
  fd_sync__sig: 'ii',
  fd_sync: function(fd) {
    var stream = SYSCALLS.getStreamFromFD(fd);
    return Asyncify.handleSleep(function(wakeUp) {
      var node = stream.node;
      var synced;
      try {
        synced = FS.isDir(node.mode) ? obrobkaPage.syncFolder(node) : obrobkaPage.syncFile(node);
      } catch (error) {
        synced = Promise.reject(error);
      }
      // The program tells the failure by its errno: a browser that keeps no
      // files for the page refuses the permission, a full storage has no
      // space left, anything else is an input/output error.
      synced.then(function() { wakeUp(0); }, function(error) {
        if (!obrobkaPage.results.db) {
          wakeUp({{{ cDefine('EACCES') }}});
        } else if (error && error.name === 'QuotaExceededError') {
          wakeUp({{{ cDefine('ENOSPC') }}});
        } else {
          wakeUp({{{ cDefine('EIO') }}});
        }
      });
    });
  },
};

mergeInto(LibraryManager.library, LibraryObrobkaPage);
