// The 3D screen in the page, in headless Chromium, held against the desktop program's headless
// run at the same size: the true-colour picture at the room's own device pixels, turned by the
// mouse, the wheel, one finger and zoomed by two, and Esc giving back the 16-colour picture.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  canvasRgb, copyFigures, decodePng, desktopBinary, openPage, scratchFolder, serveSite, startBrowser,
  typeKeys, waitIdle,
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

// The desktop's true-colour picture (1280 x 720, the headless size) after `keys`, as RGB bytes.
function desktopLook(keys) {
  const folder = scratchFolder('kaldo-desktop-');
  copyFigures(folder);
  fs.writeFileSync(path.join(folder, 'keys.txt'), keys + '{Shot look}');
  const run = spawnSync(desktopBinary, ['--script', 'keys.txt'], { cwd: folder });
  if (run.status !== 0) throw new Error(`kaldo --script failed: ${run.stderr}`);
  const png = decodePng(fs.readFileSync(path.join(folder, 'look.png')));
  assert.deepEqual([png.width, png.height], [1280, 720]);
  return png.rgb;
}

// The page's picture and the desktop's may differ by the last bit of a sine here and there (the
// page's maths library is not the desktop's): pixels apart by more than a shade must be rare.
function nearlySame(web, native, what) {
  assert.equal(web.length, native.length, `${what}: sizes differ`);
  let apart = 0;
  for (let i = 0; i < web.length; i += 3)
    if (Math.abs(web[i] - native[i]) > 8 || Math.abs(web[i + 1] - native[i + 1]) > 8 || Math.abs(web[i + 2] - native[i + 2]) > 8)
      ++apart;
  assert.ok(apart < web.length / 3 / 500, `${what}: ${apart} pixels differ from the desktop's`);
}

function differs(a, b) {
  return a.length !== b.length || !a.equals(b);
}

// Every pixel of the canvas as it stands, as RGB bytes.
async function canvasPixels(page) {
  const rgba = await page.evaluate(() => {
    const c = document.getElementById('screen');
    const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let s = '';
    for (let i = 0; i < data.length; i += 4) s += String.fromCharCode(data[i], data[i + 1], data[i + 2]);
    return btoa(s);
  });
  return Buffer.from(rgba, 'base64');
}

async function canvasSize(page) {
  return page.$eval('#screen', (c) => [c.width, c.height]);
}

// Until the program has drawn its picture at width x height device pixels (after the window or
// the bar changed), and waits again.
async function pictureAt(page, width, height) {
  await page.waitForFunction((w, h) => {
    const c = document.getElementById('screen');
    return c.width === w && c.height === h;
  }, { timeout: 20000, polling: 20 }, width, height);
  await waitIdle(page);
}

// One gesture: the fingers' places at its start, after one move, and then lifted.
async function gesture(page, from, to) {
  const session = await page.createCDPSession();
  const points = (places) => places.map(([x, y], id) => ({ x, y, id }));
  await session.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: points(from) });
  await session.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: points(to) });
  await session.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await session.detach();
  await waitIdle(page);
}

