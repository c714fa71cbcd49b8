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
  // The page opens on the first scene; the guest sign-in then loads the game scene.
  await page.waitForFunction(
    () => JSON.parse(UTF8ToString(Module._lookabout_state()))?.login?.scene === 1,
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

// Headless Chromium on a profile of its own, as on a first visit.
function launchBrowser(extra = []) {
  const args = [...extra, '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--disable-gpu',
    '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', `--user-data-dir=${mkdtempSync(path.join(tmpdir(), 'lookabout-chromium-'))}`,
    // The store page a share opens stays unreached: no name resolves but the loopback address.
    '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args });
}

before(async () => {
  server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1', '--directory', root],
    { stdio: 'ignore' });
  browser = await launchBrowser();
  page = await browser.newPage();
  page.on('console', (message) => { if (message.type() === 'error') consoleErrors.push(message.text()); });
  page.on('pageerror', (error) => consoleErrors.push(String(error)));
  if (process.env.LOOKABOUT_WEB_CONSOLE) page.on('console', (message) => console.log(`page: ${message.text()}`));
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
  // On the town between the location card and the lobby's lower controls.
  await touchPath(session, [{ x: 195, y: 440 }], [{ x: 120, y: 300 }]);
  const after = (await state())['mainCamTransform.position'];
  const moved = Math.hypot(after[0] - before[0], after[2] - before[2]);
  assert.ok(moved > 0.5, `the camera moved ${moved} after a drag`);

  const fovBefore = (await state())['mainCam.fieldOfView'];
  await touchPath(session, [{ x: 165, y: 400 }, { x: 225, y: 400 }], [{ x: 85, y: 400 }, { x: 305, y: 400 }]);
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
  // Closed again, so the cases after this one start from the lobby.
  await press(await session(), 'lobbyPeopleInfoCloseButton');
  await framesPast(10);
  assert.equal((await walkers()).peopleInfoOpen, false, 'the card stayed open after its close button');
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

// `settle`: waits for frames after the finger lifts (not when the tap sends the page away).
async function tapAt(cdp, x, y, settle = true) {
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 0 }] });
  await framesPast(2);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  if (settle) await framesPast(2);
}

// Taps the middle of an interface control, as a player's thumb does, once what opened it has
// settled (popups scale in).
async function press(cdp, name, settle = true) {
  await new Promise((r) => setTimeout(r, 800));
  const at = await spot(name);
  assert.ok(at && at.interface && at.onScreen, `${name} is not on the screen: ${JSON.stringify(at)}`);
  await tapAt(cdp, at.pageX, at.pageY, settle);
}

async function until(what, check, seconds = 20) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const s = await state();
    if (check(s)) return s;
    if (Date.now() > end) {
      const shown = ['_isStart', '_isPlay', 'StageTimeCheck', 'stageTimeLeft', 'correct', 'pickPanel',
        'gameClearPopup', 'gameContinuePopup', 'gameDefeatPopup'].map((k) => `${k} ${JSON.stringify(s[k])}`);
      assert.fail(`${what} did not happen within ${seconds} s (${shown.join(', ')})`);
    }
    await framesPast(3);
  }
}

// One-finger strokes from the middle toward the neighbour until it shows near the middle, as a
// player searching the crowd does (the town follows the finger); null if it stays out of reach.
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
  // Against the edge of the town (the drag stops at its limit) a neighbour may stay out of reach.
  const last = await spot(name);
  if (!last || !last.onScreen) {
    console.log(`${name} stays off the screen: ${JSON.stringify(last)}`);
    return null;
  }
  return last;
}

// A screenshot at the phone's size in CSS pixels (a third of its device pixels), for the README.
async function shot(name) {
  const { width, height } = phone.viewport;
  const picture = await page.screenshot({ type: 'png', clip: { x: 0, y: 0, width, height, scale: 1 / 3 } });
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
  // A browser of its own, on a phone's rule for sound: none until the page is touched. (A desktop
  // Chromium lets a page it has seen touched before start its sound untouched.)
  const other = await launchBrowser(['--autoplay-policy=document-user-activation-required']);
  const fresh = await other.newPage();
  await fresh.emulate(phone);
  const cdp = await fresh.createCDPSession();
  // Read without a user gesture, which puppeteer's own evaluate would lend the page.
  const read = async (expression) => (await cdp.send('Runtime.evaluate',
    { expression, returnByValue: true, userGesture: false })).result.value;
  const audio = async () => JSON.parse(await read('UTF8ToString(Module._lookabout_state())')).webAudio;
  const waitFor = async (expression, what) => {
    const end = Date.now() + 60000;
    while (!(await read(expression))) {
      if (Date.now() > end) assert.fail(`${what} did not happen within 60 s`);
      await new Promise((r) => setTimeout(r, 100));
    }
  };
  try {
    await fresh.goto(address);
    await waitFor('!!(window.Module && Module.calledRun && Module._lookabout_frames() > 30)', 'the start');
    // Browsers hold a page's sound until the player touches it.
    assert.equal((await audio()).context, 'suspended');
    // A touch in the bar above the picture, where the game has nothing to press.
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: 195, y: 10, id: 0 }] });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await waitFor(`(() => { const s = JSON.parse(UTF8ToString(Module._lookabout_state())).webAudio;
      return s.context === 'running' && s.sounding > 0; })()`, 'the sound');
    assert.ok((await audio()).buffers > 0, 'nothing was copied into audio buffers');
  } finally {
    await other.close();
  }
});

