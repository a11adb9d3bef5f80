// KALDO's web page in headless Chromium, held against the desktop program on the same keys:
// the same pictures pixel for pixel, the same files byte for byte.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  canvasRgb, copyFigures, desktopBinary, sourceDir, downloadFromBar, openPage, pictureDifference, repeatedLibrary,
  runDesktop, scratchFolder, serveSite, startBrowser, typeKeys, waitIdle,
} from './support.mjs';

let site, browser;
before(async () => {
  assert.ok(fs.existsSync(desktopBinary), `the desktop program ${desktopBinary} is needed to compare with`);
  site = await serveSite();
  browser = await startBrowser();
});
after(async () => {
  await browser?.close();
  site?.close();
});

// The page and the desktop program, each typing `keys` on a fresh copy of the libraries.
async function bothOn(keys, { prepare = () => {}, page: given } = {}) {
  const desktop = scratchFolder('kaldo-desktop-');
  copyFigures(desktop);
  prepare(desktop);
  const page = given || await openPage(browser, site);
  await typeKeys(page, keys);
  await waitIdle(page);
  return { page, desktop, web: await canvasRgb(page), native: runDesktop(desktop, keys) };
}

// Blanks text row `row` (1-based, 16 pixel rows each) over the work area's 50 columns.
function blankWorkAreaRow(rgb, row) {
  for (let y = (row - 1) * 16; y < row * 16; ++y) rgb.fill(0, (y * 640) * 3, (y * 640 + 50 * 8) * 3);
}

function samePicture(web, native, what) {
  assert.equal(pictureDifference(web, native), '', `${what}: the page's picture is not the desktop's`);
}

describe('the picture', () => {
  test('Enter F7 F2 F3 F4 draws what the desktop draws, pixel for pixel', async () => {
    const { page, web, native } = await bothOn('{Enter}{F7}{F2}{F3}{F4}');
    samePicture(web, native, 'Enter F7 F2 F3 F4');
    assert.deepEqual(page.errors, []);
  });

  test('typed characters, code page 437 ones too, and Backspace reach the program as on the desktop', async () => {
    const keys = '{Enter}{F1}aZ9 x{Backspace}é£½ñÄ░';
    const { web, native } = await bothOn(keys);
    samePicture(web, native, keys);
  });

  test('the editor keys, the turns and the rest of the extended keys act as on the desktop', async () => {
    const keys = '{Enter}{F7}{Home}{End}{End}{F5}{Right}{Right}{Down}{Ins}{PgUp}{Up}{Ins}{Left}{Del}{PgDn}{Tab}{Esc}';
    const { web, native } = await bothOn(keys);
    samePicture(web, native, keys);
  });

  test('the newer keys (Shift+F1 index, Shift+F7 previous, Ctrl+Z and Ctrl+Y in the editor) act as on the desktop', async () => {
    // Two cubes set, then undone, redone and undone again: one is left unset. Any of the keys
    // lost gives another figure.
    const keys = '{Enter}{F7}{F7}{F7}{Shift+F7}{Shift+F1}{Down}{Down}{PgDn}{Up}{Enter}'
      + '{F5}n{Enter}{Right}{Ins}{Right}{Ins}{Ctrl+Z}{Ctrl+Z}{Ctrl+Y}{Ctrl+Shift+Z}{Ctrl+Z}{Down}{Ins}';
    const { web, native } = await bothOn(keys);
    samePicture(web, native, keys);
  });

  test('Shift+F2 counts and shows every solution as on the desktop', async () => {
    const keys = '{Enter}{F1}200{Enter}{Shift+F2}{PgDn}{PgDn}{PgUp}{End}';
    const { web, native } = await bothOn(keys);
    // The count time (text row 6 of the work area) is measured, so it may differ by a hundredth
    // between the page and the desktop: that row is left out, the rest must be the same.
    for (const picture of [web, native]) blankWorkAreaRow(picture, 6);
    samePicture(web, native, keys);
  });

  test('each key becomes the code the program reads', async () => {
    const page = await openPage(browser, site);
    const EXT = 0x1000000, CTRL = 0x2000000;
    const table = [
      [{ key: 'F1' }, EXT + 59], [{ key: 'F10' }, EXT + 68],
      [{ key: 'F1', shiftKey: true }, EXT + 84], [{ key: 'F10', shiftKey: true }, EXT + 93],
      [{ key: 'Home' }, EXT + 71], [{ key: 'ArrowUp' }, EXT + 72], [{ key: 'PageUp' }, EXT + 73],
      [{ key: 'ArrowLeft' }, EXT + 75], [{ key: 'ArrowRight' }, EXT + 77], [{ key: 'End' }, EXT + 79],
      [{ key: 'ArrowDown' }, EXT + 80], [{ key: 'PageDown' }, EXT + 81], [{ key: 'Insert' }, EXT + 82],
      [{ key: 'Delete' }, EXT + 83],
      [{ key: 'Enter' }, CTRL + 13], [{ key: 'Escape' }, CTRL + 27], [{ key: 'Backspace' }, CTRL + 8],
      [{ key: 'Tab' }, CTRL + 9],
      [{ key: 'z', ctrlKey: true }, CTRL + 26], [{ key: 'Z', ctrlKey: true, shiftKey: true }, CTRL + 25],
      [{ key: 'y', ctrlKey: true }, CTRL + 25],
      [{ key: 'c', ctrlKey: true }, null], [{ key: 'v', metaKey: true }, null],
      [{ key: 'a' }, 97], [{ key: 'Q', shiftKey: true }, 81], [{ key: 'é' }, 0xe9],
      [{ key: '@', ctrlKey: true, altKey: true }, 64],   // AltGr on Windows is Ctrl+Alt
      [{ key: 'Shift', shiftKey: true }, null], [{ key: 'F11' }, null], [{ key: 'F12' }, null],
      [{ key: 'Dead' }, null], [{ key: 'a', isComposing: true }, null],
    ];
    const got = await page.evaluate((cases) => cases.map(([init]) => {
      const e = new KeyboardEvent('keydown', init);
      return window.kaldoKeyCodeOf(e);
    }), table);
    assert.deepEqual(got, table.map(([, code]) => code));
  });
});

