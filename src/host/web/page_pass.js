// A pass from outside the page and given away from it (window_web.js has
// the rest of the page's side): the pass a link carries in the page's
// address, and the results screen's "Share this pass" and "Save data".
//
// A link's pass. The address's fragment holds the pass in one of two forms:
// the readable one a person can type, "#x=1.5;2;3&y=2;4.5;5" (read by the
// program, files/pass_link.h), and the compact one for long passes, "#z="
// and the readable form compressed (CompressionStream, deflate-raw) in
// base64url. The page reads it as the script loads, beside the program's
// files; the program's first step (obrobka_web_ready) waits for it, and the
// program types it from the welcome picture on, through the menu, at the
// count prompt as a pasted table (host/key_wait.h). A fragment that cannot
// be read is refused there, at the menu, with its reason in the status
// line. A fragment changed later (edited in the address bar) reloads the
// page, which opens its pass.
//
// Giving a pass away. While the results of a pass are shown the two
// controls can be pressed: "Share this pass" makes the link to it, its
// elements in the texts they were typed in, so that it gives the same bits
// where it is opened: the readable form while the whole link is at most
// 2,000 characters, the compact one above; a link over 64 KiB is refused as
// too large. The link is shown in #share-link, offered to the system's share
// sheet where the browser has one (navigator.share), else copied to the
// clipboard. "Save data" saves the pairs as a CSV file that the program
// reads back to the same report.

