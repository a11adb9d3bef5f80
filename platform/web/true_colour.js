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

  // The room for the picture in device pixels: the page's room under the title and the bar (the
  // whole screen when it is full screen, as the room is then).
  function room() {
    const space = document.getElementById('room');
    const r = ratio();
    const width = Math.max(64, Math.floor(space.clientWidth * r));
    const height = Math.max(64, Math.floor(space.clientHeight * r));
    return { width, height };
  }

  function fit() {
    const c = canvas();
    c.style.width = (state.width / ratio()) + 'px';
    c.style.height = (state.height / ratio()) + 'px';
  }

  // The room changed (the window, full screen, the bar taking another line): the picture as it
  // is until the program draws it at the new size.
  let askedFor = null;
  function roomChanged() {
    if (!state.shown) return;
    fit();
    const now = room();
    if (askedFor && askedFor.width === now.width && askedFor.height === now.height) return;
    askedFor = now;
    send(RESIZED, 0, 0);
  }

  // The keys of the 3D screen in the bar while it is up, in the words of its own help lines.
  const LOOK_KEYS = 'Drag, arrows: turn · Wheel, PgUp PgDn: zoom · Home End: quarter turn · T F S U O: views · '
    + 'R: start · 1-7: show or hide a piece · E: pieces apart · H: highlight · B: build step by step · F8: export · '
    + 'Esc: back';
  let pageKeys = null;
  function showKeys(look) {
    const hint = document.getElementById('hint');
    if (!hint) return;
    if (pageKeys === null) pageKeys = hint.textContent;
    const named = Module.kaldoHost.namedKeys();
    hint.textContent = look ? LOOK_KEYS : (named !== null ? named : pageKeys);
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
    // The window's size, full screen and the bar's height reach roomChanged through host.js's
    // layout.
  }

  // Called by the program (platform/web/kaldo_library.js).
  Module.kaldoTrueColour = {
    shown: function () { return state.shown; },
    roomChanged: roomChanged,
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
      if (!state.shown) showKeys(true);
      state.shown = true;
      state.width = width;
      state.height = height;
      askedFor = { width, height };
      fit();
      c.getContext('2d', { alpha: false }).putImageData(new ImageData(new Uint8ClampedArray(rgba), width, height), 0, 0);
      state.presents += 1;
    },
    // Back to the 16-colour picture: the canvas at its size, laid out as host.js lays it out.
    hide: function () {
      if (!state.shown) return;
      state.shown = false;
      askedFor = null;
      showKeys(false);
      pointers.clear();
      canvas().style.touchAction = '';
      Module.kaldoHost.restorePicture();
    },
  };
  window.kaldoTrueColourStatus = function () { return Object.assign({}, state); };

  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', setUp);
  else setUp();
})();
