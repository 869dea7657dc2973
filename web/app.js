// The page as an app: its service worker (service-worker.js: the page's
// files kept for use offline) and the notice of a new version, and files
// dragged onto the page before the program runs, which the browser must not
// open in the page's place. Loaded by index.html beside the program's
// script, where the browser has WebAssembly.

(function() {
  'use strict';

  // A file dragged over or dropped on the page is the page's to take
  // (window_web.js types a data file's table): never opened by the browser
  // in the page's place, also before the program's script has come.
  var dragged = function(event) {
    if (!event.dataTransfer || Array.prototype.indexOf.call(event.dataTransfer.types, 'Files') < 0) return;
    event.preventDefault();
    if (event.type === 'dragover') event.dataTransfer.dropEffect = 'copy';
  };
  window.addEventListener('dragover', dragged);
  window.addEventListener('drop', dragged);

  if (!('serviceWorker' in navigator)) return;

  var versionKey = 'obrobka-version';

  // The version of the worker that serves the page. One other than the
  // version this browser last ran is a new one: said once, for every tab.
  navigator.serviceWorker.addEventListener('message', function(event) {
    var version = event.data && event.data.obrobkaVersion;
    if (typeof version !== 'string') return;
    var before;
    try {
      before = localStorage.getItem(versionKey);
      if (before === version) return;
      localStorage.setItem(versionKey, version);
    } catch (error) {
      return;  // a browser that keeps nothing for the page
    }
    if (!before) return;
    var line = document.getElementById('message');
    var notice = 'A new version of obrobka is in use.';
    if (line) line.textContent = line.textContent ? line.textContent + ' ' + notice : notice;
  });

  var ask = function() {
    var worker = navigator.serviceWorker.controller;
    if (worker) worker.postMessage('version');
  };
  navigator.serviceWorker.addEventListener('controllerchange', ask);
  var register = function() {
    try {
      // Beside index.html, so that its scope is the page's folder, wherever
      // the host puts it.
      navigator.serviceWorker.register('service-worker.js').then(function(registration) {
        // A worker of a new build installing or waiting takes over by
        // itself, and the change of controller asks it. The worker it
        // replaces is not asked: a question would wake it while the
        // browser retires it, and keep the new build out until it idles.
        if (!registration.installing && !registration.waiting) ask();
      }, function() {});
    } catch (error) {
      // A browser that refuses the page a worker (blocked site data): the
      // page runs all the same, with the network.
    }
  };
  // Once the program has shown its first picture: the worker's installation
  // fetches the page's files again, which must not hold up their first
  // coming over a slow line.
  if (document.body.classList.contains('pictured')) {
    register();
  } else {
    new MutationObserver(function(changes, observer) {
      if (!document.body.classList.contains('pictured')) return;
      observer.disconnect();
      register();
    }).observe(document.body, {attributes: true, attributeFilter: ['class']});
  }
})();
