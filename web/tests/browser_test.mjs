// The page in headless Chromium, driven in real time: it loads and draws the level, fills the
// screen when it turns, touch drags move the character, coins and a paid pad survive a reload,
// haptics, a hidden page and a lost graphics context. Usage:
//   node tests/browser_test.mjs SITE_DIR [RESULT_JSON]
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import test from 'node:test';
import assert from 'node:assert/strict';
import puppeteer from 'puppeteer-core';
import { serve } from '../serve.mjs';
import { launchOptions } from './chromium.mjs';

const site = process.argv[2];
const resultFile = process.argv[3];
const kReadyMs = 90000;

let server;
let browser;
let page;
let url;
const pageErrors = [];
const profile = mkdtempSync(join(tmpdir(), 'threadline-chromium-'));
const figures = {};

function findObject(objects, name) {
  for (const o of objects) {
    if (o.name === name) return o;
    const inner = findObject(o.children || [], name);
    if (inner) return inner;
  }
  return null;
}

async function dump() {
  return page.evaluate(() => window.threadline.dump());
}

async function playerPosition() {
  return findObject((await dump()).objects, 'PlayerRoot').position;
}

async function coinText() {
  const text = findObject((await dump()).objects, 'CoinText');
  return text.components.find((c) => c.type === 'Text').text;
}

// Polls `check` (async, from here) until it holds; fails with `what` after `ms`.
async function until(check, what, ms = 10000) {
  for (const end = Date.now() + ms; !(await check());) {
    assert.ok(Date.now() < end, what);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// One file's text as the browser keeps it in the IndexedDB behind /data, or null.
async function savedText(path) {
  return page.evaluate((key) => new Promise((done, fail) => {
    const open = indexedDB.open('/data');
    open.onerror = () => fail(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const request = db.transaction('FILE_DATA').objectStore('FILE_DATA').get(key);
      request.onsuccess = () => {
        db.close();
        const file = request.result;
        done(file && file.contents ? new TextDecoder().decode(file.contents) : null);
      };
      request.onerror = () => fail(request.error);
    };
  }), path);
}

// Waits for the first frame, or fails at once with the page's message when it shows one instead.
async function openGame() {
  await page.waitForFunction(() => (window.threadline && window.threadline.firstFrameMs !== null) ||
                                   !document.getElementById('notice').hidden, { timeout: kReadyMs });
  const message = await page.evaluate(() => {
    const n = document.getElementById('notice');
    return n.hidden ? null : n.textContent;
  });
  assert.equal(message, null, 'the page shows a message instead of the game');
}

// Share of pixels in the canvas that differ from its most common colour, and how many colours.
async function canvasPixels() {
  const shot = await page.screenshot({ encoding: 'base64', clip: await canvasBox() });
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, c.width, c.height).data;
    const counts = new Map();
    for (let i = 0; i < px.length; i += 4) {
      const key = (px[i] >> 3) << 10 | (px[i + 1] >> 3) << 5 | (px[i + 2] >> 3);
      counts.set(key, (counts.get(key) || 0) + 1);
    }
    const most = Math.max(...counts.values());
    return { colours: counts.size, varied: 1 - most / (px.length / 4) };
  }, shot);
}

async function canvasBox() {
  return page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  });
}

test.before(async () => {
  server = await serve(site);
  url = `http://127.0.0.1:${server.address().port}/?dev=1`;  // the tests use the coin key
  browser = await puppeteer.launch(launchOptions(profile));
  page = await browser.newPage();
  await page.setViewport({ width: 540, height: 960, hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
  page.on('pageerror', (e) => pageErrors.push(e.message));
  await page.goto(url);
  await openGame();
  figures.firstFrameMs = await page.evaluate(() => window.threadline.firstFrameMs);
});

test.after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  rmSync(profile, { recursive: true, force: true });
  if (resultFile) writeFileSync(resultFile, JSON.stringify(figures, null, 2) + '\n');
});

test('the canvas fills the portrait screen and shows the level', async () => {
  const box = await canvasBox();
  assert.deepEqual(box, { x: 0, y: 0, width: 540, height: 960 });
  const hidden = await page.evaluate(() => document.getElementById('loading').hidden);
  assert.equal(hidden, true, 'the loading bar is gone');
  const pixels = await canvasPixels();
  assert.ok(pixels.colours > 20, `only ${pixels.colours} colours drawn`);
  assert.ok(pixels.varied > 0.1, `the canvas is nearly one colour (${pixels.varied})`);
});

