// F8 on the 3D screen in the page, in headless Chromium: the picture and the solids go into the
// page's folder and come out through the Download list, the solids byte for byte as the desktop
// program writes them; the 3MF package, whose zip library the page does not have, is not made.
// The browser's storage keeps them under their own names, and a storage too small for them says
// so in the bar while the program goes on.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  canvasRgb, copyFigures, decodePng, desktopBinary, downloadFromBar, openPage, scratchFolder, serveSite, startBrowser, typeKeys,
  waitIdle,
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

describe('exports from the 3D screen', () => {
  test('F8 writes the picture and the solids for the Download list, as the desktop does; no 3MF there', async () => {
    const keys = '{Enter}{F1}1{Enter}{F2}{Shift+F3}{F8}a';
    const desktop = scratchFolder('kaldo-desktop-');
    copyFigures(desktop);
    fs.writeFileSync(path.join(desktop, 'keys.txt'), keys + '{Shot after}');
    const run = spawnSync(desktopBinary, ['--script', 'keys.txt'], { cwd: desktop });
    assert.equal(run.status, 0, `kaldo --script failed: ${run.stderr}`);
    assert.ok(fs.existsSync(path.join(desktop, 'SFIGBASE-1-3d-pieces.3mf')), 'the desktop makes the 3MF');

    const downloads = scratchFolder('kaldo-downloads-');
    const page = await openPage(browser, site, downloads);
    await typeKeys(page, keys);
    const files = await page.evaluate(() => window.kaldoStatus().files);
    for (const name of ['SFIGBASE-1-3d.png', 'SFIGBASE-1-3d.stl', 'SFIGBASE-1-3d.obj', 'SFIGBASE-1-3d-pieces.stl'])
      assert.ok(files.includes(name), `${name} is in the page's folder`);
    assert.ok(!files.includes('SFIGBASE-1-3d-pieces.3mf'), 'no 3MF in the page');
    for (const name of ['SFIGBASE-1-3d.stl', 'SFIGBASE-1-3d.obj', 'SFIGBASE-1-3d-pieces.stl']) {
      const bytes = await downloadFromBar(page, downloads, name);
      assert.ok(bytes.equals(fs.readFileSync(path.join(desktop, name))), `${name} differs from the desktop's`);
    }
    const png = await downloadFromBar(page, downloads, 'SFIGBASE-1-3d.png');
    assert.equal(png.subarray(1, 4).toString(), 'PNG');
    await page.close();
  });

  const F8 = '{Enter}{F1}1{Enter}{F2}{Shift+F3}{F8}a';  // F8, and A (all) to its question

  // The files F8 wrote: those of the page's folder that were not there before it (the picture,
  // the solid, the OBJ, the pieces apart).
  async function exportFrom(page) {
    const before = await page.evaluate(() => window.kaldoStatus().files);
    await typeKeys(page, F8);
    const after = await page.evaluate(() => window.kaldoStatus().files);
    const exported = after.filter((name) => !before.includes(name));
    assert.equal(exported.length, 4, `F8 wrote ${exported.join(' ')}`);
    return exported;
  }

  // What the browser's storage holds of the folder (as a reload reads it), and the Download list.
  async function storedAndListed(page) {
    await page.reload();
    await waitIdle(page);
    const stored = await page.evaluate(() => window.kaldoStatus().files);
    const listed = await page.evaluate(() => {
      document.getElementById('download').dispatchEvent(new Event('focus'));
      return [...document.getElementById('download').options].slice(1).map((o) => o.value);
    });
    return { stored, listed };
  }

  test('the storage keeps each file under its own name, never a temporary one, and drops one an earlier page kept', async () => {
    const page = await openPage(browser, site);
    // A temporary file an earlier page left in the storage under its hidden name.
    await page.evaluate(() => new Promise((resolve, reject) => {
      IDBFS.getDB('/kaldo', (err, db) => {
        if (err) return reject(err);
        const transaction = db.transaction(['FILE_DATA'], 'readwrite');
        IDBFS.storeRemoteEntry(transaction.objectStore('FILE_DATA'), '/kaldo/.OLD.stl.AbC123',
          { timestamp: new Date(), mode: 0o100644, contents: new Uint8Array([1, 2, 3]) }, () => {});
        transaction.oncomplete = resolve;
        transaction.onabort = () => reject(transaction.error);
      });
    }));
    const exported = await exportFrom(page);
    const { stored, listed } = await storedAndListed(page);
    for (const name of exported) assert.ok(stored.includes(name), `${name} is not kept: ${stored.join(' ')}`);
    assert.deepEqual(stored.filter((name) => name.startsWith('.')), [], 'temporary files are kept');
    assert.deepEqual(listed, stored, 'the Download list is not the folder');
    // A second export after the reload: the storage holds the folder as it is, no more, no less.
    await typeKeys(page, F8);
    const folder = await page.evaluate(() => window.kaldoStatus().files);
    const again = await storedAndListed(page);
    assert.deepEqual(again.stored, folder);
    assert.deepEqual(again.stored.filter((name) => name.startsWith('.')), [], 'temporary files are kept');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  // The picture as the program writes it (stored deflate blocks), and as the browser's encoder
  // makes it: kept in the storage (as a reload reads it) and downloaded, the same pixels.
  test('F8 P: the picture is made small by the browser\'s encoder, kept and downloaded, the same pixels', async () => {
    const keys = '{Enter}{F1}1{Enter}{F2}{Shift+F3}{F8}p';
    const name = 'SFIGBASE-1-3d.png';
    const pictures = {};
    for (const noPngEncoder of [true, false]) {
      const downloads = scratchFolder('kaldo-downloads-');
      const page = await openPage(browser, site, downloads, { noPngEncoder });
      await typeKeys(page, keys);
      await waitIdle(page);
      const files = await page.evaluate(() => window.kaldoStatus().files);
      assert.ok(files.includes(name), `${name} is not in the page's folder: ${files.join(' ')}`);
      const downloaded = await downloadFromBar(page, downloads, name);
      await page.reload();
      await waitIdle(page);
      const stored = Buffer.from(await page.evaluate((p) => Array.from(FS.readFile(p)), '/kaldo/' + name));
      assert.ok(stored.equals(downloaded), 'the storage keeps another file than the one downloaded');
      assert.deepEqual(page.errors, []);
      await page.close();
      pictures[noPngEncoder ? 'stored' : 'encoded'] = downloaded;
    }
    const { stored, encoded } = pictures;
    // Without an encoder the file is the program's own: one zlib stream of stored blocks.
    const idat = stored.indexOf('IDAT');
    assert.equal((stored[idat + 6] >> 1) & 3, 0, 'the picture is not in stored blocks without an encoder');
    const raw = decodePng(stored), small = decodePng(encoded);
    assert.deepEqual([small.width, small.height], [raw.width, raw.height]);
    assert.ok(small.rgb.equals(raw.rgb), 'the encoded picture has other pixels');
    assert.ok(encoded.length * 4 < stored.length, `${encoded.length} bytes encoded against ${stored.length} stored`);
  });

  test('a storage too small for the picture: F8 comes back, the bar names what was not kept, the rest is kept', async () => {
    // A browser that cannot make the picture small keeps it as the program wrote it.
    const page = await openPage(browser, site, null, { quota: 3 * 1024 * 1024, noPngEncoder: true });
    const exported = await exportFrom(page);  // waits until the program takes keys again
    const picture = exported.find((name) => name.endsWith('.png'));
    const note = await page.$eval('#note', (e) => e.textContent);
    assert.equal(note, `Could not keep ${picture} in this browser: its storage is full. Until the page closes, Download… saves it.`);
    // The program goes on: Esc leaves the 3D screen, F7 loads the next figure.
    const before = await canvasRgb(page);
    await typeKeys(page, '{Esc}{F7}');
    assert.ok(!before.equals(await canvasRgb(page)), 'the keys after F8 did nothing');
    const files = await page.evaluate(() => window.kaldoStatus().files);
    for (const name of exported) assert.ok(files.includes(name), `${name} is not in the page's folder`);
    const { stored } = await storedAndListed(page);
    assert.deepEqual(exported.filter((name) => stored.includes(name)), exported.filter((name) => name !== picture));
    assert.deepEqual(stored.filter((name) => name.startsWith('.')), [], 'temporary files are kept');
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});
