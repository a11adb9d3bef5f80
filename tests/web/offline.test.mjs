// KALDO's page installed and offline: the manifest and icons a browser installs it by, the
// service worker that keeps its files, the page started with the network off, and a new build
// taking the place of the old one.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  canvasRgb, copyFigures, decodePng, openPage, pictureDifference, runDesktop, scratchFolder, serveSite, siteDir,
  sourceDir, startBrowser, typeKeys, waitIdle,
} from './support.mjs';

let browser;
before(async () => { browser = await startBrowser(); });
after(async () => { await browser?.close(); });

// Until the page's service worker is active, controls the page and its cache holds every file
// it names; returns the cache's name and the files kept (their paths on the site).
async function cacheFilled(page) {
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 30000 });
  return page.evaluate(async () => {
    const registration = await navigator.serviceWorker.ready;
    const worker = await (await fetch(registration.active.scriptURL)).text();
    const name = JSON.parse(/const CACHE = (".*?");/.exec(worker)[1]);
    const files = JSON.parse(/const FILES = (\[.*?\]);/.exec(worker)[1]);
    const cache = await caches.open(name);
    // The worker fills the cache before it becomes active: every file is there by now.
    const kept = (await cache.keys()).map((r) => new URL(r.url).pathname);
    const wanted = files.map((f) => new URL(f, location.href).pathname);
    return { name, kept: kept.sort(), wanted: wanted.sort(), caches: await caches.keys() };
  });
}

// A copy of the built site to change as a new build would.
function siteCopy() {
  const folder = scratchFolder('kaldo-site-');
  for (const name of fs.readdirSync(siteDir)) fs.copyFileSync(path.join(siteDir, name), path.join(folder, name));
  return folder;
}