test('turning the screen fills it in landscape, and the canvas draws at its new size', async () => {
  const phone = { hasTouch: true, isMobile: true, deviceScaleFactor: 1 };  // the same flags: no reload
  await page.setViewport({ width: 960, height: 540, ...phone });
  await page.waitForFunction(() => document.getElementById('canvas').width === 960, { timeout: 10000 });
  const turned = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return { width: c.width, height: c.height, cssWidth: c.clientWidth, cssHeight: c.clientHeight };
  });
  assert.deepEqual(turned, { width: 960, height: 540, cssWidth: 960, cssHeight: 540 });
  const frame = (await dump()).frame;
  await page.waitForFunction((f) => window.threadline.dump().frame > f + 5, { timeout: 10000 }, frame);
  assert.ok((await canvasPixels()).colours > 20, 'still drawing after the turn');
  await page.setViewport({ width: 540, height: 960, ...phone });
  await page.waitForFunction(() => document.getElementById('canvas').width === 540, { timeout: 10000 });
});

// Drags finger 1 from the lower middle of the canvas sideways (`side` -1 left, 1 right) and holds
// it; with `second`, another finger lands on the upper half meanwhile and drags up and the other
// way. Returns the character's walk.
async function touchDrag(side, second) {
  const before = await playerPosition();
  const box = await canvasBox();
  const cdp = await page.createCDPSession();
  const touch = (type, touchPoints) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
  const thumb = (i) => ({ x: box.x + box.width * 0.5 + 6 * side * i, y: box.y + box.height * 0.75, id: 1 });
  const finger = (i) => ({ x: box.x + box.width * 0.5 - 5 * side * i, y: box.y + box.height * 0.4 - 8 * i, id: 2 });
  const pause = () => new Promise((r) => setTimeout(r, 30));
  await touch('touchStart', [thumb(0)]);
  for (let i = 1; i <= 10; ++i, await pause()) await touch('touchMove', [thumb(i)]);
  if (second) {
    await touch('touchStart', [thumb(10), finger(0)]);
    for (let i = 1; i <= 10; ++i, await pause()) await touch('touchMove', [thumb(10), finger(i)]);
  }
  await new Promise((r) => setTimeout(r, 1200));  // held: the character keeps walking
  await touch('touchEnd', []);
  await cdp.detach();
  const after = await playerPosition();
  return { dx: after[0] - before[0], dz: after[2] - before[2] };
}

test('a touch drag on the canvas moves the character the way the thumb pushed', async () => {
  const walk = await touchDrag(-1, false);
  assert.ok(walk.dx < -1, `it walked ${walk.dx} along x (left is negative)`);
  assert.ok(Math.abs(walk.dz) < Math.abs(walk.dx) * 0.2, `and ${walk.dz} along z`);
});

test('a second finger does not take the stick from the first', async () => {
  const walk = await touchDrag(1, true);
  assert.ok(walk.dx > 1, `it walked ${walk.dx} along x (right is positive)`);
  assert.ok(Math.abs(walk.dz) < Math.abs(walk.dx) * 0.2, `and ${walk.dz} along z, where the second finger pushed`);
});

test('holding D walks the character right, as a full stick does', async () => {
  const before = await playerPosition();
  await page.keyboard.down('d');
  await new Promise((r) => setTimeout(r, 1000));
  await page.keyboard.up('d');
  const after = await playerPosition();
  const dx = after[0] - before[0];
  const dz = after[2] - before[2];
  assert.ok(dx > 3, `it walked ${dx} along x`);
  assert.ok(Math.abs(dz) < dx * 0.2, `and ${dz} along z`);
});

test('coins from key presses are still there after a reload', async () => {
  const start = Number(await coinText());
  for (let i = 0; i < 3; ++i) {
    await page.keyboard.press('c');
    await new Promise((r) => setTimeout(r, 100));
  }
  await until(async () => Number(await coinText()) >= start + 300, 'the coin key did not add coins');
  const earned = Number(await coinText());
  assert.equal(earned, start + 300);
  // The frame that changed the coins flushed the store; its copy may still be on its way.
  await until(async () => JSON.parse((await savedText('/data/prefs.json')) || '{}').Coin === earned,
              'the coins never reached IndexedDB');
  await page.reload();
  await openGame();
  assert.equal(Number(await coinText()), earned);
});

