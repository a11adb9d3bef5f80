// What the page's tests share: a loopback server for the built site, headless Chromium, typing
// keys the way key scripts name them, the desktop program run on the same keys, PNG reading.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

const here = path.dirname(new URL(import.meta.url).pathname);
export const sourceDir = path.resolve(here, '../..');
export const siteDir = path.resolve(process.env.KALDO_SITE || path.join(sourceDir, 'build-web/site'));
export const desktopBinary = path.resolve(process.env.KALDO_BINARY || path.join(sourceDir, 'build/kaldo'));

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.webmanifest': 'application/manifest+json',
};

// Serves the site folder (or `folder`) on 127.0.0.1 at a free port. `down`: while true, every
// request fails as with the network off.
export async function serveSite(folder = siteDir) {
  const state = { down: false };
  const server = http.createServer((req, res) => {
    if (state.down) { req.socket.destroy(); return; }
    let name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(folder, path.normalize(name));
    if (!file.startsWith(folder)) { res.writeHead(403); res.end(); return; }
    fs.readFile(file, (err, bytes) => {
      if (err) { res.writeHead(404); res.end(); return; }
      res.writeHead(200, { 'content-type': types[path.extname(file)] || 'application/octet-stream' });
      res.end(bytes);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    set down(value) { state.down = value; if (value) server.closeAllConnections(); },
    close: () => server.close(),
  };
}

// Chromium from KALDO_CHROMIUM, else the first chromium on PATH.
export function findChromium() {
  if (process.env.KALDO_CHROMIUM) return process.env.KALDO_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      try { fs.accessSync(candidate, fs.constants.X_OK); return candidate; } catch { /* next */ }
    }
  }
  throw new Error('no chromium found on PATH; set KALDO_CHROMIUM to its path');
}

export function scratchFolder(prefix) {
  return fs.mkdtempSync(path.join(os.tmpdir(), prefix));
}

export async function startBrowser() {
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${scratchFolder('kaldo-chromium-')}`,
  ];
  // Chromium will not start as root inside its sandbox; users are not root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: findChromium(), args, headless: true });
}

// A page of its own (fresh storage), downloads going to `downloads`; `quota`: the bytes the
// browser's storage takes at most for the page (as a small disk or a full profile would);
// `noPngEncoder`: a browser that cannot encode PNG pictures.
export async function openPage(browser, site, downloads, { blockStorage = false, quota = null, noPngEncoder = false } = {}) {
  const context = await browser.createBrowserContext(
    downloads ? { downloadBehavior: { policy: 'allow', downloadPath: downloads } } : {});
  const page = await context.newPage();
  await page.setViewport({ width: 1400, height: 1100, deviceScaleFactor: 1 });
  if (quota !== null) {
    // Kept attached: the override lasts as long as the session.
    page.quotaSession = await page.createCDPSession();
    await page.quotaSession.send('Storage.overrideQuotaForOrigin', { origin: new URL(site.url).origin, quotaSize: quota });
  }
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  if (blockStorage) {
    await page.evaluateOnNewDocument(() => {
      IDBFactory.prototype.open = function () { throw new DOMException('blocked', 'SecurityError'); };
    });
  }
  if (noPngEncoder) {
    await page.evaluateOnNewDocument(() => {
      OffscreenCanvas.prototype.convertToBlob = function () { return Promise.reject(new DOMException('no', 'NotSupportedError')); };
    });
  }
  await page.goto(site.url);
  await waitIdle(page);
  return page;
}

// Until the program waits for a key with none left to take and the files are saved.
export async function waitIdle(page, timeout = 60000) {
  await page.waitForFunction(() => {
    const s = window.kaldoStatus && window.kaldoStatus();
    return s && (s.ended || (s.waiting && s.queued === 0)) && !s.syncing && s.storage !== 'loading';
  }, { timeout, polling: 20 });
}

const keyNames = {
  Enter: 'Enter', Esc: 'Escape', Backspace: 'Backspace', Tab: 'Tab', Home: 'Home', End: 'End',
  Up: 'ArrowUp', Down: 'ArrowDown', Left: 'ArrowLeft', Right: 'ArrowRight', PgUp: 'PageUp',
  PgDn: 'PageDown', Ins: 'Insert', Del: 'Delete', F11: 'F11',
};
for (let i = 1; i <= 10; ++i) keyNames[`F${i}`] = `F${i}`;

// Types keys written as in a key script ("{Enter}{F7}ab{Shift+F1}{Ctrl+Z}"), each a real key
// event on the focused canvas, and each when the program waits for it, as a key script types
// (keys typed while the program works may be discarded by it, as on the desktop).
export async function typeKeys(page, script) {
  for (const [, name, text] of script.matchAll(/\{([^}]+)\}|([^{]+)/g)) {
    if (name) {
      // {Shift+F1}, {Ctrl+Z}, {Ctrl+Shift+Z}: the modifiers held around the key.
      const parts = name.split('+');
      const last = parts.pop();
      const mods = parts.map((m) => ({ Ctrl: 'Control', Shift: 'Shift' })[m]);
      const key = keyNames[last] || (parts.length && last.length === 1 ? last.toLowerCase() : null);
      if (!key || mods.includes(undefined)) throw new Error(`unknown key {${name}}`);
      for (const m of mods) await page.keyboard.down(m);
      await page.keyboard.press(key);
      for (const m of mods.reverse()) await page.keyboard.up(m);
      await waitIdle(page);
      continue;
    }
    for (const ch of text) {
      if (ch.charCodeAt(0) < 128) {
        await page.keyboard.press(ch);
        await waitIdle(page);
        continue;
      }
      // A character of another keyboard layout: the key event that layout sends for it.
      const session = await page.createCDPSession();
      await session.send('Input.dispatchKeyEvent', { type: 'keyDown', key: ch, text: ch, unmodifiedText: ch });
      await session.send('Input.dispatchKeyEvent', { type: 'keyUp', key: ch });
      await session.detach();
      await waitIdle(page);
    }
  }
}

// The canvas as RGB bytes, 640 x 480 (where the page fills the space, the canvas holds the
// picture enlarged by a whole factor: each of its squares read once).
export async function canvasRgb(page) {
  const rgba = await page.evaluate(() => {
    const c = document.getElementById('screen');
    const k = c.width / 640;
    const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let s = '';
    for (let y = 0; y < 480; ++y) {
      for (let x = 0; x < 640; ++x) {
        const i = (y * k * c.width + x * k) * 4;
        s += String.fromCharCode(data[i], data[i + 1], data[i + 2]);
      }
    }
    return btoa(s);
  });
  return Buffer.from(rgba, 'base64');
}

// The desktop program, headless, on `keys` in `folder`; returns the final picture as RGB bytes.
export function runDesktop(folder, keys) {
  fs.writeFileSync(path.join(folder, 'keys.txt'), keys);
  const shot = path.join(folder, 'shot.png');
  const run = spawnSync(desktopBinary, ['--script', 'keys.txt', '--screenshot', shot], { cwd: folder });
  if (run.status !== 0) throw new Error(`kaldo --script failed: ${run.stderr}`);
  return decodePng(fs.readFileSync(shot)).rgb;
}

// The figures of a bundled library, `times` over, numbered anew.
export function repeatedLibrary(name, times) {
  const text = fs.readFileSync(path.join(sourceDir, 'figures', name), 'latin1');
  const body = text.slice(text.search(/^\/SOMA\d/m), text.search(/^\/SOMAEND/m));
  let out = `${name} ${times} times over\r\n`, n = 0;
  for (let i = 0; i < times; ++i) out += body.replace(/^\/SOMA\d+/gm, () => `/SOMA${++n}`);
  return { text: out + '/SOMAEND\r\n', figures: n };
}

export function copyFigures(folder) {
  for (const name of ['SFIGBASE.HTM', 'NOSOL.HTM'])
    fs.copyFileSync(path.join(sourceDir, 'figures', name), path.join(folder, name));
}

// Until a download named `name` is complete in `folder`.
export async function downloaded(folder, name, timeout = 20000) {
  const file = path.join(folder, name);
  for (const start = Date.now(); Date.now() - start < timeout;) {
    if (fs.existsSync(file) && !fs.existsSync(file + '.crdownload')) return fs.readFileSync(file);
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`${name} was not downloaded`);
}

export async function downloadFromBar(page, folder, name) {
  await page.focus('#download');
  await page.select('#download', name);
  return downloaded(folder, name);
}

// An 8-bit, non-interlaced PNG (palette, RGB or RGBA) to RGB bytes.
export function decodePng(bytes) {
  let pos = 8, width = 0, height = 0, channels = 0, palette = null;
  const idat = [];
  while (pos < bytes.length) {
    const length = bytes.readUInt32BE(pos);
    const type = bytes.toString('latin1', pos + 4, pos + 8);
    const data = bytes.subarray(pos + 8, pos + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[12] !== 0 || ![2, 3, 6].includes(data[9])) throw new Error('unsupported PNG');
      channels = { 2: 3, 3: 1, 6: 4 }[data[9]];
    } else if (type === 'PLTE') {
      palette = Buffer.from(data);
    } else if (type === 'IDAT') {
      idat.push(data);
    }
    pos += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const out = Buffer.alloc(width * height * 3);
  let prev = Buffer.alloc(stride), line = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? line[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      let v = src[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = v & 255;
    }
    for (let x = 0; x < width; ++x)
      for (let k = 0; k < 3; ++k)
        out[(y * width + x) * 3 + k] = palette ? palette[line[x] * 3 + k] : line[x * channels + k];
    [prev, line] = [line, prev];
  }
  return { width, height, rgb: out };
}

function writePpm(file, rgb) {
  fs.writeFileSync(file, Buffer.concat([Buffer.from('P6 640 480 255\n'), rgb]));
}

// How two pictures differ, for a failure message: the count of differing pixels and the first,
// and where both pictures were written for a look.
export function pictureDifference(a, b) {
  const text = differenceText(a, b);
  if (!text) return '';
  const folder = scratchFolder('kaldo-pictures-');
  writePpm(path.join(folder, 'page.ppm'), a);
  writePpm(path.join(folder, 'desktop.ppm'), b);
  return `${text} (both in ${folder})`;
}

function differenceText(a, b) {
  let count = 0, first = -1;
  for (let i = 0; i < Math.min(a.length, b.length); i += 3) {
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) {
      if (first < 0) first = i / 3;
      ++count;
    }
  }
  if (a.length !== b.length) return `sizes ${a.length} and ${b.length}`;
  return count ? `${count} pixels differ, the first at column ${first % 640}, row ${Math.floor(first / 640)}` : '';
}