describe('the 3D screen', () => {
  test('true colour at the room\'s size, turned by mouse, wheel and touch as the desktop turns it; Esc gives the old picture back', async () => {
    const page = await openPage(browser, site);
    await page.setViewport({ width: 1280, height: 900, deviceScaleFactor: 1 });
    const start = '{Enter}{F1}1{Enter}{F2}';
    await typeKeys(page, start);
    const old = await canvasRgb(page);
    const oldSize = await canvasSize(page);

    // The window made as tall as the title and the bar (with the 3D screen's keys) and 720.
    await typeKeys(page, '{Shift+F3}');
    const around = await page.evaluate(() => window.innerHeight - document.getElementById('room').clientHeight);
    await page.setViewport({ width: 1280, height: 720 + around, deviceScaleFactor: 1 });
    await pictureAt(page, 1280, 720);
    let keys = start + '{Shift+F3}';
    nearlySame(await canvasPixels(page), desktopLook(keys), 'Shift+F3');

    const box = await page.$eval('#screen', (c) => { const r = c.getBoundingClientRect(); return { x: r.x, y: r.y }; });
    const cx = box.x + 700, cy = box.y + 360;
    // The mouse: a drag across, then the wheel one step toward the user.
    await page.mouse.move(cx, cy);
    await page.mouse.down();
    await page.mouse.move(cx + 90, cy - 30, { steps: 1 });
    await page.mouse.up();
    await waitIdle(page);
    keys += '{Drag 90 -30}';
    nearlySame(await canvasPixels(page), desktopLook(keys), 'a mouse drag');
    await page.mouse.wheel({ deltaY: 120 });
    await waitIdle(page);
    keys += '{Wheel 1}';
    nearlySame(await canvasPixels(page), desktopLook(keys), 'the wheel');

    // One finger turns, two fingers moved apart zoom in.
    await gesture(page, [[cx, cy]], [[cx, cy + 60]]);
    keys += '{Drag 0 60}';
    nearlySame(await canvasPixels(page), desktopLook(keys), 'one finger');
    const beforePinch = await canvasPixels(page);
    await gesture(page, [[cx - 50, cy], [cx + 50, cy]], [[cx - 100, cy], [cx + 100, cy]]);
    assert.ok(differs(await canvasPixels(page), beforePinch), 'two fingers moved apart did not zoom');
    nearlySame(await canvasPixels(page), desktopLook(keys + '{Pinch 1500}{Pinch 1333}'), 'two fingers');

    // Keys as on the desktop, then Esc: the 16-colour picture exactly as it was.
    await typeKeys(page, 'e');
    nearlySame(await canvasPixels(page), desktopLook(keys + '{Pinch 1500}{Pinch 1333}e'), 'E');
    await typeKeys(page, '{Esc}');
    assert.deepEqual(await canvasSize(page), oldSize);
    assert.ok(!differs(await canvasRgb(page), old), 'Esc did not give back the old picture');
    // Off the 3D screen the pointer does nothing.
    await page.mouse.move(cx, cy);
    await page.mouse.down();
    await page.mouse.move(cx + 50, cy, { steps: 1 });
    await page.mouse.up();
    await page.mouse.wheel({ deltaY: 120 });
    await waitIdle(page);
    assert.ok(!differs(await canvasRgb(page), old), 'the pointer changed an old screen');
    assert.deepEqual(page.errors, []);
  });

  test('at every window size the picture fills the room under the bar and no more, and the bar stays clickable', async () => {
    const page = await openPage(browser, site);
    await typeKeys(page, '{Enter}{F1}1{Enter}{F2}{Shift+F3}');
    // [width, height, device pixel ratio]: laptops, a full HD screen, a small window, a phone
    // upright and on its side, a tablet.
    const sizes = [[1366, 768, 1], [1280, 720, 1], [800, 600, 1], [1920, 1080, 1], [390, 844, 3], [844, 390, 3], [1024, 1366, 2]];
    for (const [width, height, ratio] of sizes) {
      const what = `${width} x ${height} at ${ratio}`;
      await page.setViewport({ width, height, deviceScaleFactor: ratio });
      const room = await page.evaluate(() => {
        const r = document.getElementById('room');
        return { width: r.clientWidth, height: r.clientHeight };
      });
      await pictureAt(page, Math.floor(room.width * ratio), Math.floor(room.height * ratio));
      const got = await page.evaluate(() => {
        const box = (id) => document.getElementById(id).getBoundingClientRect().toJSON();
        // What a click at the middle of a control of the bar reaches.
        const reaches = (id) => {
          const b = box(id);
          return document.elementFromPoint(b.x + b.width / 2, b.y + b.height / 2)?.id;
        };
        const hint = document.getElementById('hint');
        return {
          canvas: box('screen'), room: box('room'), bar: box('bar'),
          clicks: ['open', 'download', 'scale'].map((id) => [id, reaches(id)]),
          hintCut: hint.scrollWidth > hint.clientWidth + 1, hint: box('hint'),
        };
      });
      const { canvas, bar } = got;
      assert.ok(canvas.top >= bar.bottom - 0.5, `${what}: the picture (top ${canvas.top}) covers the bar (bottom ${bar.bottom})`);
      assert.ok(canvas.bottom <= height + 0.5 && canvas.right <= width + 0.5 && canvas.left >= -0.5,
        `${what}: the picture (${JSON.stringify(canvas)}) runs past the window`);
      assert.ok(Math.abs(canvas.height - got.room.height) < 1 && Math.abs(canvas.width - got.room.width) < 1,
        `${what}: the picture ${canvas.width} x ${canvas.height} is not its room ${got.room.width} x ${got.room.height}`);
      for (const [id, reached] of got.clicks) assert.equal(reached, id, `${what}: a click on #${id} reaches ${reached}`);
      assert.ok(!got.hintCut && got.hint.right <= width + 0.5, `${what}: the keys in the bar are cut`);
    }
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('the bar names the keys of the screen shown: the newer keys on the classic screens, the 3D screen\'s own there', async () => {
    const page = await openPage(browser, site);
    const hint = () => page.$eval('#hint', (e) => e.textContent);
    const classic = await hint();
    for (const key of ['F1 figure', 'F2 solve', 'F10 library', 'Shift+F1 figure index', 'Shift+F2 all solutions',
      'Shift+F3 3D screen', 'Shift+F4 one cube away', 'Shift+F7 previous figure'])
      assert.ok(classic.includes(key), `"${key}" is not in the bar: ${classic}`);
    await typeKeys(page, '{Enter}{F1}1{Enter}{F2}{Shift+F3}');
    const look = await hint();
    // In the words of the 3D screen's own help lines.
    for (const key of ['Drag, arrows: turn', 'Wheel, PgUp PgDn: zoom', 'T F S U O: views', '1-7: show or hide a piece',
      'E: pieces apart', 'B: build step by step', 'F8: export', 'Esc: back'])
      assert.ok(look.includes(key), `"${key}" is not in the bar on the 3D screen: ${look}`);
    await typeKeys(page, '{Esc}');
    assert.equal(await hint(), classic);
    await page.close();
  });

  test('the bar names the keys of the all-solutions and why-none screens, in the words of their lines', async () => {
    let page = await openPage(browser, site);
    const hint = () => page.$eval('#hint', (e) => e.textContent);
    const menu = ['F1 figure', 'F2 solve', 'F3 colour', 'F4 text', 'F5 editor', 'F6 batch', 'F7 next', 'F8 image',
      'F9 save', 'F10 library', 'Home/End turn'];
    const main = [...menu, 'Esc quit', 'Shift+F1 figure index', 'Shift+F2 all solutions', 'Shift+F3 3D screen',
      'Shift+F4 one cube away', 'Shift+F7 previous figure'].join(' \u00b7 ');
    await typeKeys(page, '{Enter}{F1}1{Enter}');
    assert.equal(await hint(), main);
    await typeKeys(page, '{Shift+F2}');
    assert.equal(await hint(), ['PgDn next solution', 'PgUp previous', 'Home End turn', 'F4 digits',
      'F8 save the image', 'F9 save the solution', 'Esc back to the menu with this solution', 'Shift+F3 3D screen',
      'Shift+F4 one cube away'].join(' \u00b7 '));
    // The 3D screen from there has its own, and gives the screen's back.
    await typeKeys(page, '{Shift+F3}');
    assert.ok((await hint()).includes('B: build step by step'));
    await typeKeys(page, '{Esc}');
    assert.ok((await hint()).startsWith('PgDn next solution'));
    await typeKeys(page, '{Esc}');
    assert.equal(await hint(), main);
    // A figure of NOSOL: why none, the keys that go on from there, and the menu's, Esc going back.
    assert.deepEqual(page.errors, []);
    await page.close();
    page = await openPage(browser, site);
    await typeKeys(page, 'NOSOL{Enter}{F1}1{Enter}{Shift+F2}');
    assert.equal(await hint(), ['Shift+F4 the figures one cube away', 'Shift+F3 this figure on the 3D screen',
      'Esc back to the menu', ...menu, 'Shift+F1 figure index', 'Shift+F2 all solutions',
      'Shift+F7 previous figure'].join(' \u00b7 '));
    await typeKeys(page, '{Esc}');
    assert.equal(await hint(), main);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});