test('a coin gain taps the vibration motor, and a browser without one stays silent', async () => {
  const vibrate = (recorder) => page.evaluate((record) => {
    window.taps = [];
    const fn = record ? (ms) => { window.taps.push(ms); return true; } : undefined;
    Object.defineProperty(navigator, 'vibrate', { configurable: true, value: fn });
  }, recorder);
  const errors = [];
  const onError = (e) => errors.push(e.message);
  page.on('pageerror', onError);
  await vibrate(true);
  let coins = Number(await coinText());
  await page.keyboard.press('c');
  await page.waitForFunction(() => window.taps.length > 0, { timeout: 10000 });
  assert.deepEqual(await page.evaluate(() => window.taps), [10], 'one selection tap');
  await vibrate(false);
  await new Promise((r) => setTimeout(r, 500));  // the tap's throttle runs out
  coins = Number(await coinText());
  await page.keyboard.press('c');
  await until(async () => Number(await coinText()) !== coins, 'the coin key did nothing');
  const frame = (await dump()).frame;
  await page.waitForFunction((f) => window.threadline.dump().frame > f + 5, { timeout: 10000 }, frame);
  page.off('pageerror', onError);
  assert.deepEqual(errors, []);
});

test('a hidden page holds the game still and a shown one lets it go on', async () => {
  const setVisibility = (state) => page.evaluate((v) => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => v });
    document.dispatchEvent(new Event('visibilitychange'));
  }, state);
  await setVisibility('hidden');
  const hiddenAt = (await dump()).frame;
  await new Promise((r) => setTimeout(r, 500));
  assert.equal((await dump()).frame, hiddenAt, 'frames ran while hidden');
  await setVisibility('visible');
  await page.waitForFunction((f) => window.threadline.dump().frame > f + 5, { timeout: 10000 }, hiddenAt);
});

test('a lost graphics context shows a message and the game comes back from its save', async () => {
  const coins = await coinText();
  await page.evaluate(() => {
    window.loseContext = document.getElementById('canvas').getContext('webgl2').getExtension('WEBGL_lose_context');
    window.loseContext.loseContext();
  });
  await page.waitForFunction(() => !document.getElementById('notice').hidden, { timeout: 10000 });
  const navigation = page.waitForNavigation({ timeout: 30000 });
  await page.evaluate(() => window.loseContext.restoreContext());
  await navigation;
  await openGame();
  assert.equal(await coinText(), coins);
});

// The first cashier-desk pad of the unlock level, as the dump shows it, with its object's active flag.
async function firstPad() {
  const find = (objects) => {
    for (const o of objects) {
      const pad = o.components.find((c) => c.type === 'Trigger' && c.started && c.triggerType === 'cashierDesk' &&
                                           c.typeNum === 0);
      if (pad) return { ...pad, active: o.active };
      const inner = find(o.children || []);
      if (inner) return inner;
    }
    return null;
  };
  return find((await dump()).objects);
}

test('coins from a key press pay for a pad the character walks onto, and the pad stays paid after a reload', async () => {
  await page.goto(url + '&level=UnlockLevel1');
  await openGame();
  await page.waitForFunction(() => window.threadline.dump().frame > 30, { timeout: 10000 });
  const unpaid = await firstPad();
  assert.ok(unpaid, 'the unlock level has its first cashier-desk pad');
  assert.equal(unpaid.unlock, false);
  assert.ok(unpaid.needNum > 0);
  const before = Number(await coinText());
  await page.keyboard.press('c');
  await until(async () => Number(await coinText()) > before, 'the coin key did not add coins');
  const funded = Number(await coinText());
  assert.ok(funded >= unpaid.needNum, `${funded} coins for a price of ${unpaid.needNum}`);

  // The pad lies 5 ahead of the start: a short push up the screen, as pay_first_pad.txt does.
  const box = await canvasBox();
  const cdp = await page.createCDPSession();
  const at = (share) => [{ x: box.x + box.width * 0.5, y: box.y + box.height * (1 - share), id: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(400 / 1920) });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: at(700 / 1920) });
  await new Promise((r) => setTimeout(r, 400));
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
  await until(async () => (await firstPad()).unlock, 'the pad was not paid', 20000);
  const paid = await firstPad();
  assert.equal(paid.needNum, 0);
  assert.equal(paid.active, false, 'a paid pad goes away');
  assert.equal(Number(await coinText()), funded - unpaid.needNum);

  // The shop's record is written when the page goes away (as on a desktop when the app pauses).
  await page.reload();
  await openGame();
  await page.waitForFunction(() => window.threadline.dump().frame > 30, { timeout: 10000 });
  const reloaded = await firstPad();
  assert.equal(reloaded.unlock, true);
  assert.equal(reloaded.needNum, 0);
  assert.equal(Number(await coinText()), funded - unpaid.needNum);
});

test('nothing on the page threw an error nobody caught', () => {
  assert.deepEqual(pageErrors, []);
});
