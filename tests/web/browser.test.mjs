// The browser build in headless Chromium as a phone in portrait (390 x 844 at ratio 3, touch):
// it loads without console errors and draws the lobby, a finger drag pans the camera, a pinch
// zooms, progress survives a reload, and hiding the page stops the game's clock as a phone's
// focus does. The page is served from build-web/ by a static server on the loopback address.
// Run by scripts/test; LOOKABOUT_WEB_ROOT names the served folder, CHROMIUM the browser.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const root = process.env.LOOKABOUT_WEB_ROOT;
const port = 8700 + Math.floor(Math.random() * 200);
const address = `http://127.0.0.1:${port}/index.html`;
const shots = process.env.LOOKABOUT_WEB_SHOTS;
let server;
let browser;
let page;
const consoleErrors = [];

const phone = {
  viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  userAgent: 'Mozilla/5.0 (Linux; Android 14; Phone) AppleWebKit/537.36 Mobile Safari/537.36',
};

async function state() {
  return JSON.parse(await page.evaluate(() => UTF8ToString(Module._lookabout_state())));
}

async function framesPast(count) {
  const now = await page.evaluate(() => Module._lookabout_frames());
  await page.waitForFunction((n) => Module._lookabout_frames() >= n, { timeout: 30000 }, now + count);
}

async function open() {
  await page.goto(address);
  await page.waitForFunction(() => window.Module && Module.calledRun && Module._lookabout_frames() > 0,
    { timeout: 60000 });
  await framesPast(60);
}

// One finger (or two) moved in steps from the start points to the end points, CSS pixels.
async function touchPath(session, from, to, steps = 12) {
  const points = (t) => from.map((p, i) => ({
    x: p.x + (to[i].x - p.x) * t, y: p.y + (to[i].y - p.y) * t, id: i,
  }));
  await session.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: points(0) });
  for (let s = 1; s <= steps; ++s) {
    await session.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: points(s / steps) });
    await framesPast(1);
  }
  await session.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await framesPast(2);
}

before(async () => {
  server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1', '--directory', root],
    { stdio: 'ignore' });
  const args = ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--disable-gpu',
    '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', `--user-data-dir=${mkdtempSync(path.join(tmpdir(), 'lookabout-chromium-'))}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true, args });
  page = await browser.newPage();
  page.on('console', (message) => { if (message.type() === 'error') consoleErrors.push(message.text()); });
  page.on('pageerror', (error) => consoleErrors.push(String(error)));
  await page.emulate(phone);
  for (let tries = 0; tries < 50; ++tries) {
    try { await page.goto(address); break; } catch { await new Promise((r) => setTimeout(r, 100)); }
  }
  const started = Date.now();
  await open();
  console.log(`first frame drawn ${Math.round(await page.evaluate(() => Module._lookabout_first_frame_ms()))} ms after the page began; load and start ${Date.now() - started} ms in the test`);
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.kill();
});

test('the page loads without console errors and draws the lobby', async () => {
  assert.deepEqual(consoleErrors, []);
  const picture = await page.screenshot({ type: 'png' });
  if (shots) writeFileSync(path.join(shots, 'web-lobby.png'), picture);
  // Pixels of the canvas: more than a handful of distinct colours means a drawn town, not a blank.
  const colours = await page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const copy = document.createElement('canvas');
    copy.width = 90; copy.height = 160;
    const ctx = copy.getContext('2d');
    ctx.drawImage(canvas, 0, 0, 90, 160);
    const data = ctx.getImageData(0, 0, 90, 160).data;
    const seen = new Set();
    for (let i = 0; i < data.length; i += 4) seen.add((data[i] >> 4) << 8 | (data[i + 1] >> 4) << 4 | data[i + 2] >> 4);
    return seen.size;
  });
  assert.ok(colours > 20, `only ${colours} colours on the canvas`);
  const s = await state();
  assert.equal(s.applicationFocus, true);
  assert.equal(s.pickPanel, false);
});

test('a one-finger drag pans the camera and a two-finger pinch zooms', async () => {
  const session = await page.createCDPSession();
  const before = (await state())['mainCamTransform.position'];
  await touchPath(session, [{ x: 195, y: 520 }], [{ x: 120, y: 380 }]);
  const after = (await state())['mainCamTransform.position'];
  const moved = Math.hypot(after[0] - before[0], after[2] - before[2]);
  assert.ok(moved > 0.5, `the camera moved ${moved} after a drag`);

  const fovBefore = (await state())['mainCam.fieldOfView'];
  await touchPath(session, [{ x: 165, y: 500 }, { x: 225, y: 500 }], [{ x: 85, y: 500 }, { x: 305, y: 500 }]);
  const fovAfter = (await state())['mainCam.fieldOfView'];
  assert.ok(fovAfter < fovBefore, `field of view ${fovBefore} -> ${fovAfter} after spreading two fingers`);
});

test('progress survives a reload', async () => {
  const key = 'lookabout/SelectedStage';
  const stored = await page.evaluate((k) => localStorage.getItem(k), key);
  assert.match(stored, /^i:\d+$/);
  // What the game reads back on the next start is what localStorage holds, damaged or not.
  await page.evaluate(() => localStorage.setItem('lookabout/CountryCode', 'i:not a number'));
  await page.reload();
  await open();
  const s = await state();
  assert.equal(s._selectedStage, Number(stored.slice(2)));
  // The damaged entry is read as its default: the game starts and names a language.
  assert.equal(typeof s.countryCode, 'string');
});

test('hiding the page stops the clock and showing it restarts it', async () => {
  const session = await page.createCDPSession();
  await session.send('Emulation.setFocusEmulationEnabled', { enabled: true });
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  const hidden = await state();
  assert.equal(hidden.applicationFocus, false);
  const framesHidden = await page.evaluate(() => Module._lookabout_frames());
  await new Promise((r) => setTimeout(r, 300));
  assert.equal(await page.evaluate(() => Module._lookabout_frames()), framesHidden);
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => false });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'visible' });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await framesPast(5);
  assert.equal((await state()).applicationFocus, true);
});

// ---- the neighbours walk ----------------------------------------------------------------------

async function walkers() {
  return JSON.parse(await page.evaluate(() => UTF8ToString(Module._lookabout_walkers())));
}

test('over three seconds of the lobby most neighbours walk, none inside a shown prop', async () => {
  // A town a few levels on, so that its props stand in the lobby and carve the ground.
  const selected = (await state())._selectedStage;
  await page.evaluate((key) => localStorage.setItem(key, 'i:3'), `lookabout/StageLevel${selected}`);
  const fetched = [];
  const note = (request) => fetched.push(request.url());
  page.on('request', note);
  await page.reload();
  await open();
  page.off('request', note);
  // The navigation module comes from the page's own server like everything else.
  assert.ok(fetched.some((url) => url.endsWith('/recast-navigation.wasm.wasm')), 'the navigation module was not fetched');
  assert.deepEqual(fetched.filter((url) => !url.startsWith(`http://127.0.0.1:${port}/`) && !url.startsWith('data:')), []);
  assert.ok((await walkers()).carves > 0, 'no prop carves the town at level 3');
  const before = await walkers();
  assert.ok(before.agentsOnSurface > 0, `${before.agentsOnSurface} of ${before.agents} agents on the surface`);
  const start = await page.evaluate(() => performance.now());
  await page.waitForFunction((t) => performance.now() - t >= 3000, { timeout: 10000, polling: 100 }, start);
  const after = await walkers();
  const shown = after.people.filter((p, i) => p.active && before.people[i].active);
  assert.ok(shown.length > 0, 'no neighbour is out in the lobby');
  // A walker covers well over a step in three seconds; one resting may stand still.
  const moved = shown.filter((p) => {
    const was = before.people.find((q) => q.name === p.name).position;
    return Math.hypot(p.position[0] - was[0], p.position[2] - was[2]) > 0.3;
  });
  assert.ok(moved.length * 2 > shown.length, `${moved.length} of ${shown.length} neighbours moved`);
  for (const p of shown) assert.deepEqual(p.inside, [], `${p.name} stands inside ${p.inside}`);
});