describe('the browser keeps out of the way', () => {
  test('F1, F3, F5, Backspace and the other keys of the program neither reload nor leave the page', async () => {
    const page = await openPage(browser, site);
    await page.evaluate(() => {
      window.kaldoStillHere = true;
      window.kaldoPrevented = [];
      window.addEventListener('keydown', (e) => window.kaldoPrevented.push([e.key, e.defaultPrevented]));
    });
    const url = page.url();
    const keys = '{Enter}{F7}{F3}{F1}1{Backspace}{Backspace}2{Enter}{F5}{Esc}{F3}{Tab}{F6}q{Enter}{F10}{Esc}';
    await typeKeys(page, keys + '{F11}{Shift+F5}{Ctrl+Z}{Ctrl+Y}');
    await waitIdle(page);
    assert.equal(await page.evaluate(() => window.kaldoStillHere), true, 'the page was reloaded');
    assert.equal(page.url(), url);
    const prevented = await page.evaluate(() => window.kaldoPrevented);
    assert.ok(prevented.length >= 20);
    for (const [key, was] of prevented) if (key !== 'Shift' && key !== 'Control') assert.equal(was, true, key);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
    // And the program saw the keys: the same picture as on the desktop.
    const desktop = scratchFolder('kaldo-desktop-');
    copyFigures(desktop);
    samePicture(await canvasRgb(page), runDesktop(desktop, keys + '{Shift+F5}{Ctrl+Z}{Ctrl+Y}'), keys);
  });

  test('the canvas has the focus on load and again after a click and after the bar', async () => {
    const page = await openPage(browser, site);
    const focused = () => page.evaluate(() => document.activeElement.id);
    assert.equal(await focused(), 'screen');
    await page.click('#download');
    await page.keyboard.press('Escape');
    await page.click('#screen');
    assert.equal(await focused(), 'screen');
    const input = await page.$('#file');
    const file = path.join(scratchFolder('kaldo-upload-'), 'X.HTM');
    fs.writeFileSync(file, 'nothing\r\n');
    await input.uploadFile(file);
    await page.waitForFunction(() => window.kaldoStatus().files.includes('X.HTM'));
    assert.equal(await focused(), 'screen');
  });
});

