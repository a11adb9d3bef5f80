// The page's side of KALDO, run before the program starts: the canvas, the keyboard, the folder
// the program works in (kept in the browser's storage) and the bar above the picture.
(function () {
  'use strict';
  const WIDTH = 640, HEIGHT = 480;
  const FOLDER = '/kaldo';        // the program's current folder, kept in IndexedDB
  const BUNDLE = '/bundle';       // the libraries that come with the page
  const MAX_KEYS = 256;           // keys typed ahead beyond this many are dropped
  // How a key is handed to the program (see platform/web/WebDisplay.h).
  const EXTENDED = 0x1000000, CONTROL = 0x2000000;
  const SCAN = {
    Home: 71, ArrowUp: 72, PageUp: 73, ArrowLeft: 75, ArrowRight: 77, End: 79, ArrowDown: 80,
    PageDown: 81, Insert: 82, Delete: 83,
  };
  const CONTROL_KEYS = { Enter: 13, Escape: 27, Backspace: 8, Tab: 9 };

  // The code the program gets for a key event, or null when the key is not one of its own (the
  // browser then does with it what it always does).
  function keyCodeOf(e) {
    if (e.isComposing) return null;
    const k = e.key;
    const f = /^F([1-9]|10)$/.exec(k);
    if (f) return EXTENDED + Number(f[1]) + (e.shiftKey ? 83 : 58);  // F1 59, Shift+F1 84
    if (k in SCAN) return EXTENDED + SCAN[k];
    if (k in CONTROL_KEYS) return CONTROL + CONTROL_KEYS[k];
    if (e.ctrlKey && !e.altKey) {
      // Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z redo; other Ctrl keys stay the browser's.
      const l = k.toLowerCase();
      if (l === 'z') return CONTROL + (e.shiftKey ? 25 : 26);
      if (l === 'y') return CONTROL + 25;
      return null;
    }
    if (e.metaKey) return null;
    const chars = Array.from(k);
    return chars.length === 1 ? chars[0].codePointAt(0) : null;
  }

  // The largest whole factor of device pixels that fits, so that every pixel of the picture is
  // a square of whole device pixels; smaller than the picture itself, it shrinks keeping the
  // aspect. Returns the size in CSS pixels.
  function fitPicture(width, height, ratio) {
    const factor = Math.floor(Math.min(width * ratio / WIDTH, height * ratio / HEIGHT));
    if (factor >= 1) return { factor, width: WIDTH * factor / ratio, height: HEIGHT * factor / ratio };
    const scale = Math.min(width / WIDTH, height / HEIGHT);
    return { factor: 0, width: WIDTH * scale, height: HEIGHT * scale };
  }

  const keys = [];
  let keyWaiter = null;
  const soonQueue = [];
  const channel = new MessageChannel();
  channel.port1.onmessage = function () {
    const wake = soonQueue.shift();
    if (wake) wake();
  };

  function soon(wake) {
    soonQueue.push(wake);
    page.yields += 1;
    channel.port2.postMessage(0);
  }

  const page = {
    yields: 0,          // times the program was handed back to after letting the browser run
    storage: 'loading',   // 'browser' (kept in IndexedDB), 'page' (until the page closes)
    presents: 0,
    firstPictureMs: null,
    ended: false,
    syncing: false,
    syncAgain: false,
    lastSyncError: null,
    batchLine: null,      // the last line of index.html?batch=NAME
    message: null,        // what the last action of the bar did
  };
  let canvas = null, context = null, image = null, pixels32 = null;
  const palette32 = new Uint32Array(16);

  function element(id) { return document.getElementById(id); }

  function say(text) {
    const note = element('note');
    if (note) note.textContent = text;
  }

  // The note of the bar: what the last action did, then where the files are kept.
  function storageNote() {
    let where = '';
    if (page.ended) where = 'KALDO has ended: reload the page to start it again.';
    else if (page.storage === 'browser') where = page.lastSyncError
      ? 'Could not keep the files in this browser: ' + page.lastSyncError
      : 'Files are kept in this browser.';
    else if (page.storage === 'page') where = 'Browser storage is blocked: files last until the page closes.';
    say([page.batchLine || page.message, where].filter(Boolean).join(' '));
  }

  function tell(message) {
    page.message = message;
    storageNote();
  }

  function layout() {
    if (!canvas) return;
    // Full screen shows the picture alone; otherwise the bar takes its height off the top.
    const bar = document.fullscreenElement ? null : element('bar');
    const room = fitPicture(window.innerWidth, window.innerHeight - (bar ? bar.offsetHeight : 0),
                            window.devicePixelRatio || 1);
    canvas.style.width = room.width + 'px';
    canvas.style.height = room.height + 'px';
  }

  function focusPicture() {
    if (canvas) canvas.focus({ preventScroll: true });
  }

  function onKey(e) {
    if (e.key === 'Enter' && e.altKey) {       // Alt+Enter: full screen on and off
      e.preventDefault();
      if (!e.repeat) {
        // The picture's room goes full screen, so that the picture keeps its whole factor.
        if (document.fullscreenElement) document.exitFullscreen();
        else if (element('room').requestFullscreen) element('room').requestFullscreen().catch(function () {});
      }
      return;
    }
    if (e.key === 'F11') { e.preventDefault(); return; }
    const code = keyCodeOf(e);
    if (code === null) return;
    e.preventDefault();
    if (page.ended) return;
    if (keys.length < MAX_KEYS) keys.push(code);
    if (keyWaiter) {
      // The program takes the key up after this event is done, not inside it.
      const wake = keyWaiter;
      keyWaiter = null;
      soon(wake);
    }
  }

  function folderFiles() {
    try {
      return FS.readdir(FOLDER).filter(function (name) {
        return name !== '.' && name !== '..' && FS.isFile(FS.stat(FOLDER + '/' + name).mode);
      }).sort();
    } catch (e) {
      return [];
    }
  }

  // Saving the folder puts into the browser's storage the files this page changed since it last
  // saw them there, and nothing else: a second tab of KALDO never loses what the first saved (a
  // whole-folder sync would delete the files it does not know of, or put back its older copies).
  const seen = {};  // path -> modification time (ms) of the copy the storage holds, as last seen
  function noteSeen(entries) {
    for (const path of Object.keys(entries)) seen[path] = entries[path].timestamp.getTime();
  }

  function saveChanged(callback) {
    const mount = FS.lookupPath(FOLDER).node.mount;
    IDBFS.getLocalSet(mount, function (err, local) {
      if (err) return callback(err);
      const changed = Object.keys(local.entries).filter(function (path) {
        return seen[path] !== local.entries[path].timestamp.getTime();
      }).sort();
      if (!changed.length) return callback(null);
      IDBFS.getDB(mount.mountpoint, function (err2, db) {
        if (err2) return callback(err2);
        let failed = null;
        const unsaved = {};  // path -> true: not read or not stored
        try {
          const transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
          const store = transaction.objectStore(IDBFS.DB_STORE_NAME);
          transaction.oncomplete = function () {
            // A file that could not be read or stored is not taken as saved: the next save tries
            // it again.
            const saved = {};
            for (const path of changed) if (!(path in unsaved)) saved[path] = local.entries[path];
            noteSeen(saved);
            callback(failed);
          };
          transaction.onerror = function (e) {
            e.preventDefault();
            callback(transaction.error || failed || new Error('the storage refused the files'));
          };
          for (const path of changed) {
            IDBFS.loadLocalEntry(path, function (err3, entry) {
              if (err3) { failed = failed || err3; unsaved[path] = true; return; }
              IDBFS.storeRemoteEntry(store, path, entry, function (err4) {
                if (err4) { failed = failed || err4; unsaved[path] = true; }
              });
            });
          }
        } catch (e) {
          callback(e);
        }
      });
    });
  }

  function sync() {
    if (page.storage !== 'browser') return;
    if (page.syncing) { page.syncAgain = true; return; }
    page.syncing = true;
    saveChanged(function (err) {
      page.syncing = false;
      page.lastSyncError = err ? String(err.message || err) : null;
      storageNote();
      if (page.syncAgain) { page.syncAgain = false; sync(); }
    });
  }

  function download(name) {
    const bytes = FS.readFile(FOLDER + '/' + name);
    const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
  }

  function refreshDownloads() {
    const list = element('download');
    while (list.options.length > 1) list.remove(1);
    folderFiles().forEach(function (name) { list.add(new Option(name, name)); });
  }

  // A file from the user's disk goes into the folder under its own name (the last part of it;
  // characters a file name cannot hold become "_").
  function upload(file) {
    const name = file.name.replace(/^.*[\\/]/, '').replace(/[\x00-\x1f\\/:]/g, '_') || 'UPLOAD.HTM';
    file.arrayBuffer().then(function (buffer) {
      FS.writeFile(FOLDER + '/' + name, new Uint8Array(buffer));
      sync();
      tell('Copied ' + name + ' into the folder' + (/\.htm$/i.test(name)
        ? ': its name opens it at the library prompt (F10).'
        : ', but the library prompt opens only .HTM files.'));
    }).catch(function (err) {
      tell('Could not read ' + name + ': ' + (err.message || err) + '.');
    });
  }

  function setUpPage() {
    canvas = element('screen');
    canvas.width = WIDTH;
    canvas.height = HEIGHT;
    context = canvas.getContext('2d', { alpha: false });
    image = context.createImageData(WIDTH, HEIGHT);
    pixels32 = new Uint32Array(image.data.buffer);
    canvas.addEventListener('keydown', onKey);
    canvas.addEventListener('mousedown', function () { setTimeout(focusPicture, 0); });
    window.addEventListener('resize', layout);
    document.addEventListener('fullscreenchange', function () {
      layout();
      focusPicture();
    });
    element('open').addEventListener('click', function () { element('file').click(); });
    element('file').addEventListener('change', function () {
      const input = element('file');
      if (input.files && input.files[0]) upload(input.files[0]);
      input.value = '';
      focusPicture();
    });
    const list = element('download');
    list.addEventListener('focus', refreshDownloads);
    list.addEventListener('mousedown', refreshDownloads);
    list.addEventListener('change', function () {
      if (list.value) download(list.value);
      list.selectedIndex = 0;
      focusPicture();
    });
    layout();
    focusPicture();
  }

  // The folder: what the browser kept from earlier visits (read before the program starts) ...
  let persistent = false;
  function prepareFolder() {
    FS.mkdir(FOLDER);
    try {
      if (typeof indexedDB !== 'undefined' && indexedDB) {
        FS.mount(IDBFS, {}, FOLDER);
        persistent = true;
      }
    } catch (e) {
      persistent = false;
    }
    if (!persistent) return;
    addRunDependency('kaldo-folder');
    const done = function (err) {
      if (err) persistent = false;
      else IDBFS.getLocalSet(FS.lookupPath(FOLDER).node.mount, function (e, local) { if (!e) noteSeen(local.entries); });
      removeRunDependency('kaldo-folder');
    };
    try {
      FS.syncfs(true, done);
    } catch (e) {
      done(e);
    }
  }

  // ... and the bundled libraries that are not there yet (a library the user changed is never
  // overwritten); they are in place once every file of the page has arrived.
  function fillFolder() {
    for (const name of FS.readdir(BUNDLE)) {
      if (name === '.' || name === '..') continue;
      const target = FOLDER + '/' + name;
      if (!FS.analyzePath(target).exists) FS.writeFile(target, FS.readFile(BUNDLE + '/' + name));
    }
    FS.chdir(FOLDER);
    page.storage = persistent ? 'browser' : 'page';
    storageNote();
    sync();
  }

  Module.preRun = (Module.preRun || []).concat([prepareFolder]);
  Module.onRuntimeInitialized = fillFolder;
  // index.html?batch=NAME solves NAME.HTM of the folder into NAME.HTB as `kaldo --batch NAME`
  // does, without the screen, its lines in the browser's console: the solver's own speed.
  const batch = new URLSearchParams(window.location.search).get('batch');
  if (batch) {
    Module.arguments = ['--batch', batch];
    // Its last line (the summary, or why it could not run) goes to the bar too.
    Module.printErr = function (text) {
      console.warn(text);
      const last = text.split('\r').pop().replace(/\x1b\[[0-9;]*[A-Za-z]/g, '').trim();
      if (last) {
        page.batchLine = last;
        storageNote();
      }
    };
    Module.postRun = (Module.postRun || []).concat([sync]);
  }
  Module.onAbort = function (what) { tell('KALDO stopped: ' + what + '.'); };

  // Called by the program (platform/web/kaldo_library.js).
  Module.kaldoHost = {
    start: function (rgb) {
      for (let i = 0; i < 16; ++i)
        palette32[i] = (0xff << 24 | rgb[i * 3 + 2] << 16 | rgb[i * 3 + 1] << 8 | rgb[i * 3]) >>> 0;
    },
    present: function (indices) {
      for (let i = 0; i < WIDTH * HEIGHT; ++i) pixels32[i] = palette32[indices[i] & 15];
      context.putImageData(image, 0, 0);
      page.presents += 1;
      if (page.firstPictureMs === null) page.firstPictureMs = performance.now();
    },
    takeKey: function () { return keys.length ? keys.shift() : -1; },
    whenKey: function (wake) {
      if (keys.length) wake();
      else keyWaiter = wake;
    },
    soon: soon,
    filesWritten: sync,
    ended: function () {
      page.ended = true;
      keyWaiter = null;
      storageNote();
    },
  };

  // For the page's tests and for anyone curious: what the page is doing.
  window.kaldoStatus = function () {
    return {
      storage: page.storage,
      presents: page.presents,
      yields: page.yields,
      firstPictureMs: page.firstPictureMs,
      waiting: keyWaiter !== null,
      queued: keys.length,
      ended: page.ended,
      syncing: page.syncing || page.syncAgain,
      files: folderFiles(),
    };
  };
  window.kaldoFitPicture = fitPicture;
  window.kaldoKeyCodeOf = keyCodeOf;

  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', setUpPage);
  else setUpPage();
})();