test('a tap on a neighbour opens its card', async () => {
  // Looked up and tapped within the page, between two frames: the neighbours walk on while a
  // message crosses to the browser and back, and on this page a neighbour is a few pixels wide.
  const tapped = await page.evaluate(async () => {
    const [s, w] = [Module._lookabout_state(), Module._lookabout_walkers()]
      .map((text) => JSON.parse(UTF8ToString(text)));
    if (w.peopleInfoOpen) return { error: 'a card is open before the tap' };
    // Of the neighbours a tap reaches now, the one farthest from the others on the page, so a
    // passer-by cannot take the tap; one with coins waiting would take it for the coins.
    const placed = w.people.filter((p) => p.active && p.page);
    const room = (p) => Math.min(...placed.filter((q) => q !== p)
      .map((q) => Math.hypot(q.page[0] - p.page[0], q.page[1] - p.page[1])));
    const reachable = placed.filter((p) => s.peopleOnScreen.includes(p.name) && !p.balloon);
    if (reachable.length === 0) return { error: 'no neighbour on screen to tap' };
    const chosen = reachable.reduce((best, p) => (room(p) > room(best) ? p : best));
    const canvas = document.getElementById('canvas');
    const [x, y] = chosen.page;
    const finger = new Touch({ identifier: 7, target: canvas, clientX: x, clientY: y, pageX: x, pageY: y });
    const send = (type, touches) => canvas.dispatchEvent(new TouchEvent(type,
      { touches, targetTouches: touches, changedTouches: [finger], bubbles: true, cancelable: true }));
    send('touchstart', [finger]);
    await new Promise((resolve) => requestAnimationFrame(resolve));
    send('touchend', []);
    return { name: chosen.name, at: chosen.page };
  });
  assert.equal(tapped.error, undefined, tapped.error);
  await framesPast(3);
  assert.equal((await walkers()).peopleInfoOpen, true, `a tap at ${tapped.at} on ${tapped.name} opened no card`);
  assert.equal((await state()).mainCamTargetTransform, tapped.name);
});

test('without its navigation module the page still plays and says why its neighbours stand', async () => {
  // A second tab, so the page the other cases use keeps its module.
  const tab = await browser.newPage();
  const lines = [];
  tab.on('console', (message) => lines.push(message.text()));
  await tab.emulate(phone);
  await tab.setRequestInterception(true);
  tab.on('request', (request) => (request.url().endsWith('/recast-navigation.wasm.js') ? request.abort() : request.continue()));
  try {
    await tab.goto(address);
    await tab.waitForFunction(() => window.Module && Module.calledRun && Module._lookabout_frames() > 30,
      { timeout: 60000 });
    const w = JSON.parse(await tab.evaluate(() => UTF8ToString(Module._lookabout_walkers())));
    assert.ok(w.agents > 0, 'no neighbour asked for a place on the surface');
    assert.equal(w.agentsOnSurface, 0);
    assert.ok(lines.some((line) => line.includes('the navigation module did not load')), lines.join('\n'));
    assert.ok(lines.some((line) => line.includes('no navigation module loaded')), lines.join('\n'));
  } finally {
    await tab.close();
  }
});