describe('files', () => {
  test('F6 on NOSOL writes the report kaldo --batch NOSOL writes, byte for byte', async () => {
    const downloads = scratchFolder('kaldo-downloads-');
    const page = await openPage(browser, site, downloads);
    await typeKeys(page, '{Enter}{F6}NOSOL{Enter}');
    await waitIdle(page);
    const report = await downloadFromBar(page, downloads, 'NOSOL.HTB');
    const desktop = scratchFolder('kaldo-desktop-');
    copyFigures(desktop);
    const run = spawnSync(desktopBinary, ['--batch', 'NOSOL'], { cwd: desktop });
    assert.equal(run.status, 0, String(run.stderr));
    assert.ok(report.equals(fs.readFileSync(path.join(desktop, 'NOSOL.HTB'))), 'the reports differ');
  });

  test('index.html?batch=NOSOL writes the report kaldo --batch NOSOL writes, and says why it cannot run', async () => {
    const downloads = scratchFolder('kaldo-downloads-');
    const page = await openPage(browser, site, downloads);
    await page.goto(`${site.url}?batch=NOSOL`);
    await page.waitForFunction(() => /NOSOL.HTB is ready: 19 figures, 19 without solution/.test(document.getElementById('note').textContent));
    await page.waitForFunction(() => !window.kaldoStatus().syncing);
    const desktop = scratchFolder('kaldo-desktop-');
    copyFigures(desktop);
    spawnSync(desktopBinary, ['--batch', 'NOSOL'], { cwd: desktop });
    assert.ok((await downloadFromBar(page, downloads, 'NOSOL.HTB')).equals(fs.readFileSync(path.join(desktop, 'NOSOL.HTB'))));
    await page.goto(`${site.url}?batch=MISSING`);
    await page.waitForFunction(() => /cannot read the library MISSING.HTM/.test(document.getElementById('note').textContent));
    // The report was kept: it is there for the page after a reload.
    await page.goto(site.url);
    await waitIdle(page);
    assert.ok((await page.evaluate(() => window.kaldoStatus().files)).includes('NOSOL.HTB'));
  });

  test('F8 writes the BMP image the desktop writes, byte for byte', async () => {
    const downloads = scratchFolder('kaldo-downloads-');
    const page = await openPage(browser, site, downloads);
    const keys = '{Enter}{F7}{F7}{F2}{F3}{Home}{F8}{Enter}';
    const { desktop } = await bothOn(keys, { page });
    const image = await downloadFromBar(page, downloads, '2.BMP');
    assert.equal(image.subarray(0, 2).toString(), 'BM');
    assert.ok(image.equals(fs.readFileSync(path.join(desktop, '2.BMP'))), 'the images differ');
  });

  test('a figure saved by F9 is there after a reload and loads by F1', async () => {
    const downloads = scratchFolder('kaldo-downloads-');
    const save = '{Enter}{F7}{F2}{F9}MINE{Enter}{Enter}';
    const { page, desktop } = await bothOn(save, { page: await openPage(browser, site, downloads) });
    await page.reload();
    await waitIdle(page);
    assert.ok((await page.evaluate(() => window.kaldoStatus().files)).includes('MINE.HTM'));
    const load = 'MINE{Enter}{F1}1{Enter}{F3}';
    await typeKeys(page, load);
    await waitIdle(page);
    samePicture(await canvasRgb(page), runDesktop(desktop, load), 'the saved figure after a reload');
    const saved = await downloadFromBar(page, downloads, 'MINE.HTM');
    assert.ok(saved.equals(fs.readFileSync(path.join(desktop, 'MINE.HTM'))), 'the saved libraries differ');
  });

  test('a new library saved by F9 within one millisecond of its head keeps its figure after a reload', async () => {
    // F9 to a new library writes its head and then its figure; with the clock held still both
    // writes carry one time, and the page must still store the figure.
    const page = await openPage(browser, site);
    await typeKeys(page, '{Enter}{F7}{F2}');
    await waitIdle(page);
    await page.evaluate(() => {
      const now = Date.now();
      window.kaldoRealNow = Date.now;
      Date.now = () => now;
    });
    await typeKeys(page, '{F9}MINE{Enter}{Enter}');
    await waitIdle(page);
    await page.evaluate(() => { Date.now = window.kaldoRealNow; });
    await page.reload();
    await waitIdle(page);
    const load = 'MINE{Enter}{F1}1{Enter}{F3}';
    await typeKeys(page, load);
    await waitIdle(page);
    const desktop = scratchFolder('kaldo-desktop-');
    copyFigures(desktop);
    runDesktop(desktop, '{Enter}{F7}{F2}{F9}MINE{Enter}{Enter}');
    samePicture(await canvasRgb(page), runDesktop(desktop, load), 'the figure saved in one millisecond, after a reload');
  });

  test('two tabs of the page each keep what they save, neither losing nor undoing the other\'s', async () => {
    const first = await openPage(browser, site);
    const second = await first.browserContext().newPage();
    await second.goto(site.url);
    await waitIdle(second);
    // The first tab appends a figure to SFIGBASE.HTM and makes FIRST.HTM; the second, opened
    // before, makes SECOND.HTM afterwards from its own view of the folder.
    const firstKeys = '{Enter}{F7}{F9}{Enter}{Enter}{F9}FIRST{Enter}{Enter}';
    await typeKeys(first, firstKeys);
    await second.bringToFront();
    await typeKeys(second, '{Enter}{F7}{F7}{F9}SECOND{Enter}{Enter}');
    await first.reload();
    await waitIdle(first);
    const files = await first.evaluate(() => window.kaldoStatus().files);
    assert.ok(files.includes('FIRST.HTM') && files.includes('SECOND.HTM'), files.join(' '));
    const desktop = scratchFolder('kaldo-desktop-');
    copyFigures(desktop);
    runDesktop(desktop, firstKeys);
    const kept = await first.evaluate(() => Array.from(FS.readFile('/kaldo/SFIGBASE.HTM')));
    assert.ok(Buffer.from(kept).equals(fs.readFileSync(path.join(desktop, 'SFIGBASE.HTM'))),
      'the first tab\'s figure appended to SFIGBASE.HTM was lost');
  });

  // Tab A saves figure 1 into a new MINE.HTM and appends it to SFIGBASE.HTM; tab B, open
  // before, then does the same with figure 2. A fresh tab must find both tabs' figures, in the
  // order of the saves, as the desktop writes them for the two key sequences one after the other:
  // with tab B told of tab A's saves, and with tab B's news withheld (it saves from its old view).
  for (const told of [true, false]) {
    test(`two tabs saving to the same libraries keep both tabs' figures (${told ? 'the second told of the first\'s saves' : 'the second not told'})`, async () => {
      const first = await openPage(browser, site);
      const second = await first.browserContext().newPage();
      second.errors = [];
      second.on('pageerror', (e) => second.errors.push(e.message));
      if (!told) await second.evaluateOnNewDocument(() => { delete window.BroadcastChannel; });
      await second.goto(site.url);
      await waitIdle(second);
      const firstKeys = '{Enter}{F7}{F9}MINE{Enter}{Enter}{F9}{Enter}{Enter}';
      const secondKeys = '{Enter}{F7}{F7}{F9}MINE{Enter}{Enter}{F9}{Enter}{Enter}';
      await typeKeys(first, firstKeys);
      await second.bringToFront();
      await typeKeys(second, secondKeys);
      const fresh = await first.browserContext().newPage();
      fresh.errors = [];
      fresh.on('pageerror', (e) => fresh.errors.push(e.message));
      await fresh.goto(site.url);
      await waitIdle(fresh);
      const desktop = scratchFolder('kaldo-desktop-');
      copyFigures(desktop);
      runDesktop(desktop, firstKeys);
      runDesktop(desktop, secondKeys);
      for (const name of ['MINE.HTM', 'SFIGBASE.HTM']) {
        for (const [tab, what] of [[fresh, 'a fresh tab'], [second, 'the second tab']]) {
          const kept = Buffer.from(await tab.evaluate((n) => Array.from(FS.readFile('/kaldo/' + n)), name));
          assert.ok(kept.equals(fs.readFileSync(path.join(desktop, name))),
            `${what}'s ${name} does not hold both tabs' figures:\n${kept.toString('latin1').slice(-400)}`);
        }
      }
      assert.deepEqual([...first.errors, ...second.errors, ...fresh.errors], []);
    });
  }

  test('keeping both copies of a file two tabs changed: appends merged, anything else the later copy', async () => {
    const page = await openPage(browser, site);
    const b = (text) => Array.from(Buffer.from(text, 'latin1'));
    const head = 'Solutions to SOMA figures from SFIGBASE.HTM\r\nSaved by KALDO\r\n\r\n';
    // [what, base size seen (null: never), the storage's copy, this page's copy, library?, kept (null: this page's)]
    const table = [
      ['both appended to one start', 4, 'BASEtheirs', 'BASEours', true, 'BASEtheirsours'],
      ['only the other appended', 4, 'BASEtheirs', 'BASE', true, 'BASEtheirs'],
      ['the same bytes', null, 'SAME', 'SAME', true, null],
      ['ours holds all of theirs', null, 'BASE', 'BASEours', false, null],
      ['theirs holds all of ours', null, 'BASEtheirs', 'BASE', false, 'BASEtheirs'],
      ['a library both made: our figures behind theirs, our head left out', null,
        `${head}/SOMA1\r\n---\r\n`, `${head}/SOMA2\r\n---\r\n`, true, `${head}/SOMA1\r\n---\r\n/SOMA2\r\n---\r\n`],
      ['theirs cut before its line end', null, 'HEAD\r\n/SOMA1\r\n--', 'MY\r\n/SOMA2\r\n', true, 'HEAD\r\n/SOMA1\r\n--\r\n/SOMA2\r\n'],
      ['an image written again (not a library)', null, 'BMtheirs', 'BMours', false, null],
      ['a file written again over what we saw', 6, 'BMold1theirs', 'BMnew2', false, null],
      ['a library both made without figures', null, 'HEAD A', 'HEAD B', true, null],
    ];
    const got = await page.evaluate((cases) => cases.map(([, base, remote, local, library]) => {
      const l = new Uint8Array(local);
      const kept = window.kaldoMergeAppends(base, new Uint8Array(remote), l, library);
      return kept === null || kept === l ? null : Array.from(kept);
    }), table.map(([what, base, remote, local, library]) => [what, base, b(remote), b(local), library]));
    table.forEach(([what, , , , , kept], i) => {
      assert.equal(got[i] === null ? null : Buffer.from(got[i]).toString('latin1'), kept, what);
    });
  });

  test('a name leading out of the kept folder (/ABS) is refused as a file that cannot be made, not lost', async () => {
    // The page's failure screen is the desktop's for a folder that is not there; only the rows
    // naming the file (typed, and in the message) and the reason differ.
    const table = [
      ['{Enter}{F7}{F9}/ABS{Enter}', '{Enter}{F7}{F9}/nodir/ABS{Enter}', [8, 22, 23], '/ABS.HTM'],
      ['{Enter}{F7}{F8}/ABS{Enter}', '{Enter}{F7}{F8}/nodir/ABS{Enter}', [8, 10, 11], '/ABS.BMP'],
      // (the typed name runs past the work area: the desktop's is as long and ends alike)
      ['{Enter}{F7}{F9}/bundle/SFIGBASE{Enter}', '{Enter}{F7}{F9}/nodirx/SFIGBASE{Enter}', [8, 22, 23], null],
    ];
    for (const [pageKeys, desktopKeys, rows, file] of table) {
      const page = await openPage(browser, site);
      const bundled = await page.evaluate(() => FS.readFile('/bundle/SFIGBASE.HTM').length);
      await typeKeys(page, pageKeys);
      const web = await canvasRgb(page);
      const desktop = scratchFolder('kaldo-desktop-');
      copyFigures(desktop);
      const native = runDesktop(desktop, desktopKeys);
      for (const picture of [web, native]) for (const row of rows) blankWorkAreaRow(picture, row);
      samePicture(web, native, pageKeys);
      if (file) assert.equal(await page.evaluate((f) => FS.analyzePath(f).exists, file), false, `${file} was written`);
      assert.equal(await page.evaluate(() => FS.readFile('/bundle/SFIGBASE.HTM').length), bundled);
    }
  });

  test('a library opened from the disk never replaces one of the same name: both are kept, and the note says so', async () => {
    const page = await openPage(browser, site);
    await typeKeys(page, '{Enter}{F7}{F9}MINE{Enter}{Enter}');
    const saved = await page.evaluate(() => Array.from(FS.readFile('/kaldo/MINE.HTM')));
    const file = path.join(scratchFolder('kaldo-upload-'), 'MINE.HTM');
    const note = () => page.$eval('#note', (e) => e.textContent);
    const table = [
      ['other bytes', 'a library from the disk\r\n', 'MINE-2.HTM',
        /^Kept the MINE\.HTM of the folder and copied the new one as MINE-2\.HTM: the name MINE-2 opens it at the library prompt \(F10\)\./],
      ['other bytes again', 'another library from the disk\r\n', 'MINE-3.HTM', /copied the new one as MINE-3\.HTM: the name MINE-3 opens/],
      ['the same bytes', null, null, /^MINE\.HTM is in the folder already, the same: its name opens it/],
    ];
    for (const [what, text, stored, said] of table) {
      const bytes = text === null ? Buffer.from(saved) : Buffer.from(text, 'latin1');
      fs.writeFileSync(file, bytes);
      const before = await page.evaluate(() => window.kaldoStatus().files.length);
      await (await page.$('#file')).uploadFile(file);
      await page.waitForFunction((re) => new RegExp(re).test(document.getElementById('note').textContent), {}, said.source);
      await waitIdle(page);
      assert.match(await note(), said, what);
      const files = await page.evaluate(() => window.kaldoStatus().files);
      assert.equal(files.length, before + (stored ? 1 : 0), `${what}: ${files.join(' ')}`);
      if (stored) assert.deepEqual(await page.evaluate((n) => Array.from(FS.readFile('/kaldo/' + n)), stored), Array.from(bytes), what);
      assert.deepEqual(await page.evaluate(() => Array.from(FS.readFile('/kaldo/MINE.HTM'))), saved, `${what}: the saved figure was replaced`);
    }
  });

  test('a library opened from the disk at the library prompt is listed at once, what was typed kept', async () => {
    const page = await openPage(browser, site);
    await typeKeys(page, 'AR');
    const file = path.join(scratchFolder('kaldo-upload-'), 'ARRIVED.HTM');
    fs.writeFileSync(file, 'a library from the disk\r\n');
    const changes = await page.evaluate(() => window.kaldoStatus().folderChanges);
    await (await page.$('#file')).uploadFile(file);
    await page.waitForFunction((n) => window.kaldoStatus().folderChanges > n, {}, changes);
    await waitIdle(page);
    const web = await canvasRgb(page);
    // The desktop typed the same keys with the file there from the start.
    const desktop = scratchFolder('kaldo-desktop-');
    copyFigures(desktop);
    fs.copyFileSync(file, path.join(desktop, 'ARRIVED.HTM'));
    const typed = runDesktop(desktop, 'AR');
    // Row 4 holds the free bytes, the disk's on the desktop and the browser's in the page.
    for (const picture of [web, typed]) blankWorkAreaRow(picture, 4);
    samePicture(web, typed, 'the library prompt after the upload');
  });

  test('the free bytes at the library prompt are the browser\'s estimate of its storage, or left out where it has none', async () => {
    const page = await openPage(browser, site);
    const { room, estimate } = await page.evaluate(async () => {
      const e = await navigator.storage.estimate();
      return { room: window.kaldoStatus().room, estimate: e.quota - e.usage };
    });
    assert.equal(typeof room, 'number');
    assert.notEqual(room, 2048000000, 'the made-up number of the file system');
    assert.ok(Math.abs(room - estimate) < 50 * 1024 * 1024, `${room} is not the estimate ${estimate}`);
    // Without the browser's storage the line is left out: the rows below it move up by one.
    const blocked = await openPage(browser, site, null, { blockStorage: true });
    assert.equal(await blocked.evaluate(() => window.kaldoStatus().room), null);
    const web = await canvasRgb(blocked);
    const desktop = scratchFolder('kaldo-desktop-');
    copyFigures(desktop);
    const native = runDesktop(desktop, '');
    // The desktop's row 4 (its free bytes) left out: rows 5 to 8 come up to 4 to 7.
    const rowBytes = 16 * 640 * 3;
    const shifted = Buffer.from(native);
    native.copy(shifted, 3 * rowBytes, 4 * rowBytes, 8 * rowBytes);
    shifted.fill(0, 7 * rowBytes, 8 * rowBytes);
    samePicture(web, shifted, 'the library prompt without the free bytes');
  });

  test('free bytes beyond 32 bits are shown in full, not wrapped into a negative count', async () => {
    const page = await openPage(browser, site);
    // Read again after the first save, so that the estimate stands still.
    await page.reload();
    await waitIdle(page);
    const { room, estimate } = await page.evaluate(async () => {
      const e = await navigator.storage.estimate();
      return { room: window.kaldoStatus().room, estimate: e.quota - e.usage };
    });
    assert.ok(room > 2 ** 32, `the browser's estimate ${room} does not reach beyond 32 bits: nothing to show here`);
    // The screen's row 4 read cell by cell against the glyphs of the same characters typed at the
    // prompt (row 8, after "Filename to use: SFIGBASE.HTM:  ").
    const alphabet = '-0123456789 Bytesfr';
    await typeKeys(page, alphabet);
    const rgb = await canvasRgb(page);
    const cell = (row, column) => {
      let lit = '';
      for (let y = (row - 1) * 16; y < row * 16; ++y)
        for (let x = (column - 1) * 8; x < column * 8; ++x) {
          const i = (y * 640 + x) * 3;
          lit += rgb[i] || rgb[i + 1] || rgb[i + 2] ? '1' : '0';
        }
      return lit;
    };
    const glyphs = new Map([...alphabet].map((ch, k) => [cell(8, 33 + k), ch]));
    let shown = '';
    for (let column = 1; column <= 40; ++column) shown += glyphs.get(cell(4, column)) ?? '?';
    const line = /^ (\d+) Bytes free *$/.exec(shown);
    assert.ok(line, `row 4 reads "${shown.trimEnd()}"`);
    assert.ok(Math.abs(Number(line[1]) - estimate) < 50 * 1024 * 1024, `${line[1]} is not the estimate ${estimate}`);
  });

  test('a hostile library opened from the disk (every byte, a 1 MiB line) leaves the page running as the desktop', async () => {
    let all = '';
    for (let b = 0; b < 256; ++b) all += String.fromCharCode(b);
    let long = '';
    for (let i = 0; i < (1 << 20); ++i) long += String.fromCharCode(32 + (i % 224));
    const cube = '/111/111/111\r\n/111/111/111\r\n/111/111/111\r\n---\r\n';
    const bytes = Buffer.from(`${all}\r\n/SOMA1 ${all}\r\n;${long}\r\n${cube}/SOMA2 ${long}\r\n/1${all}/1\r\n/11\r\n${all}${long}`, 'latin1');
    const file = path.join(scratchFolder('kaldo-upload-'), 'HOSTILE.HTM');
    fs.writeFileSync(file, bytes);
    const page = await openPage(browser, site);
    await (await page.$('#file')).uploadFile(file);
    await page.waitForFunction(() => window.kaldoStatus().files.includes('HOSTILE.HTM'));
    await page.waitForFunction(() => !window.kaldoStatus().syncing);
    assert.match(await page.$eval('#note', (e) => e.textContent),
      /^Copied HOSTILE.HTM into the folder: its name opens it at the library prompt \(F10\)\. Files are kept in this browser\.$/);
    const keys = 'HOSTILE{Enter}{F1}1{Enter}{F2}{F3}{F7}{F2}{F7}{F4}';
    const { web, native } = await bothOn(keys, { page, prepare: (dir) => fs.copyFileSync(file, path.join(dir, 'HOSTILE.HTM')) });
    samePicture(web, native, 'the hostile library');
    assert.deepEqual(page.errors, []);
    assert.equal(await page.evaluate(() => window.kaldoStatus().ended), false);
  });

  test('with the browser storage blocked the page still runs, and the bar says the files last until it closes', async () => {
    const page = await openPage(browser, site, null, { blockStorage: true });
    assert.equal(await page.evaluate(() => window.kaldoStatus().storage), 'page');
    assert.match(await page.$eval('#note', (e) => e.textContent), /files last until the page closes/);
    const keys = '{Enter}{F7}{F2}{F9}MINE{Enter}{Enter}{F3}';
    const { web, native } = await bothOn(keys, { page });
    samePicture(web, native, 'storage blocked');
    assert.ok((await page.evaluate(() => window.kaldoStatus().files)).includes('MINE.HTM'));
    await page.reload();
    await waitIdle(page);
    assert.ok(!(await page.evaluate(() => window.kaldoStatus().files)).includes('MINE.HTM'));
  });
});

