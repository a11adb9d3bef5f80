// F8 on the 3D screen in the page, in headless Chromium: the picture and the solids go into the
// page's folder and come out through the Download list, the solids byte for byte as the desktop
// program writes them; the 3MF package, whose zip library the page does not have, is not made.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  copyFigures, desktopBinary, downloadFromBar, openPage, scratchFolder, serveSite, startBrowser, typeKeys,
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
});