async function frameTimes(reset) {
  return JSON.parse(await page.evaluate((r) => UTF8ToString(Module._lookabout_frame_times(r)), reset ? 1 : 0));
}

// The state once `check` holds, or null if it does not within `seconds`.
async function within(check, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const s = await state();
    if (check(s)) return s;
    if (Date.now() > end) return null;
    await framesPast(3);
  }
}

// Finds each target by touch while the clock runs, as a player does: pans to it, taps it and
// picks it. A tap that a passer-by takes (the crowd walks on between frames) is cancelled and
// tried again. The number found.
async function findTargets(cdp, targets) {
  for (let found = 0; found < targets.length; ++found) {
    const name = targets[found];
    let picked = false;
    for (let attempt = 0; attempt < 4 && !picked; ++attempt) {
      if ((await state()).StageTimeCheck !== true) return found;
      const at = await panTo(cdp, name);
      if (!at || !(await state()).peopleOnScreen.includes(name)) continue;
      await tapAt(cdp, at.pageX, at.pageY);
      const shown = await within((s) => s.pickPanel === true || s.StageTimeCheck !== true, 10);
      if (!shown || !shown.pickPanel) continue;
      if (shown.selectedPeople === name) picked = true;
      else await press(cdp, 'pickCancleButton');
    }
    if (!picked) {
      console.log(`${name} was not picked by touch while the clock ran`);
      return found;
    }
    await press(cdp, 'pickButton');
    await until(`${name} counted`, (s) => s.correct === found + 1);
    // The icon lands and the camera flies back before the next search.
    await new Promise((r) => setTimeout(r, 1500));
  }
  return targets.length;
}

test('a stage play is played by touch to its result', async () => {
  const cdp = await session();
  const playing = await startStagePlay(cdp);
  assert.equal(playing.targetPeople.length, 3);
  await frameTimes(true);
  await shot('web-stage.png');
  const found = await findTargets(cdp, playing.targetPeople);
  if (found === playing.targetPeople.length) {
    const cleared = await until('the clear popup', (s) => s.gameClearPopup === true);
    assert.equal(cleared.StageTimeCheck, false);
    await shot('web-result.png');
    await press(cdp, 'getClearRewardButton');
    const paid = await until('the reward', (s) => s._isStart === false);
    assert.equal(paid._gold, cleared._gold + cleared.clearReward);
    // Collecting asks for an interstitial; its cross shows after two seconds.
    if (paid.ads?.showing?.interstitial) {
      await new Promise((r) => setTimeout(r, 2500));
      await press(cdp, 'AdInterClose');
      await until('the interstitial closed', (s) => s.ads.showing.interstitial === false);
    }
    return;
  }
  // The clock runs out: the continue is offered for three seconds, then the stage play is lost.
  // (A slow page may still be searching when the offer comes and goes.)
  const offered = await until('the continue offer or the defeat',
    (s) => s.gameContinuePopup === true || s.gameDefeatPopup === true, 45);
  assert.equal(offered.StageTimeCheck, false);
  assert.equal(offered.correct, found);
  const times = await frameTimes(false);
  console.log(`stage play in the page: ${times.frames} frames, ${times.meanIntervalMs.toFixed(2)} ms apart, ` +
    `the game's own work ${times.meanWorkMs.toFixed(2)} ms a frame (95 % within ${times.work95Ms} ms, worst ${times.worstWorkMs.toFixed(1)} ms)`);
  await shot('web-result.png');
  await until('the defeat popup', (s) => s.gameDefeatPopup === true, 15);
  await press(cdp, 'goToLobbyButton');
  const lobby = await until('the lobby', (s) => s._isStart === false && s.gameDefeatPopup === false);
  assert.deepEqual(lobby.targetPeople, []);
});

