// obrobka.html's files, inside the page (web/one_file.py puts them here):
// the WebAssembly and the files the program reads, each compressed (raw
// deflate) and in base64, unpacked by the browser's DecompressionStream
// when the page asks for it. index.html's loader takes them from
// window.obrobkaOneFile instead of its site, which a page opened from a
// folder cannot fetch from.
window.obrobkaOneFile = (function() {
  'use strict';
  var packed = {/* the files */};
  var unpacked = {};
  var unpack = function(name) {
    var text = packed[name];
    if (text === undefined) return Promise.reject(new Error(name + ' is not in obrobka.html'));
    if (typeof DecompressionStream !== 'function') {
      return Promise.reject(new Error('this browser has no DecompressionStream'));
    }
    var plain = atob(text);
    var bytes = new Uint8Array(plain.length);
    for (var i = 0; i < plain.length; i++) bytes[i] = plain.charCodeAt(i);
    var stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
    return new Response(stream).arrayBuffer().then(function(buffer) { return new Uint8Array(buffer); });
  };
  return {
    // A file's bytes, as a promise; each unpacked once.
    file: function(name) {
      if (!unpacked[name]) unpacked[name] = unpack(name);
      return unpacked[name];
    },
  };
})();
