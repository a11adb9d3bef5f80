// The functions WebDisplay.cpp calls, handed on to the page's side (host.js). The two waits are
// asynchronous: Asyncify puts the program's stack aside until they wake it up again.
mergeInto(LibraryManager.library, {
  kaldo_page_start: function (palette) {
    Module.kaldoHost.start(HEAPU8.slice(palette, palette + 48));
  },
  kaldo_page_present: function (pixels) {
    Module.kaldoHost.present(HEAPU8.subarray(pixels, pixels + 640 * 480));
  },
  kaldo_page_take_key: function () {
    return Module.kaldoHost.takeKey();
  },
  kaldo_page_take_folder_change: function () {
    return Module.kaldoHost.takeFolderChange();
  },
  kaldo_page_wait_key: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.kaldoHost.whenKey(wakeUp);
    });
  },
  kaldo_page_yield: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.kaldoHost.soon(wakeUp);
    });
  },
  kaldo_page_wait_key_for: function (ms) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.kaldoHost.whenKeyOr(ms, wakeUp);
    });
  },
  kaldo_page_room: function () {
    return Module.kaldoTrueColour.room();
  },
  kaldo_page_present_true_colour: function (pixels, width, height) {
    Module.kaldoTrueColour.present(HEAPU8.slice(pixels, pixels + width * height * 4), width, height);
  },
  kaldo_page_hide_true_colour: function () {
    Module.kaldoTrueColour.hide();
  },
  kaldo_page_storage_room: function () {
    return Module.kaldoHost.storageRoom();
  },
  kaldo_page_files_written: function () {
    Module.kaldoHost.filesWritten();
  },
  kaldo_page_keys_named: function (names) {
    const text = UTF8ToString(names);
    Module.kaldoHost.keysNamed(text === '' ? [] : text.split('\n'));
  },
  kaldo_page_ended: function () {
    Module.kaldoHost.ended();
  },
});