test('hiding the page during a stage play holds its clock', async () => {
  const cdp = await session();
  await startStagePlay(cdp);
  await new Promise((r) => setTimeout(r, 1000));
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  const shown = Date.now();
  const before = await state();
  await setHidden(true);
  const hiddenAt = Date.now();
  const away = await state();
  assert.equal(away.applicationFocus, false);
  assert.notEqual(away.webAudio.context, 'running', 'the sound plays on in a hidden page');
  await new Promise((r) => setTimeout(r, 2000));
  // No frame runs while hidden: the clock shown stands where it was.
  const still = await state();
  assert.equal(still.stageTimerText, away.stageTimerText);
  assert.equal(still.StageTimeCheck, true);
  await setHidden(false);
  const backAt = Date.now();
  await framesPast(3);
  const back = await until('the clock going again', (s) => s.stageTimeLeft < before.stageTimeLeft);
  const visibleSeconds = (hiddenAt - shown + Date.now() - backAt) / 1000;
  assert.equal(back.applicationFocus, true);
  // The two seconds away are credited back: the clock lost only the time the page showed.
  const lost = before.stageTimeLeft - back.stageTimeLeft;
  assert.ok(lost > 0 && lost <= visibleSeconds + 0.25,
    `the clock lost ${lost.toFixed(2)} s while the page showed for ${visibleSeconds.toFixed(2)} s`);
  await press(cdp, 'gameOptionButton');
  await new Promise((r) => setTimeout(r, 600));
  await press(cdp, 'giveUpButton');
  await until('the defeat popup', (s) => s.gameDefeatPopup === true);
  await press(cdp, 'goToLobbyButton');
  await until('the lobby', (s) => s._isStart === false && s.gameDefeatPopup === false);
});

test('a screenshot goes to the share sheet or downloads as a PNG, and the link opens in a new tab', async () => {
  const cdp = await session();
  await until('the lobby', (s) => s._isStart === false);
  const downloads = mkdtempSync(path.join(tmpdir(), 'lookabout-downloads-'));
  const browserSession = await browser.target().createCDPSession();
  await browserSession.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });

  await press(cdp, 'screenShotButton');
  await press(cdp, 'screenShotShutterButton');
  await press(cdp, 'shareScreenShotButton');
  const shared = await page.waitForFunction(() => (window.lookaboutShares || []).find((x) => x.kind === 'picture'),
    { timeout: 20000 }).then((h) => h.jsonValue());
  // Headless Chromium on Linux offers no share sheet for files: the picture is a download.
  assert.equal(shared.via, 'download');
  const end = Date.now() + 20000;
  while (!readdirSync(downloads).includes(shared.name) && Date.now() < end) await new Promise((r) => setTimeout(r, 200));
  const png = readFileSync(path.join(downloads, shared.name));
  assert.equal(png.length, shared.bytes);
  assert.deepEqual([...png.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  // The picture is the whole drawn frame: the picture's pixels inside the bars, 9:16.
  const width = png.readUInt32BE(16), height = png.readUInt32BE(20);
  const canvas = await page.evaluate(() => ({ w: document.getElementById('canvas').width, h: document.getElementById('canvas').height }));
  assert.equal(width, canvas.w);
  assert.equal(height, Math.round(canvas.w * 16 / 9));
  // A phone's browser that takes files gets the picture on its own share sheet instead.
  await page.evaluate(() => {
    window.sharedOffers = [];
    navigator.canShare = (offer) => Array.isArray(offer.files) && offer.files.every((f) => f instanceof File);
    navigator.share = (offer) => {
      window.sharedOffers.push({ title: offer.title, text: offer.text, files: offer.files.map((f) => ({ name: f.name, type: f.type, size: f.size })) });
      return Promise.resolve();
    };
  });
  await press(cdp, 'screenShotShutterButton');
  await press(cdp, 'shareScreenShotButton');
  const viaSheet = await page.waitForFunction(() => window.lookaboutShares.find((x) => x.via === 'share'),
    { timeout: 20000 }).then((h) => h.jsonValue());
  const [offer] = await page.evaluate(() => window.sharedOffers);
  assert.deepEqual(offer.files, [{ name: viaSheet.name, type: 'image/png', size: viaSheet.bytes }]);
  assert.equal(offer.title, shared.subject);
  assert.equal(readdirSync(downloads).length, 1, 'the share sheet\'s picture was downloaded as well');
  await press(cdp, 'cancleButton');
  await until('the lobby again', (s) => s._isStart === false);

  const opened = browser.waitForTarget((t) => t.type() === 'page' && t.url() !== 'about:blank' && !t.url().includes('127.0.0.1'),
    { timeout: 20000 });
  // The new tab comes to the front and the game's page goes to the background.
  await press(cdp, 'shareURLButton', false);
  const tab = await opened;
  const link = await page.evaluate(() => window.lookaboutShares.filter((x) => x.kind === 'link').pop());
  assert.ok(link, 'no link share on the page');
  assert.equal(tab.url(), link.address);
  assert.deepEqual(await page.evaluate(() => window.lookaboutOpened), [link.address]);
  const other = await tab.page();
  // noopener: the store's page cannot reach back into the game's.
  if (other) {
    assert.equal(await other.evaluate(() => window.opener), null);
    await other.close();
  }
  await page.bringToFront();
  await framesPast(5);
  assert.equal((await state()).applicationFocus, true);
});
