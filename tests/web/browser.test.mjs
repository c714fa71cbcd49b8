// The browser build in headless Chromium as a phone in portrait (390 x 844 at ratio 3, touch):
// it loads without console errors and draws the lobby, a finger drag pans the camera, a pinch
// zooms, progress survives a reload, and hiding the page stops the game's clock as a phone's
// focus does. Then whole flows with touches: the sound starts on the first touch, a stage play
// is played to its clear, hiding the page in a stage play holds its clock, a stage play runs
// out of time, and the screenshot, link and store shares reach the browser. The page is served from build-web/ by a static server on the loopback address.
// Run by scripts/test; LOOKABOUT_WEB_ROOT names the served folder, CHROMIUM the browser.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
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

// ---- whole flows with touches ------------------------------------------------------------------

const session = async () => page.createCDPSession();

// Where an object shows (screen pixels and the page point a finger touches), or null.
async function spot(name) {
  return JSON.parse(await page.evaluate((n) => {
    const bytes = lengthBytesUTF8(n) + 1;
    const text = Module._malloc(bytes);
    stringToUTF8(n, text, bytes);
    const answer = UTF8ToString(Module._lookabout_screen(text));
    Module._free(text);
    return answer;
  }, name));
}

async function tapAt(cdp, x, y) {
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 0 }] });
  await framesPast(2);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await framesPast(2);
}

// Taps the middle of an interface control, as a player's thumb does.
async function press(cdp, name) {
  const at = await spot(name);
  assert.ok(at && at.interface && at.onScreen, `${name} is not on the screen: ${JSON.stringify(at)}`);
  await tapAt(cdp, at.pageX, at.pageY);
}

async function until(what, check, seconds = 20) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const s = await state();
    if (check(s)) return s;
    if (Date.now() > end) assert.fail(`${what} did not happen within ${seconds} s`);
    await framesPast(3);
  }
}

// One-finger strokes from the middle toward the neighbour until it shows near the middle, as a
// player searching the crowd does (the town follows the finger).
async function panTo(cdp, name) {
  for (let stroke = 0; stroke < 24; ++stroke) {
    const at = await spot(name);
    assert.ok(at, `no neighbour named ${name}`);
    const size = { x: at.screenWidth, y: at.screenHeight };
    const away = { x: at.x - size.x / 2, y: at.y - size.y / 2 };
    if (at.inFront && Math.abs(away.x) < size.x * 0.3 && Math.abs(away.y) < size.y * 0.25) return at;
    const length = Math.hypot(away.x, away.y) || 1;
    const sign = at.inFront ? 1 : -1;
    // A stroke of 30 % of the picture's width; page y grows downward where screen y grows up.
    const box = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return { width: c.clientWidth, height: c.clientHeight };
    });
    const stroke = Math.min(box.width, box.height * 9 / 16) * 0.3;
    const from = { x: box.width / 2, y: box.height / 2 };
    const to = { x: from.x - sign * (away.x / length) * stroke, y: from.y + sign * (away.y / length) * stroke };
    await touchPath(cdp, [from], [to], 6);
    await new Promise((r) => setTimeout(r, 400));
  }
  const last = await spot(name);
  assert.ok(last.onScreen, `${name} stays off the screen: ${JSON.stringify(last)}`);
  return last;
}

async function shot(name) {
  const picture = await page.screenshot({ type: 'png' });
  if (shots) writeFileSync(path.join(shots, name), picture);
  return picture;
}

async function startStagePlay(cdp) {
  const lobby = await until('the lobby', (s) => s._isStart === false && s._energy > 0);
  await press(cdp, 'gamePlayButton');
  const started = await until('the start', (s) => s._isStart === true);
  assert.equal(started._energy, lobby._energy - 1);
  return until('the stage clock', (s) => s._isPlay === true && s.StageTimeCheck === true);
}

test('the sound starts on the first touch', async () => {
  await page.reload();
  await open();
  const untouched = (await state()).webAudio;
  assert.notEqual(untouched.context, 'none', 'the page made no audio context');
  // Browsers hold a page's sound until the player touches it.
  assert.equal(untouched.context, 'suspended');
  // A touch in the bar above the picture, where the game has nothing to press.
  await tapAt(await session(), 195, 10);
  const heard = await until('the sound', (s) => s.webAudio.context === 'running' && s.webAudio.sounding > 0);
  assert.ok(heard.webAudio.buffers > 0, 'nothing was copied into audio buffers');
});
