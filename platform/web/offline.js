// The page offline: registers the service worker (platform/web/service-worker.js) that keeps the
// page's files, where the browser has service workers and the page is in a secure context
// (https, or http on this computer); elsewhere (a file:// page, an old browser) the page runs as
// it always did, from the network. When a new build's worker is ready, the bar offers it; the
// page goes on with the build it started with until the user takes the new one.
(function () {
  'use strict';
  if (typeof window === 'undefined' || typeof navigator === 'undefined') return;
  const workers = navigator.serviceWorker;
  const offline = window.kaldoOffline = { registered: false, error: null };
  if (!workers || !window.isSecureContext || !/^https?:$/.test(location.protocol)) return;

  let asked = false;
  workers.addEventListener('controllerchange', function () {
    if (asked) location.reload();
  });

  function offer(registration) {
    const button = document.getElementById('update');
    // The first worker of a page is no update: there is nothing older to replace.
    if (!button || !registration.waiting || !workers.controller) return;
    button.hidden = false;
    button.onclick = function () {
      // Not while a file is on its way into the browser's storage.
      const status = window.kaldoStatus && window.kaldoStatus();
      if (status && status.syncing) { setTimeout(button.onclick, 100); return; }
      asked = true;
      button.disabled = true;
      registration.waiting.postMessage('kaldo-update');
    };
  }

  window.addEventListener('load', function () {
    workers.register('service-worker.js').then(function (registration) {
      offline.registered = true;
      offer(registration);
      registration.addEventListener('updatefound', function () {
        const worker = registration.installing;
        if (!worker) return;
        worker.addEventListener('statechange', function () {
          if (worker.state === 'installed') offer(registration);
        });
      });
    }, function (e) {
      // The page works the same without it, only not offline.
      offline.error = String(e && e.message || e);
    });
  });
})();
