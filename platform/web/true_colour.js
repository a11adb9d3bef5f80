// The page's side of the true-colour picture (the 3D screen): the canvas at the room's own device
// pixels while it is up, and the pointer (mouse, touch, wheel) handed to the program as keys. Runs
// after host.js; the 16-colour picture and the page's layout stay host.js's.
(function () {
  'use strict';
  const POINTER = 0x3000000;  // + the action; then dx and dy, each + 32768 (platform/web/WebDisplay.h)
  const DRAG = 1, WHEEL = 2, PINCH = 3, RESIZED = 4;
  const state = { shown: false, width: 0, height: 0, presents: 0 };
  const pointers = new Map();  // pointer id -> its last place (CSS pixels)
  let pinchDistance = 0;

  function canvas() { return document.getElementById('screen'); }
  function ratio() { return window.devicePixelRatio || 1; }

  function send(action, dx, dy) {
    if (!state.shown) return;
    Module.kaldoHost.queueCodes([POINTER + action, Math.round(dx) + 32768, Math.round(dy) + 32768]);
  }

  // The room for the picture in device pixels: the window below the bar (all of it full screen).
  function room() {
    const bar = document.fullscreenElement ? null : document.getElementById('bar');
    const r = ratio();
    const width = Math.max(64, Math.floor(window.innerWidth * r));
    const height = Math.max(64, Math.floor((window.innerHeight - (bar ? bar.offsetHeight : 0)) * r));
    return { width, height };
  }

  function fit() {
    const c = canvas();
    c.style.width = (state.width / ratio()) + 'px';
    c.style.height = (state.height / ratio()) + 'px';
  }

  function distance() {
    const [a, b] = [...pointers.values()];
    return Math.hypot(a.x - b.x, a.y - b.y);
  }

  function setUp() {
    const c = canvas();
    c.addEventListener('pointerdown', function (e) {
      if (!state.shown) return;
      e.preventDefault();
      c.setPointerCapture(e.pointerId);
      pointers.set(e.pointerId, { x: e.clientX, y: e.clientY });
      if (pointers.size === 2) pinchDistance = distance();
    });
    c.addEventListener('pointermove', function (e) {
      const last = pointers.get(e.pointerId);
      if (!state.shown || !last) return;
      e.preventDefault();
      const dx = e.clientX - last.x, dy = e.clientY - last.y;
      pointers.set(e.pointerId, { x: e.clientX, y: e.clientY });
      if (pointers.size === 1) {
        if (dx || dy) send(DRAG, dx, dy);
      } else if (pointers.size === 2) {
        const now = distance();
        if (pinchDistance > 0 && now > 0 && now !== pinchDistance) send(PINCH, 1000 * now / pinchDistance, 0);
        pinchDistance = now;
      }
    });
    const up = function (e) {
      pointers.delete(e.pointerId);
      pinchDistance = pointers.size === 2 ? distance() : 0;
    };
    c.addEventListener('pointerup', up);
    c.addEventListener('pointercancel', up);
    c.addEventListener('wheel', function (e) {
      if (!state.shown) return;
      e.preventDefault();
      if (e.deltaY) send(WHEEL, 0, Math.sign(e.deltaY));
    }, { passive: false });
    window.addEventListener('resize', function () {
      if (!state.shown) return;
      fit();  // after host.js laid out the 16-colour picture
      send(RESIZED, 0, 0);
    });
    document.addEventListener('fullscreenchange', function () {
      if (!state.shown) return;
      fit();
      send(RESIZED, 0, 0);
    });
  }

  // Called by the program (platform/web/kaldo_library.js).
  Module.kaldoTrueColour = {
    room: function () {
      const r = room();
      return r.width * 65536 + r.height;
    },
    present: function (rgba, width, height) {
      const c = canvas();
      if (!state.shown || c.width !== width || c.height !== height) {
        c.width = width;
        c.height = height;
        c.style.touchAction = 'none';
      }
      state.shown = true;
      state.width = width;
      state.height = height;
      fit();
      c.getContext('2d', { alpha: false }).putImageData(new ImageData(new Uint8ClampedArray(rgba), width, height), 0, 0);
      state.presents += 1;
    },
    // Back to the 16-colour picture: the canvas at its size, laid out as host.js lays it out.
    hide: function () {
      if (!state.shown) return;
      state.shown = false;
      pointers.clear();
      canvas().style.touchAction = '';
      Module.kaldoHost.restorePicture();
    },
  };
  window.kaldoTrueColourStatus = function () { return Object.assign({}, state); };

  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', setUp);
  else setUp();
})();