describe('waiting and showing', () => {
  test('quitting ends the program, the bar says so, and a reload starts it again', async () => {
    const page = await openPage(browser, site);
    await typeKeys(page, '{Enter}{F7}{Esc}y{Enter}');
    assert.equal(await page.evaluate(() => window.kaldoStatus().ended), true);
    assert.match(await page.$eval('#note', (e) => e.textContent), /KALDO has ended/);
    await page.reload();
    await waitIdle(page);
    assert.equal(await page.evaluate(() => window.kaldoStatus().ended), false);
    const { web, native } = await bothOn('{Enter}{F7}', { page });
    samePicture(web, native, 'after a reload');
  });

  test('a page waiting for a key does nothing: no picture and no turn of the program', async () => {
    const page = await openPage(browser, site);
    await typeKeys(page, '{Enter}{F7}');
    await waitIdle(page);
    const before = await page.evaluate(() => window.kaldoStatus());
    await new Promise((r) => setTimeout(r, 1000));
    const later = await page.evaluate(() => window.kaldoStatus());
    assert.equal(later.presents, before.presents);
    assert.equal(later.yields, before.yields);
    assert.equal(later.waiting, true);
  });

  test('a long batch leaves the page alive: pictures while it runs, and a key asks to stop it as on the desktop', async () => {
    const downloads = scratchFolder('kaldo-downloads-');
    const file = path.join(scratchFolder('kaldo-upload-'), 'BIG.HTM');
    const big = repeatedLibrary('SFIGBASE.HTM', 100);
    fs.writeFileSync(file, big.text, 'latin1');
    const page = await openPage(browser, site, downloads);
    await (await page.$('#file')).uploadFile(file);
    await page.waitForFunction(() => window.kaldoStatus().files.includes('BIG.HTM'));
    await typeKeys(page, '{Enter}{F6}BIG');
    const start = await page.evaluate(() => window.kaldoStatus().presents);
    await page.keyboard.press('Enter');
    // The page answers while the batch works, and has shown more than one picture of it.
    await page.waitForFunction((n) => window.kaldoStatus().presents >= n + 5, { polling: 10 }, start);
    assert.equal(await page.evaluate(() => window.kaldoStatus().waiting), false, 'the batch ended too soon to be stopped');
    await typeKeys(page, 'x');   // any key: "Quit Batch (Y/N) ?"
    await typeKeys(page, 'y{Enter}');
    const report = (await downloadFromBar(page, downloads, 'BIG.HTB')).toString('latin1');
    assert.ok(report.startsWith(' | BATCH Solutions to SOMA figures from BIG.HTM'));
    const blocks = report.split('/SOMA').length - 1;
    assert.ok(blocks > 0 && blocks < big.figures, `${blocks} of ${big.figures} figures in the stopped report`);
    assert.deepEqual(page.errors, []);
  });

  test('the picture is scaled by whole device pixels, centred under the bar', async () => {
    const table = [
      [800, 600, 1, 1], [1400, 1100, 1, 2], [1400, 1100, 2, 4], [1000, 800, 1.5, 2],
      [1920, 1080, 1, 2], [1366, 768, 1.25, 2], [500, 400, 1, 0], [3840, 2160, 2, 9],
    ];
    const page = await openPage(browser, site);
    const fits = await page.evaluate((cases) => cases.map(([w, h, r]) => window.kaldoFitPicture(w, h, r)), table);
    table.forEach(([w, h, r, factor], i) => {
      const got = fits[i];
      assert.equal(got.factor, factor, `${w} x ${h} at ${r}`);
      assert.ok(got.width <= w && got.height <= h, `${w} x ${h} at ${r} does not fit`);
      if (factor) {
        assert.equal(got.width * r, 640 * factor);
        assert.equal(got.height * r, 480 * factor);
      } else {
        assert.equal(Math.round(got.width * 3), Math.round(got.height * 4));
      }
    });
    await page.setViewport({ width: 1400, height: 1100, deviceScaleFactor: 2 });
    const box = await page.$eval('#screen', (c) => {
      const r = c.getBoundingClientRect();
      const bar = document.getElementById('bar').getBoundingClientRect();
      return { x: r.x, y: r.y, w: r.width, h: r.height, barBottom: bar.bottom, style: getComputedStyle(c).imageRendering };
    });
    assert.deepEqual([box.w * 2, box.h * 2], [640 * 4, 480 * 4]);
    assert.ok(box.y >= box.barBottom, 'the bar covers the picture');
    assert.equal(box.x, (1400 - box.w) / 2);
    assert.equal(box.style, 'pixelated');
  });
});