var LibraryObrobkaPass = {
  $obrobkaPass__postset: 'obrobkaPass.boot();',
  $obrobkaPass: {
    // The pass of the address as read: {text} (its readable form), {refused}
    // (why it cannot be read), or null for none; `read` settles with it.
    link: null,
    read: null,

    readableLimit: 2000,
    linkLimit: 64 * 1024,
    // The most a compact form may unpack to: as much as a data file may
    // hold (largest_table_file of files/table.h).
    unpackedLimit: 16 << 20,

    boot: function() {
      obrobkaPass.read = obrobkaPass.readLink(location.hash).then(function(link) {
        obrobkaPass.link = link;
        return link;
      });
      // A fragment changed after the load: its pass opens in a new start.
      window.addEventListener('hashchange', function() { location.reload(); });
    },

    // The address's fragment as a pass: {text}, {refused} or null.
    readLink: function(hash) {
      var raw = hash.replace(/^#/, '');
      if (raw === '') return Promise.resolve(null);
      if (/^z=/.test(raw)) {
        return obrobkaPass.unpack(raw.slice(2)).then(function(text) { return {text: text}; },
                                                       function(error) { return {refused: error.message}; });
      }
      try {
        return Promise.resolve({text: decodeURIComponent(raw)});
      } catch (error) {
        return Promise.resolve({refused: 'its address holds a % that is not followed by two hexadecimal digits'});
      }
    },

    // base64url (without padding) to bytes, or null when it is not.
    fromBase64url: function(text) {
      if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1) return null;
      var plain = atob(text.replace(/-/g, '+').replace(/_/g, '/') + '==='.slice((text.length + 3) % 4));
      var bytes = new Uint8Array(plain.length);
      for (var i = 0; i < plain.length; i++) bytes[i] = plain.charCodeAt(i);
      return bytes;
    },

    toBase64url: function(bytes) {
      var plain = '';
      for (var i = 0; i < bytes.length; i += 0x8000) {
        plain += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      }
      return btoa(plain).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
    },

    // The bytes a stream gives, at most limit of them: null past it.
    collect: function(stream, limit) {
      var reader = stream.getReader();
      var pieces = [];
      var size = 0;
      var next = function() {
        return reader.read().then(function(step) {
          if (step.done) {
            var bytes = new Uint8Array(size);
            var at = 0;
            pieces.forEach(function(piece) {
              bytes.set(piece, at);
              at += piece.length;
            });
            return bytes;
          }
          size += step.value.length;
          if (size > limit) {
            reader.cancel().catch(function() {});
            return null;
          }
          pieces.push(step.value);
          return next();
        });
      };
      return next();
    },

    // The readable form a compact one holds; rejected with the reason.
    unpack: function(text) {
      var refuse = function(reason) { return Promise.reject(new Error(reason)); };
      if (typeof DecompressionStream !== 'function') {
        return refuse('this browser cannot unpack the compact form of a link (it has no DecompressionStream)');
      }
      var bytes = obrobkaPass.fromBase64url(text);
      if (!bytes || !bytes.length) return refuse('its compact form is not base64url text');
      var stream;
      try {
        stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
      } catch (error) {
        return refuse('this browser cannot unpack the compact form of a link');
      }
      return obrobkaPass.collect(stream, obrobkaPass.unpackedLimit).then(function(unpacked) {
        if (!unpacked) return refuse('its compact form unpacks to more than 16 MiB');
        try {
          return new TextDecoder('utf-8', {fatal: true}).decode(unpacked);
        } catch (error) {
          return refuse('its compact form does not unpack to text');
        }
      }, function() {
        return refuse('its compact form does not unpack: it has been cut short or changed');
      });
    },

    // The compact form's text of a readable one.
    pack: function(text) {
      var stream = new Blob([new TextEncoder().encode(text)]).stream().pipeThrough(
          new CompressionStream('deflate-raw'));
      return obrobkaPass.collect(stream, Infinity).then(obrobkaPass.toBase64url);
    },

    // ---- Giving the shown pass away ---------------------------------------

    // The shown pass as a link's readable form (0) or a CSV file (1); null
    // when no pass's results are shown.
    shown: function(form) {
      var at = Module['_obrobka_web_shown_pass'](form);
      return at ? obrobkaPage.text(at) : null;
    },

    // The link to a pass of this page: the page's address and the pass, in
    // the readable form while the link is short enough, else the compact.
    linkTo: function(readable) {
      var page = location.href.replace(/#.*$/, '');
      var link = page + '#' + readable;
      if (link.length <= obrobkaPass.readableLimit) return Promise.resolve(link);
      if (typeof CompressionStream !== 'function') {
        return Promise.reject(new Error('This pass needs the compact form of a link, which this browser cannot ' +
                                        'make (it has no CompressionStream): Save data gives it as a file.'));
      }
      return obrobkaPass.pack(readable).then(function(compact) { return page + '#z=' + compact; });
    },

    share: function() {
      var readable = obrobkaPass.shown(0);
      if (readable === null) {
        obrobkaPage.say('A pass is shared from its results screen.');
        return;
      }
      obrobkaPass.linkTo(readable).then(function(link) {
        var field = document.getElementById('share-link');
        if (link.length > obrobkaPass.linkLimit) {
          if (field) field.hidden = true;
          obrobkaPage.say('This pass is too large for a link (' + Math.ceil(link.length / 1024) + ' KiB; a link ' +
                          'holds at most 64 KiB): Save data gives it as a file.');
          return;
        }
        if (field) {
          field.value = link;
          field.hidden = false;
        }
        var sheet = navigator.share && (!navigator.canShare || navigator.canShare({url: link}));
        if (!sheet) {
          obrobkaPass.copy(link);
          return;
        }
        navigator.share({title: 'obrobka', url: link}).then(function() {
          obrobkaPage.say('The link to this pass is shared.');
        }, function(error) {
          if (error && error.name === 'AbortError') return;
          obrobkaPass.copy(link);
        });
      }, function(error) {
        obrobkaPage.say(error.message);
      });
    },

    // The link to the clipboard; where the browser does not let the page
    // write it, the shown link is selected for the user to copy.
    copy: function(link) {
      var copied = function() { obrobkaPage.say('The link to this pass is copied: paste it where you share it.'); };
      var byHand = function() {
        var field = document.getElementById('share-link');
        var done = false;
        if (field) {
          field.focus();
          field.select();
          try {
            done = document.execCommand('copy');
          } catch (error) {
            done = false;
          }
        }
        if (done) {
          copied();
        } else {
          obrobkaPage.say('The browser does not let the page copy the link: copy it from the field below.');
        }
      };
      if (navigator.clipboard && navigator.clipboard.writeText) {
        navigator.clipboard.writeText(link).then(copied, byHand);
      } else {
        byHand();
      }
    },

    saveData: function() {
      var csv = obrobkaPass.shown(1);
      if (csv === null) {
        obrobkaPage.say('A pass\'s data is saved from its results screen.');
        return;
      }
      obrobkaPage.offer(new Blob([csv], {type: 'text/csv'}), obrobkaPage.stampedName('csv'));
    },

    // At each key wait: the controls can be pressed while a pass's results
    // are shown, and only then; the link shown goes with its pass.
    passShown: function(shown) {
      ['share-pass', 'save-data'].forEach(function(id) {
        var control = document.getElementById(id);
        if (control) control.disabled = !shown;
      });
      var field = document.getElementById('share-link');
      if (field && !shown && !field.hidden) {
        field.hidden = true;
        field.value = '';
      }
    },

    start: function() {
      obrobkaPage.control('share-pass', obrobkaPass.share);
      obrobkaPage.control('save-data', obrobkaPass.saveData);
      obrobkaPass.passShown(false);
    },
  },

  obrobka_web_pass_shown__deps: ['$obrobkaPass'],
  obrobka_web_pass_shown: function(shown) { obrobkaPass.passShown(shown !== 0); },

  // The address's pass for the program, in its room (obrobka_web_ready has
  // waited for it to be read).
  obrobka_web_link__deps: ['$obrobkaPass'],
  obrobka_web_link: function(bytes, refused) {
    var link = obrobkaPass.link;
    if (!link) return 0;
    var text = new TextEncoder().encode(link.text !== undefined ? link.text : link.refused);
    var at = Module['_obrobka_web_room'](text.length + 1);
    HEAPU8.set(text, at);
    HEAP32[bytes >> 2] = text.length;
    HEAP32[refused >> 2] = link.text !== undefined ? 0 : 1;
    return at;
  },
};

mergeInto(LibraryManager.library, LibraryObrobkaPass);
