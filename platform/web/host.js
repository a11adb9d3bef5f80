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

  // Where a picture of picture.width x picture.height goes in a room of space.width x
  // space.height CSS pixels at `ratio` device pixels each:
  // - 'whole': the largest whole factor of device pixels that fits (`factor`), so that every
  //   pixel of the picture is a square of whole device pixels;
  // - 'fill': as large as the room allows, keeping the aspect: enlarged by nearest neighbour to
  //   the whole multiple `upscale` at or above that size, then smoothly down to it (sharp at any
  //   size, and exact where the size is a whole multiple).
  // Smaller than the picture itself, either shrinks it keeping the aspect (factor 0). Returns the
  // size in CSS pixels.
  function placePicture(picture, space, ratio, mode) {
    const scale = Math.min(space.width * ratio / picture.width, space.height * ratio / picture.height);
    const factor = Math.floor(scale);
    if (mode === 'fill' && scale >= 1) {
      const upscale = Math.ceil(scale - 1e-9);
      return { factor: scale === factor ? factor : 0, upscale,
               width: picture.width * scale / ratio, height: picture.height * scale / ratio };
    }
    if (factor >= 1) return { factor, upscale: 1, width: picture.width * factor / ratio, height: picture.height * factor / ratio };
    const shrink = Math.min(space.width / picture.width, space.height / picture.height);
    return { factor: 0, upscale: 1, width: picture.width * shrink, height: picture.height * shrink };
  }

  // The program's picture in the whole-factor placement.
  function fitPicture(width, height, ratio) {
    return placePicture({ width: WIDTH, height: HEIGHT }, { width, height }, ratio, 'whole');
  }

  // How the picture fills the space, as chosen last ('whole' unless 'fill' was chosen).
  const SCALE_KEY = 'kaldo-scale';
  function rememberedScale() {
    try {
      return window.localStorage.getItem(SCALE_KEY) === 'fill' ? 'fill' : 'whole';
    } catch (e) {
      return 'whole';
    }
  }
  let scaleMode = rememberedScale();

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
    timedWait: false,     // the program waits for a key or a time, whichever comes first
    folderChanges: 0,     // files that arrived from outside the program
    folderNews: false,    // some arrived since the program last asked
    room: null,           // the bytes the browser's storage has left for the page, when known
    keys: null,           // the keys the screen shown names, as the bar shows them (null: none told yet)
  };
  let canvas = null, context = null, image = null, pixels32 = null;
  let source = null, sourceContext = null;  // the picture at its own size, when enlarged in the canvas
  let upscale = 1;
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
    else if (page.storage === 'browser') where = page.lastSyncError || 'Files are kept in this browser.';
    else if (page.storage === 'page') where = 'Browser storage is blocked: files last until the page closes.';
    say([page.batchLine || page.message, where].filter(Boolean).join(' '));
  }

  function tell(message) {
    page.message = message;
    storageNote();
  }

  function layout() {
    if (!canvas) return;
    // The 3D screen's picture is sized to the room by its own side (true_colour.js).
    if (Module.kaldoTrueColour && Module.kaldoTrueColour.shown()) {
      Module.kaldoTrueColour.roomChanged();
      return;
    }
    // Full screen shows the picture alone; otherwise the title and the bar take their height
    // off the top.
    const room = element('room');
    const full = document.fullscreenElement;
    const place = placePicture({ width: WIDTH, height: HEIGHT },
                               { width: full ? window.innerWidth : room.clientWidth, height: full ? window.innerHeight : room.clientHeight },
                               window.devicePixelRatio || 1, scaleMode);
    canvas.style.width = place.width + 'px';
    canvas.style.height = place.height + 'px';
    canvas.classList.toggle('fill', place.upscale > 1 && !place.factor);
    if (place.upscale !== upscale) {
      upscale = place.upscale;
      canvas.width = WIDTH * upscale;
      canvas.height = HEIGHT * upscale;
      context = canvas.getContext('2d', { alpha: false });
      show();
    }
  }

  function setScale(mode) {
    scaleMode = mode === 'fill' ? 'fill' : 'whole';
    try {
      window.localStorage.setItem(SCALE_KEY, scaleMode);
    } catch (e) { /* remembered for this page only */ }
    const choice = element('scale');
    if (choice) choice.value = scaleMode;
    layout();
  }

  // The picture into the canvas: as it is, or enlarged by whole pixels.
  function show() {
    if (!image) return;
    if (upscale === 1) {
      context.putImageData(image, 0, 0);
      return;
    }
    sourceContext.putImageData(image, 0, 0);
    context.imageSmoothingEnabled = false;
    context.drawImage(source, 0, 0, WIDTH * upscale, HEIGHT * upscale);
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
    if (e.key === 'F11') {            // F11: whole pixels or filling the space
      e.preventDefault();
      if (!e.repeat) setScale(scaleMode === 'fill' ? 'whole' : 'fill');
      return;
    }
    const code = keyCodeOf(e);
    if (code === null) return;
    e.preventDefault();
    queueCodes([code]);
  }

  // Hands the codes of one key (or one pointer movement: three codes) to the program.
  function queueCodes(codes) {
    if (page.ended) return;
    if (keys.length + codes.length <= MAX_KEYS) keys.push(...codes);
    wakeProgram();
  }

  // A program waiting for a key looks again (at the keys, and at files that arrived).
  function wakeProgram() {
    if (keyWaiter) {
      // The program takes it up after this event is done, not inside it.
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

  // Two tabs of KALDO share the folder in the browser's storage, and each works on its own copy
  // of it. Saving puts into the storage the files this page changed since it last saw them
  // there, and nothing else (a whole-folder sync would delete the files it does not know of, or
  // put back its older copies). A file another tab saved meanwhile is merged, not replaced: what
  // this page appended goes behind what the other appended (see mergeAppends), and the page's
  // own copy becomes the merged one. And each save is announced to the other tabs, which take
  // up the new copy at once where they have not changed the file themselves.
  const STORE = 'FILE_DATA';   // IDBFS's object store
  const seen = {};  // path -> { time, size } of the copy the storage holds, as this page last saw it

  function noteSeen(path, entry) {
    seen[path] = { time: entry.timestamp.getTime(), size: entry.contents ? entry.contents.length : 0 };
  }

  // The time and size of this page's copy of a file, null when it has none. Both count: two
  // writes in one millisecond (a new library's head, then its figure) leave one time.
  function localStamp(path) {
    try {
      const stat = FS.stat(path);
      return { time: stat.mtime.getTime(), size: FS.isDir(stat.mode) ? 0 : stat.size };
    } catch (e) {
      return null;
    }
  }

  function sameStamp(a, b) {
    return a === b || (!!a && !!b && a.time === b.time && a.size === b.size);
  }

  function startsWith(bytes, prefix, length) {
    if (bytes.length < length || prefix.length < length) return false;
    for (let i = 0; i < length; ++i) if (bytes[i] !== prefix[i]) return false;
    return true;
  }

  function joined(a, b) {
    const out = new Uint8Array(a.length + b.length);
    out.set(a, 0);
    out.set(b, a.length);
    return out;
  }

  // Where a library's first figure starts: its first line that begins with "/SOMA", or -1.
  function firstFigureLine(bytes) {
    const tag = [47, 83, 79, 77, 65];  // "/SOMA"
    for (let i = 0; i + tag.length <= bytes.length; ++i) {
      if (i > 0 && bytes[i - 1] !== 10) continue;
      let k = 0;
      while (k < tag.length && bytes[i + k] === tag[k]) ++k;
      if (k === tag.length) return i;
    }
    return -1;
  }

  // The file to keep when another tab saved `remote` since this page last saw the file (`base`
  // bytes long then, or null when this page never saw it there) and this page holds `local`:
  // - what each appended to the same start is kept, the other tab's first;
  // - a copy that holds all of the other is kept as it is;
  // - a library both made afresh keeps the other's and gets this page's figures behind it
  //   (its head, made by the save for a new file, only once);
  // - null: the two are not appends of one file (an image or a report written again), and this
  //   page's copy, the later one, is kept.
  function mergeAppends(base, remote, local, library) {
    if (remote.length === local.length && startsWith(remote, local, local.length)) return local;
    if (base !== null && startsWith(local, remote, base)) return joined(remote, local.subarray(base));
    if (startsWith(remote, local, local.length)) return remote;
    if (startsWith(local, remote, remote.length)) return local;
    if (!library) return null;
    const figures = firstFigureLine(local);
    if (figures < 0) return null;
    const lineEnd = remote.length && remote[remote.length - 1] !== 10 ? new Uint8Array([13, 10]) : new Uint8Array(0);
    return joined(joined(remote, lineEnd), local.subarray(figures));
  }

  function isLibraryName(path) { return /\.htm$/i.test(path); }

  // Whether the storage's copy of `path` is another than this page last saw.
  function changedElsewhere(path, remote) {
    const s = seen[path];
    return !s || s.time !== remote.timestamp.getTime() || s.size !== (remote.contents ? remote.contents.length : 0);
  }

  // The names the program writes a file under until it is complete ("." + its name + "." and six
  // letters or digits, platform/AtomicFile.h): never kept, never offered for download.
  function isTemporaryName(name) { return /^\..+\.[A-Za-z0-9]{6}$/.test(name); }

  function baseName(path) { return path.slice(path.lastIndexOf('/') + 1); }

  // A save the storage refused: why (the storage's error) and the files it did not keep.
  function refusal(error, names) {
    return { name: (error && error.name) || 'Error', message: String((error && error.message) || error || ''), names };
  }

  function isStorageFull(error) { return !!error && error.name === 'QuotaExceededError'; }

  // Puts `paths` into the storage and takes `gone` out of it, in one transaction: the storage's
  // copies are read and the new ones written with no other tab's save in between. Calls back once,
  // with null or what the storage refused (a full storage refuses the whole transaction when it
  // ends: abort, no error of a request).
  function storeFiles(db, paths, gone, callback) {
    let answered = false;
    const answer = function (e) {
      if (answered) return;
      answered = true;
      callback(e);
    };
    let failed = null;
    const stored = {};  // path -> { entry, merged, readStamp, read }: what the storage now holds
    const dropped = [];
    const fail = function (e) { failed = failed || e; };
    try {
      const transaction = db.transaction([STORE], 'readwrite');
      const store = transaction.objectStore(STORE);
      transaction.oncomplete = function () {
        // A file that could not be read or stored is not taken as saved: the next save tries
        // it again. A merged file becomes this page's copy too; where the program appended
        // to it meanwhile (it writes a new file's head and then its figure), what it appended
        // goes behind the merged copy, for the next save.
        for (const path of dropped) delete seen[path];
        for (const path of Object.keys(stored)) {
          const s = stored[path];
          noteSeen(path, s.entry);
          if (!s.merged) continue;
          if (sameStamp(localStamp(path), s.readStamp)) {
            IDBFS.storeLocalEntry(path, s.entry, function (e) { if (e) fail(e); });
            continue;
          }
          const now = FS.readFile(path);
          if (startsWith(now, s.read, s.read.length)) {
            FS.writeFile(path, joined(s.entry.contents, now.subarray(s.read.length)));
            // Another time than the stored copy's, so that the next save stores it.
            const later = new Date(Math.max(Date.now(), s.entry.timestamp.getTime() + 1));
            FS.utime(path, later.getTime(), later.getTime());
          }  // else written anew meanwhile: the next save keeps the program's copy
        }
        announce(Object.keys(stored));
        if (Object.values(stored).some(function (s) { return s.merged; })) folderChanged();
        answer(failed && refusal(failed, paths.filter(function (path) { return !stored[path]; }).map(baseName)));
      };
      // A request refused leaves the others going (each request's error says which file); the
      // transaction refused as a whole keeps nothing.
      transaction.onerror = function (e) { e.preventDefault(); };
      transaction.onabort = function () {
        answer(refusal(transaction.error || failed || new Error('the storage refused the files'), paths.map(baseName)));
      };
      // Names this page saw in the storage and no longer has (a temporary file renamed to its
      // file's name, a file removed) go, unless another tab saved the name since.
      for (const path of gone) {
        IDBFS.loadRemoteEntry(store, path, function (err, remote) {
          if (err) return fail(err);
          if (remote && changedElsewhere(path, remote)) {
            delete seen[path];  // another tab's file now: this page neither keeps nor drops it
            return;
          }
          if (!remote) {
            dropped.push(path);
            return;
          }
          IDBFS.removeRemoteEntry(store, path, function (err2) {
            if (err2) return fail(err2);
            dropped.push(path);
          });
        });
      }
      for (const path of paths) {
        IDBFS.loadLocalEntry(path, function (err3, entry) {
          if (err3) return fail(err3);
          IDBFS.loadRemoteEntry(store, path, function (err5, remote) {
            if (err5) return fail(err5);
            let keep = entry, merged = false;
            if (remote && entry.contents && remote.contents && changedElsewhere(path, remote)) {
              const base = seen[path] ? seen[path].size : null;
              const contents = mergeAppends(base, remote.contents, entry.contents, isLibraryName(path));
              if (contents && contents !== entry.contents) {  // null or local: this page's copy
                keep = { timestamp: new Date(Math.max(Date.now(), entry.timestamp.getTime() + 1)), mode: entry.mode, contents };
                merged = true;
              }
            }
            const read = merged ? entry.contents.slice() : null;  // this page's copy, as merged
            IDBFS.storeRemoteEntry(store, path, keep, function (err4) {
              if (err4) return fail(err4);
              const readStamp = { time: entry.timestamp.getTime(), size: entry.contents ? entry.contents.length : 0 };
              stored[path] = { entry: keep, merged, readStamp, read };
            });
          });
        });
      }
    } catch (e) {
      answer(refusal(e, paths.map(baseName)));
    }
  }

  function saveChanged(callback) {
    const mount = FS.lookupPath(FOLDER).node.mount;
    IDBFS.getLocalSet(mount, function (err, local) {
      if (err) return callback(err);
      // A file is kept under its own name once complete: one still under its temporary name is
      // left for the save after it is renamed.
      const changed = Object.keys(local.entries).filter(function (path) {
        return !isTemporaryName(baseName(path)) && !sameStamp(seen[path], localStamp(path));
      }).sort();
      const gone = Object.keys(seen).filter(function (path) { return !(path in local.entries); }).sort();
      if (!changed.length && !gone.length) return callback(null);
      IDBFS.getDB(mount.mountpoint, function (err2, db) {
        if (err2) return callback(err2);
        storeFiles(db, changed, gone, function (error) {
          if (!isStorageFull(error) || changed.length < 2) return callback(error);
          // The storage is full: the names that are gone go first, then each file on its own,
          // so that those that fit are kept.
          const notKept = [];
          let last = error;
          const next = function (i) {
            if (i === changed.length) return callback(notKept.length ? refusal(last, notKept) : null);
            storeFiles(db, [changed[i]], [], function (e) {
              if (e) {
                last = e;
                notKept.push(baseName(changed[i]));
              }
              next(i + 1);
            });
          };
          storeFiles(db, [], gone, function () { next(0); });
        });
      });
    });
  }

  // The other tabs' saves, as they announce them: a file this page has not changed since it last
  // saw it (or never had) is taken up from the storage.
  const folderNews = typeof BroadcastChannel === 'function' ? new BroadcastChannel('kaldo-folder') : null;
  function announce(paths) {
    if (folderNews && paths.length) folderNews.postMessage(paths);
  }

  function takeUp(paths) {
    if (page.storage !== 'browser' || !paths.length) return;
    const mount = FS.lookupPath(FOLDER).node.mount;
    IDBFS.getDB(mount.mountpoint, function (err, db) {
      if (err) return;
      const taken = [];
      try {
        const transaction = db.transaction([STORE], 'readonly');
        const store = transaction.objectStore(STORE);
        transaction.oncomplete = function () {
          if (taken.length) folderChanged();
        };
        for (const path of paths) {
          IDBFS.loadRemoteEntry(store, path, function (e, remote) {
            if (e || !remote || !remote.contents || !changedElsewhere(path, remote)) return;
            // An older copy than the one taken up already (the news came out of order) is passed
            // over; one changed here too since last seen is merged by the next save.
            if (seen[path] && remote.timestamp.getTime() < seen[path].time) return;
            if (!sameStamp(localStamp(path), seen[path] || null)) return;
            IDBFS.storeLocalEntry(path, remote, function (e2) {
              if (e2) return;
              noteSeen(path, remote);
              taken.push(path);
            });
          });
        }
      } catch (e) {
        /* the next save merges what could not be taken up */
      }
    });
  }
  if (folderNews) folderNews.onmessage = function (e) { if (Array.isArray(e.data)) takeUp(e.data.map(String)); };

  // The bar's line for a save the storage refused: the files it did not keep, and why. They are
  // still in the page's folder (the Download list has them) until the page closes.
  function notKeptLine(err) {
    const names = err.names && err.names.length ? err.names : null;
    const what = names ? names.slice(0, 3).join(', ') + (names.length > 3 ? ' and ' + (names.length - 3) + ' more' : '') : 'the files';
    const why = isStorageFull(err) ? 'its storage is full'
      : String(err.message || err.name || err).replace(/[.\s]+$/, '') || 'the storage refused them';
    return 'Could not keep ' + what + ' in this browser: ' + why + '. Until the page closes, Download… saves '
      + (names && names.length === 1 ? 'it' : 'them') + '.';
  }

  // A save soon, once the program next hands the browser its turn.
  function saveSoon() { setTimeout(sync, 0); }

  // The pictures the program wrote since last looked at are made small (png_squeeze.js) before
  // they are saved, one after the other, while the program goes on: a picture written again
  // meanwhile is left for the next look. Calls back when done.
  const looked = {};  // path -> the stamp of the copy last looked at (made small, or left as it is)
  function squeezePictures(done) {
    const squeeze = Module.kaldoPngSqueeze;
    if (!squeeze) return done();
    const paths = folderFiles().filter(function (name) { return /\.png$/i.test(name) && !isTemporaryName(name); })
      .map(function (name) { return FOLDER + '/' + name; })
      .filter(function (path) { return !sameStamp(looked[path], localStamp(path)); });
    const next = function (i) {
      if (i === paths.length) return done();
      const path = paths[i], stamp = localStamp(path);
      let bytes;
      try {
        bytes = FS.readFile(path);
      } catch (e) {
        return next(i + 1);
      }
      looked[path] = stamp;
      squeeze.squeezed(bytes).then(function (small) {
        if (small && sameStamp(localStamp(path), stamp)) {
          try {
            FS.writeFile(path, small);
            looked[path] = localStamp(path);
          } catch (e) { /* left as the program wrote it */ }
        }
      }, function () { /* the browser could not: left as the program wrote it */ }).then(function () { next(i + 1); });
    };
    next(0);
  }

  function sync() {
    if (page.storage === 'loading') return;
    if (page.syncing) { page.syncAgain = true; return; }
    page.syncing = true;
    const again = function () {
      page.syncing = false;
      if (page.syncAgain) { page.syncAgain = false; sync(); }
    };
    squeezePictures(function () {
      if (page.storage !== 'browser') return again();
      saveChanged(function (err) {
        page.lastSyncError = err ? notKeptLine(err) : null;
        storageNote();
        estimateRoom();
        again();
      });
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
    if (!list) return;
    while (list.options.length > 1) list.remove(1);
    folderFiles().filter(function (name) { return !isTemporaryName(name); })
      .forEach(function (name) { list.add(new Option(name, name)); });
  }

  // A name for a file that arrives beside `name` without replacing it: NAME-2.EXT, NAME-3.EXT, ...
  function freeName(name) {
    const dot = name.lastIndexOf('.');
    const stem = dot > 0 ? name.slice(0, dot) : name, extension = dot > 0 ? name.slice(dot) : '';
    for (let n = 2; ; ++n) {
      const candidate = stem + '-' + n + extension;
      if (!FS.analyzePath(FOLDER + '/' + candidate).exists) return candidate;
    }
  }

  function sameBytes(a, b) { return a.length === b.length && startsWith(a, b, a.length); }

  // A file from the user's disk goes into the folder under its own name (the last part of it;
  // characters a file name cannot hold become "_"). A file of that name already there, and other
  // than the one opened (a library holding saved figures), is kept: the new one takes a new name.
  function upload(file) {
    const name = file.name.replace(/^.*[\\/]/, '').replace(/[\x00-\x1f\\/:]/g, '_') || 'UPLOAD.HTM';
    file.arrayBuffer().then(function (buffer) {
      const bytes = new Uint8Array(buffer);
      const path = FOLDER + '/' + name;
      let stored = name, what = 'Copied ' + name + ' into the folder';
      if (FS.analyzePath(path).exists) {
        if (sameBytes(FS.readFile(path), bytes)) {
          what = name + ' is in the folder already, the same';
        } else {
          stored = freeName(name);
          what = 'Kept the ' + name + ' of the folder and copied the new one as ' + stored;
        }
      }
      if (stored !== name || !FS.analyzePath(path).exists) FS.writeFile(FOLDER + '/' + stored, bytes);
      looked[FOLDER + '/' + stored] = localStamp(FOLDER + '/' + stored);  // the user's own file, as it is
      sync();
      folderChanged();
      const opener = stored === name ? 'its name' : 'the name ' + stored.replace(/\.htm$/i, '');
      tell(what + (/\.htm$/i.test(stored)
        ? ': ' + opener + ' opens it at the library prompt (F10).'
        : ', but the library prompt opens only .HTM files.'));
    }).catch(function (err) {
      tell('Could not read ' + name + ': ' + (err.message || err) + '.');
    });
  }

  // Only the folder is kept: every other folder of the program's file system is made read-only,
  // so that a name leading out of it (an absolute one, "/ABS") is refused by the program as a file
  // it cannot make, instead of being written where no reload finds it.
  function keepWritesInFolder() {
    const walk = function (dir) {
      for (const name of FS.readdir(dir)) {
        if (name === '.' || name === '..') continue;
        const path = (dir === '/' ? '' : dir) + '/' + name;
        if (path === FOLDER || path === '/proc') continue;
        const mode = FS.lstat(path).mode;
        if (FS.isDir(mode)) {
          walk(path);
          FS.chmod(path, 0o555);
        } else if (FS.isFile(mode)) {
          FS.chmod(path, 0o444);
        }
      }
    };
    try {
      walk('/');
      FS.chmod('/', 0o555);
    } catch (e) {
      console.warn('KALDO: could not make the folders outside ' + FOLDER + ' read-only: ' + e);
    }
  }

  // Files that arrived from outside the program (an upload, another tab's save).
  function folderChanged() {
    page.folderChanges += 1;
    page.folderNews = true;
    refreshDownloads();
    wakeProgram();
  }

  function setUpPage() {
    canvas = element('screen');
    canvas.width = WIDTH;
    canvas.height = HEIGHT;
    context = canvas.getContext('2d', { alpha: false });
    image = context.createImageData(WIDTH, HEIGHT);
    pixels32 = new Uint32Array(image.data.buffer);
    source = document.createElement('canvas');
    source.width = WIDTH;
    source.height = HEIGHT;
    sourceContext = source.getContext('2d', { alpha: false });
    canvas.addEventListener('keydown', onKey);
    canvas.addEventListener('mousedown', function () { setTimeout(focusPicture, 0); });
    window.addEventListener('resize', layout);
    // A note that takes another line moves the picture's room.
    if (typeof ResizeObserver === 'function') new ResizeObserver(layout).observe(element('room'));
    const choice = element('scale');
    choice.value = scaleMode;
    choice.addEventListener('change', function () {
      setScale(choice.value);
      focusPicture();
    });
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

  // The room the browser's storage has left (its own estimate, navigator.storage.estimate): what
  // the library prompt shows as the free bytes. Unknown where the browser gives no estimate or
  // its storage is blocked; the prompt then leaves the line out.
  function estimateRoom(done) {
    let answered = false;
    const answer = function (room) {
      if (answered) return;
      answered = true;
      page.room = room;
      if (done) done();
    };
    try {
      navigator.storage.estimate().then(function (e) {
        const room = Number(e.quota) - Number(e.usage);
        answer(Number.isFinite(room) && room >= 0 ? Math.floor(room) : null);
      }, function () { answer(null); });
      setTimeout(function () { answer(page.room); }, 500);  // no answer in time: as before
    } catch (e) {
      answer(null);
    }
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
    // The program flushes each file it writes whole (fsync) before it renames it to its name.
    // Emscripten would then copy the whole folder into the storage and wait for it: the file under
    // its temporary name, the other tabs' new files deleted, and a storage too full to take it
    // (which ends the transaction without a word to emscripten) would never wake the program.
    // The page saves its folder itself (saveChanged): a flush asks for a save once the program
    // hands the browser its turn, by when the file has its name, and the program goes on at once.
    const reconcile = IDBFS.syncfs;
    IDBFS.syncfs = function (mount, populate, callback) {
      if (populate) return reconcile.call(IDBFS, mount, populate, callback);
      saveSoon();
      callback(null);
    };
    addRunDependency('kaldo-room');
    estimateRoom(function () { removeRunDependency('kaldo-room'); });
    addRunDependency('kaldo-folder');
    const done = function (err) {
      if (err) persistent = false;
      else {
        IDBFS.getLocalSet(FS.lookupPath(FOLDER).node.mount, function (e, local) {
          if (e) return;
          for (const path of Object.keys(local.entries)) {
            const node = FS.lookupPath(path).node;
            seen[path] = { time: local.entries[path].timestamp.getTime(), size: FS.isFile(node.mode) ? FS.stat(path).size : 0 };
          }
        });
      }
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
    // Files an earlier page kept under their temporary names go (the save drops them from the
    // storage too).
    for (const name of FS.readdir(FOLDER)) {
      if (!isTemporaryName(name)) continue;
      try {
        if (FS.isFile(FS.lstat(FOLDER + '/' + name).mode)) FS.unlink(FOLDER + '/' + name);
      } catch (e) { /* left as it is */ }
    }
    for (const name of FS.readdir(BUNDLE)) {
      if (name === '.' || name === '..') continue;
      const target = FOLDER + '/' + name;
      if (!FS.analyzePath(target).exists) FS.writeFile(target, FS.readFile(BUNDLE + '/' + name));
    }
    // Pictures kept from earlier visits stay as they are.
    for (const name of folderFiles()) looked[FOLDER + '/' + name] = localStamp(FOLDER + '/' + name);
    FS.chdir(FOLDER);
    keepWritesInFolder();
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
      show();
      page.presents += 1;
      if (page.firstPictureMs === null) page.firstPictureMs = performance.now();
    },
    // The canvas back at the picture's own size after the 3D screen's true-colour picture.
    restorePicture: function () {
      canvas.width = WIDTH * upscale;
      canvas.height = HEIGHT * upscale;
      context = canvas.getContext('2d', { alpha: false });
      layout();
      show();
    },
    takeKey: function () { return keys.length ? keys.shift() : -1; },
    takeFolderChange: function () {
      const news = page.folderNews;
      page.folderNews = false;
      return news ? 1 : 0;
    },
    whenKey: function (wake) {
      if (keys.length) wake();
      else keyWaiter = wake;
    },
    // Wakes at the next key or after `ms` milliseconds, whichever comes first (animations).
    whenKeyOr: function (ms, wake) {
      let done = false;
      const once = function () {
        if (done) return;
        done = true;
        page.timedWait = false;
        clearTimeout(timer);
        if (keyWaiter === once) keyWaiter = null;
        wake();
      };
      const timer = setTimeout(once, ms);
      page.timedWait = true;  // an animation runs: not waiting for a key as far as anyone looking can tell
      if (keys.length) once();
      else keyWaiter = once;
    },
    queueCodes: queueCodes,
    soon: soon,
    filesWritten: sync,
    // The keys that work on the screen shown, for the bar (the 3D screen's own are true_colour.js's
    // while it is up).
    keysNamed: function (names) {
      page.keys = names.join(' \u00b7 ');
      const hint = element('hint');
      if (hint && !(Module.kaldoTrueColour && Module.kaldoTrueColour.shown())) hint.textContent = page.keys;
    },
    namedKeys: function () { return page.keys; },
    storageRoom: function () { return page.storage === 'browser' && page.room !== null ? page.room : -1; },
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
      waiting: keyWaiter !== null && !page.timedWait,
      queued: keys.length,
      ended: page.ended,
      syncing: page.syncing || page.syncAgain,
      files: folderFiles(),
      folderChanges: page.folderChanges,
      room: page.storage === 'browser' ? page.room : null,
    };
  };
  window.kaldoFitPicture = fitPicture;
  window.kaldoPlacePicture = placePicture;
  window.kaldoMergeAppends = mergeAppends;
  window.kaldoKeyCodeOf = keyCodeOf;

  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', setUpPage);
  else setUpPage();
})();
