// The web page's numbers for the README (not a test): its size as a server sends it compressed,
// the time to its first picture on a loopback server, the solver's speed in the page against
// the desktop build on the same figures, the pictures a second during a long batch, and what an
// idle page costs. Needs build-web/site and build/kaldo.
//   node tests/web/measure.mjs
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import {
  copyFigures, desktopBinary, repeatedLibrary as repeated, openPage, scratchFolder, serveSite, siteDir, sourceDir, startBrowser, typeKeys, waitIdle,
} from './support.mjs';

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const kib = (n) => `${(n / 1024).toFixed(1)} KiB`;

function sizes() {
  let raw = 0, gzip = 0, brotli = 0;
  const rows = [];
  for (const name of ['index.html', 'kaldo.js', 'kaldo.wasm', 'kaldo.data']) {
    const bytes = fs.readFileSync(path.join(siteDir, name));
    const g = zlib.gzipSync(bytes, { level: 9 }).length;
    const b = zlib.brotliCompressSync(bytes, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
    rows.push(`${name}: ${kib(bytes.length)}, gzip -9 ${kib(g)}, brotli ${kib(b)}`);
    raw += bytes.length; gzip += g; brotli += b;
  }
  rows.push(`all: ${kib(raw)}, gzip -9 ${kib(gzip)}, brotli ${kib(brotli)}`);
  return rows;
}

// The best of `runs` runs of the desktop program: its whole time, and the time its summary
// line gives (for --batch).
function nativeSeconds(folder, args, runs = 5) {
  const times = [], told = [];
  for (let i = 0; i < runs; ++i) {
    const start = process.hrtime.bigint();
    const run = spawnSync(desktopBinary, args, { cwd: folder });
    if (run.status !== 0) throw new Error(String(run.stderr));
    times.push(Number(process.hrtime.bigint() - start) / 1e9);
    const found = /is ready: .* ([\d.]+) s$/m.exec(String(run.stderr));
    if (found) told.push(Number(found[1]));
  }
  return { whole: Math.min(...times), told: told.length ? Math.min(...told) : NaN };
}

const site = await serveSite();
const browser = await startBrowser();
try {
  console.log('== size as sent compressed');
  for (const row of sizes()) console.log(row);

  console.log('== time to the first picture (loopback, fresh storage, 7 loads)');
  const firsts = [];
  for (let i = 0; i < 7; ++i) {
    const page = await openPage(browser, site);
    firsts.push(await page.evaluate(() => window.kaldoStatus().firstPictureMs));
    await page.browserContext().close();
  }
  console.log(`median ${median(firsts).toFixed(0)} ms (from ${Math.min(...firsts).toFixed(0)} to ${Math.max(...firsts).toFixed(0)} ms)`);

  const libraries = { BIGNOSOL: repeated('NOSOL.HTM', 500), BIGBASE: repeated('SFIGBASE.HTM', 50) };
  const desktop = scratchFolder('kaldo-measure-');
  copyFigures(desktop);
  const upload = scratchFolder('kaldo-measure-upload-');
  for (const [name, lib] of Object.entries(libraries)) {
    fs.writeFileSync(path.join(desktop, `${name}.HTM`), lib.text, 'latin1');
    fs.writeFileSync(path.join(upload, `${name}.HTM`), lib.text, 'latin1');
  }

  console.log('== the solver: kaldo --batch NAME, native against the page (index.html?batch=NAME)');
  for (const [name, lib] of Object.entries(libraries)) {
    const native = nativeSeconds(desktop, ['--batch', name]);
    const inPage = [];
    for (let i = 0; i < 3; ++i) {
      const page = await openPage(browser, site);
      await (await page.$('#file')).uploadFile(path.join(upload, `${name}.HTM`));
      await page.waitForFunction((n) => window.kaldoStatus().files.includes(`${n}.HTM`), {}, name);
      await waitIdle(page);
      const done = new Promise((resolve) => page.on('console', (m) => {
        const found = /is ready: .* ([\d.]+) s$/.exec(m.text());
        if (found) resolve(Number(found[1]));
      }));
      await page.goto(`${site.url}?batch=${name}`);
      inPage.push(await done);
      await page.browserContext().close();
    }
    const best = Math.min(...inPage);
    console.log(`${name} (${lib.figures} figures): native ${native.told.toFixed(2)} s (whole process ${native.whole.toFixed(3)} s), page ${best.toFixed(2)} s, ratio ${(best / native.told).toFixed(2)}`);
  }

  console.log('== F6 through the screen on BIGBASE: native headless against the page');
  const keys = '{Enter}{F6}BIGBASE{Enter}';
  fs.writeFileSync(path.join(desktop, 'keys.txt'), keys);
  fs.writeFileSync(path.join(desktop, 'start.txt'), '{Enter}');
  const nativeF6 = nativeSeconds(desktop, ['--script', 'keys.txt']).whole - nativeSeconds(desktop, ['--script', 'start.txt']).whole;
  const page = await openPage(browser, site);
  await (await page.$('#file')).uploadFile(path.join(upload, 'BIGBASE.HTM'));
  await page.waitForFunction(() => window.kaldoStatus().files.includes('BIGBASE.HTM'));
  await typeKeys(page, '{Enter}{F6}BIGBASE');
  await page.evaluate(() => {
    window.kaldoFrames = 0;
    window.kaldoCounting = true;
    const count = () => { window.kaldoFrames += 1; if (window.kaldoCounting) requestAnimationFrame(count); };
    requestAnimationFrame(count);
  });
  const before = await page.evaluate(() => ({ s: window.kaldoStatus(), t: performance.now(), f: window.kaldoFrames }));
  await page.keyboard.press('Enter');
  await waitIdle(page, 600000);
  const after = await page.evaluate(() => ({ s: window.kaldoStatus(), t: performance.now(), f: window.kaldoFrames }));
  const seconds = (after.t - before.t) / 1000;
  console.log(`native ${nativeF6.toFixed(3)} s, page ${seconds.toFixed(2)} s, ratio ${(seconds / nativeF6).toFixed(2)}`);
  console.log(`pictures during it: ${((after.s.presents - before.s.presents) / seconds).toFixed(1)} a second; frames the browser drew: ${((after.f - before.f) / seconds).toFixed(1)} a second`);

  console.log('== an idle page waiting for a key (10 s)');
  await page.evaluate(() => { window.kaldoCounting = false; });
  const session = await page.createCDPSession();
  await session.send('Performance.enable');
  const metric = async () => Object.fromEntries((await session.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const m0 = await metric();
  await new Promise((r) => setTimeout(r, 10000));
  const m1 = await metric();
  console.log(`main thread busy ${((m1.TaskDuration - m0.TaskDuration) / 10 * 100).toFixed(2)} % of a core, script ${((m1.ScriptDuration - m0.ScriptDuration) / 10 * 100).toFixed(3)} %`);
} finally {
  await browser.close();
  site.close();
}