describe('the page around the picture', () => {
  test('a title, what KALDO is and how to start, and a link to the keys, all above the picture', async () => {
    const page = await openPage(browser, site);
    const intro = await page.$eval('#intro', (e) => ({ title: e.querySelector('h1').textContent, text: e.textContent,
      href: e.querySelector('a').getAttribute('href'), bottom: e.getBoundingClientRect().bottom }));
    assert.equal(intro.title, 'KALDO');
    assert.match(intro.text, /SOMA cube/);
    assert.match(intro.text, /Enter.*then F1/s);
    const bar = await page.$eval('#bar', (e) => e.getBoundingClientRect().toJSON());
    const picture = await page.$eval('#screen', (e) => e.getBoundingClientRect().toJSON());
    assert.ok(intro.bottom <= bar.top && bar.bottom <= picture.top, 'the title or the bar covers the picture');
    // The page's title is the program's, as kaldo --version says it.
    const version = spawnSync(desktopBinary, ['--version'], { encoding: 'utf8' });
    assert.equal(await page.title(), version.stdout.trim());
    // The help page holds every key of the README's table of keys.
    const readme = fs.readFileSync(path.join(sourceDir, 'README.md'), 'utf8');
    const section = readme.slice(readme.indexOf('## Keys'), readme.indexOf('\n#', readme.indexOf('## Keys') + 3));
    const keysInReadme = [...section.matchAll(/^\| ([^|]+) \|/gm)].map((m) => m[1].trim()).filter((k) => k !== 'key');
    assert.ok(keysInReadme.length >= 15, keysInReadme.join(' '));
    await page.goto(new URL(intro.href, site.url).href);
    const keysInHelp = await page.$$eval('td kbd', (all) => all.map((k) => k.textContent));
    assert.deepEqual(keysInHelp, keysInReadme);
    assert.match(await page.title(), /KALDO/);
  });

  test('a long note wraps inside the bar, the picture moving down, and nothing goes off the edge', async () => {
    const page = await openPage(browser, site);
    await page.setViewport({ width: 800, height: 700, deviceScaleFactor: 1 });
    const long = 'Kept the ' + 'VERY'.repeat(30) + 'LONG.HTM of the folder and copied the new one as ' + 'VERY'.repeat(30) + 'LONG-2.HTM.';
    const box = await page.evaluate((text) => {
      document.getElementById('note').textContent = text;
      const inside = [...document.getElementById('bar').children].filter((e) => !e.hidden)
        .map((e) => [e.id || e.tagName, e.getBoundingClientRect().right]);
      const note = document.getElementById('note');
      return { inside, noteCut: note.scrollWidth > note.clientWidth + 1, noteHeight: note.getBoundingClientRect().height,
               barBottom: document.getElementById('bar').getBoundingClientRect().bottom };
    }, long);
    for (const [what, right] of box.inside) assert.ok(right <= 800, `${what} ends at ${right}, off the edge`);
    assert.equal(box.noteCut, false, 'the note is cut');
    assert.ok(box.noteHeight > 20, 'the note did not wrap');
    await page.waitForFunction((bottom) => document.getElementById('screen').getBoundingClientRect().top >= bottom, {}, box.barBottom);
  });

  test('where the picture goes: the largest whole factor, or filling the space sharply', async () => {
    const page = await openPage(browser, site);
    // [room width, height, device pixel ratio, mode, factor, upscale, width and height in device pixels]
    const table = [
      [1280, 850, 1, 'whole', 1, 1, 640, 480],
      [1280, 850, 1, 'fill', 0, 2, 1133.33, 850],
      [1280, 960, 1, 'fill', 2, 2, 1280, 960],
      [1920, 1000, 1, 'fill', 0, 3, 1333.33, 1000],
      [1280, 850, 2, 'fill', 0, 4, 2266.67, 1700],
      [1280, 850, 2, 'whole', 3, 1, 1920, 1440],
      [500, 400, 1, 'fill', 0, 1, 500, 375],
      [500, 400, 1, 'whole', 0, 1, 500, 375],
      [640, 480, 1, 'fill', 1, 1, 640, 480],
    ];
    const got = await page.evaluate((cases) => cases.map(([w, h, r, mode]) =>
      window.kaldoPlacePicture({ width: 640, height: 480 }, { width: w, height: h }, r, mode)), table);
    table.forEach(([w, h, r, mode, factor, upscale, dw, dh], i) => {
      const what = `${w} x ${h} at ${r}, ${mode}`;
      assert.equal(got[i].factor, factor, what);
      assert.equal(got[i].upscale, upscale, what);
      assert.ok(Math.abs(got[i].width * r - dw) < 0.01 && Math.abs(got[i].height * r - dh) < 0.01,
        `${what}: ${got[i].width * r} x ${got[i].height * r}`);
      assert.ok(got[i].width <= w + 1e-9 && got[i].height <= h + 1e-9, `${what} does not fit`);
    });
  });

  test('F11 and the bar switch to filling the space, remembered after a reload, the picture enlarged by whole pixels', async () => {
    const page = await openPage(browser, site);
    await page.setViewport({ width: 1280, height: 900, deviceScaleFactor: 1 });
    await typeKeys(page, '{Enter}{F7}');
    const whole = await canvasRgb(page);
    const shape = () => page.$eval('#screen', (c) => ({ w: c.width, h: c.height, cssW: c.getBoundingClientRect().width,
      cssH: c.getBoundingClientRect().height, smooth: getComputedStyle(c).imageRendering, room: document.getElementById('room').clientHeight,
      choice: document.getElementById('scale').value }));
    assert.deepEqual((({ w, h, cssW, cssH }) => [w, h, cssW, cssH])(await shape()), [640, 480, 640, 480]);
    await typeKeys(page, '{F11}');
    const filled = await shape();
    assert.equal(filled.choice, 'fill');
    assert.equal(filled.cssH, filled.room, 'the picture does not fill the height');
    assert.equal(filled.w, 640 * Math.ceil(filled.cssH / 480));
    assert.equal(filled.smooth, 'auto');
    // The canvas holds the picture enlarged by whole pixels: each of its pixels a square.
    const k = filled.w / 640;
    const big = await page.evaluate(() => {
      const c = document.getElementById('screen');
      return Array.from(c.getContext('2d').getImageData(0, 0, c.width, c.height).data);
    });
    let wrong = 0;
    for (let y = 0; y < 480; y += 7) for (let x = 0; x < 640; x += 5) {
      const i = ((y * k + k - 1) * 640 * k + x * k + (k - 1)) * 4, j = (y * 640 + x) * 3;
      if (big[i] !== whole[j] || big[i + 1] !== whole[j + 1] || big[i + 2] !== whole[j + 2]) ++wrong;
    }
    assert.equal(wrong, 0, 'the enlarged picture is not the picture');
    // The program still gets every key, and the choice outlives a reload.
    await page.reload();
    await waitIdle(page);
    assert.equal((await shape()).choice, 'fill');
    assert.equal((await shape()).w, filled.w);
    await page.select('#scale', 'whole');
    assert.deepEqual((({ w, cssW, choice }) => [w, cssW, choice])(await shape()), [640, 640, 'whole']);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
    await page.reload();
    await waitIdle(page);
    assert.equal((await shape()).choice, 'whole');
  });
});