// The service worker of `folder` written anew, as the build writes it.
function writeWorker(folder) {
  const run = spawnSync('python3', [path.join(sourceDir, 'tools/make_web_worker.py'),
    path.join(sourceDir, 'platform/web/service-worker.js'), folder, '1.0.0'], { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  return JSON.parse(/const CACHE = (".*?");/.exec(fs.readFileSync(path.join(folder, 'service-worker.js'), 'utf8'))[1]);
}

describe('installing the page', () => {
  let site;
  before(async () => { site = await serveSite(); });
  after(() => site?.close());

  test('the manifest names the page, its start, its colours and icons, and the browser finds it installable', async () => {
    // In the browser's own profile: a page of a private window is never installable.
    const page = await browser.defaultBrowserContext().newPage();
    page.errors = [];
    page.on('pageerror', (e) => page.errors.push(e.message));
    await page.goto(site.url);
    await waitIdle(page);
    await cacheFilled(page);
    const session = await page.createCDPSession();
    const { errors, data } = await session.send('Page.getAppManifest');
    assert.deepEqual(errors, []);
    const manifest = JSON.parse(data);
    assert.equal(manifest.short_name, 'KALDO');
    assert.match(manifest.name, /^KALDO V\d/);
    assert.equal(manifest.display, 'standalone');
    assert.equal(new URL(manifest.start_url, site.url).href, site.url);
    assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/);
    // Each icon is a PNG of the size it claims, with the drawing on it (not an empty square).
    assert.ok(manifest.icons.some((i) => i.sizes === '192x192') && manifest.icons.some((i) => i.sizes === '512x512'));
    for (const icon of manifest.icons) {
      const png = decodePng(fs.readFileSync(path.join(siteDir, icon.src)));
      assert.equal(`${png.width}x${png.height}`, icon.sizes, icon.src);
      assert.ok(png.rgb.some((v) => v !== 0), `${icon.src} is empty`);
    }
    const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    assert.equal(await page.evaluate(() => document.querySelector('meta[name=theme-color]').content), manifest.theme_color);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});

describe('offline', () => {
  let site;
  before(async () => { site = await serveSite(); });
  after(() => site?.close());

  test('once opened, the page starts with the network off: the stored files, the bundled library, a figure, the help page', async () => {
    const page = await openPage(browser, site);
    const cache = await cacheFilled(page);
    assert.match(cache.name, /^kaldo-1\.0\.0-[0-9a-f]{16}$/);
    assert.deepEqual(cache.kept, cache.wanted);
    for (const file of ['/', '/index.html', '/help.html', '/kaldo.js', '/kaldo.wasm', '/kaldo.data', '/kaldo.webmanifest'])
      assert.ok(cache.kept.includes(file), `${file} is not kept`);
    // A figure of the user's own, saved before the network goes.
    await typeKeys(page, '{Enter}{F7}{F2}{F9}MINE{Enter}{Enter}');
    await waitIdle(page);

    site.down = true;
    await page.setOfflineMode(true);
    await page.reload();
    await waitIdle(page);
    assert.equal(await page.evaluate(() => navigator.onLine), false);
    const status = await page.evaluate(() => window.kaldoStatus());
    assert.equal(status.storage, 'browser');
    for (const name of ['SFIGBASE.HTM', 'NOSOL.HTM', 'MINE.HTM']) assert.ok(status.files.includes(name), `${name} is not there`);
    // The default library opened and its first figure loaded, as the desktop shows them.
    const keys = '{Enter}{F1}1{Enter}';
    await typeKeys(page, keys);
    const desktop = scratchFolder('kaldo-desktop-');
    copyFigures(desktop);
    assert.equal(pictureDifference(await canvasRgb(page), runDesktop(desktop, keys)), '', 'offline: Enter F1 1 Enter');

    const help = await page.browserContext().newPage();
    await help.setOfflineMode(true);
    const response = await help.goto(new URL('help.html', site.url).href);
    assert.equal(response.status(), 200);
    assert.equal(await help.$eval('h1', (e) => e.textContent), 'KALDO: the keys');
    assert.match(await help.$eval('body', (e) => e.textContent), /offline/);
    assert.deepEqual(page.errors, []);
    await help.close();
    await page.close();
    site.down = false;
  });
});

describe('updating', () => {
  test('a new build\'s worker fills a cache of its own; the page goes on with its build, then takes the new one, and the old cache is gone', async () => {
    const folder = siteCopy();
    const site = await serveSite(folder);
    try {
      const page = await openPage(browser, site);
      const first = await cacheFilled(page);
      assert.deepEqual(first.caches, [first.name]);
      assert.equal(await page.$eval('#update', (e) => e.hidden), true, 'an update is offered with nothing to update');

      // The new build: another help page, so another worker with another cache.
      fs.appendFileSync(path.join(folder, 'help.html'), '<!-- kaldo-build-2 -->\n');
      const second = writeWorker(folder);
      assert.notEqual(second, first.name);
      assert.equal(writeWorker(folder), second, 'the same files give the same cache name');
      await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
      await page.waitForFunction(async () => {
        const r = await navigator.serviceWorker.getRegistration();
        return r.waiting !== null;
      }, { timeout: 30000 });
      await page.waitForSelector('#update:not([hidden])');
      // Both caches while the new worker waits; the page keeps its own build, a reload too.
      assert.deepEqual((await page.evaluate(() => caches.keys())).sort(), [first.name, second].sort());
      await page.reload();
      await waitIdle(page);
      const oldHelp = await page.evaluate(async () => (await fetch('help.html')).text());
      assert.ok(!oldHelp.includes('kaldo-build-2'), 'the waiting build served a file of the page');
      await typeKeys(page, '{Enter}{F7}');
      assert.deepEqual(page.errors, []);

      // Taken: the page restarts on the new build and the old cache is deleted.
      await page.waitForSelector('#update:not([hidden])');
      await Promise.all([page.waitForNavigation(), page.click('#update')]);
      await waitIdle(page);
      await page.waitForFunction(async () => (await caches.keys()).length === 1, { timeout: 30000 });
      assert.deepEqual(await page.evaluate(() => caches.keys()), [second]);
      site.down = true;
      const newHelp = await page.evaluate(async () => (await fetch('help.html')).text());
      assert.ok(newHelp.includes('kaldo-build-2'), 'the new build is not the one kept');
      assert.equal(await page.$eval('#update', (e) => e.hidden), true);
      assert.deepEqual(page.errors, []);
      await page.close();
    } finally {
      site.close();
    }
  });

  test('where service workers are unavailable the page starts as it always did', async () => {
    const site = await serveSite();
    try {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.evaluateOnNewDocument(() => {
        Object.defineProperty(Navigator.prototype, 'serviceWorker', { get: () => undefined });
      });
      const errors = [];
      page.on('pageerror', (e) => errors.push(e.message));
      await page.goto(site.url);
      await waitIdle(page);
      await typeKeys(page, '{Enter}{F1}1{Enter}');
      assert.equal(await page.evaluate(() => window.kaldoOffline.registered), false);
      assert.deepEqual(errors, []);
      await context.close();
    } finally {
      site.close();
    }
  });
});
