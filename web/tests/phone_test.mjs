// The page as a phone gets it, in headless Chromium: from hosts that compress, chunk or trickle
// its files; filling portrait and landscape screens inside the safe area; installed and played
// offline, then moved to a new build; keeping progress when the site's storage is cleared; haptics
// and sound waiting for the first touch; and a whole session without a console error. Usage:
//   node tests/phone_test.mjs SITE_DIR BUILD_FILES_DIR
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { spawn } from 'node:child_process';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import test from 'node:test';
import assert from 'node:assert/strict';
import puppeteer from 'puppeteer-core';
import { kTypes, serve } from '../serve.mjs';
import { stage } from '../tools/stage.mjs';
import { launchOptions } from './chromium.mjs';

const site = resolve(process.argv[2]);
const buildFiles = resolve(process.argv[3]);
const kReadyMs = 90000;
const profile = mkdtempSync(join(tmpdir(), 'threadline-phone-'));
const scratch = mkdtempSync(join(tmpdir(), 'threadline-phone-sites-'));
let browser;

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const listening = (server) => `http://127.0.0.1:${server.address().port}/`;

function stop(server) {
  return new Promise((done) => {
    server.closeAllConnections();
    server.close(done);
  });
}

// A host that compresses every file itself as it sends it: gzip with the compressed length (as a
// host serving precompressed files sends), or chunked with no length at all, trickled out.
function compressingHost(dir, { length, trickle }) {
  const server = createServer(async (req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    const file = normalize(join(dir, path.endsWith('/') ? path + 'index.html' : path));
    let bytes;
    try {
      if (!file.startsWith(dir + sep)) throw new Error('outside');
      bytes = readFileSync(file);
    } catch {
      res.writeHead(404).end();
      return;
    }
    const body = gzipSync(bytes);
    const headers = { 'Content-Type': kTypes[extname(file)] || 'application/octet-stream', 'Content-Encoding': 'gzip',
                      'Cache-Control': 'no-cache' };
    if (length) headers['Content-Length'] = body.length;
    res.writeHead(200, headers);
    if (!trickle) {
      res.end(body);
      return;
    }
    for (let at = 0; at < body.length; at += 16384) {
      res.write(body.subarray(at, at + 16384));
      await sleep(5);
    }
    res.end();
  });
  return new Promise((done) => server.listen(0, '127.0.0.1', () => done(server)));
}

// Caddy serving the site with the example configuration docs/web.md gives (web/host/Caddyfile).
async function caddyHost(dir) {
  const free = await new Promise((done) => {
    const probe = createServer().listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => done(port));
    });
  });
  const home = mkdtempSync(join(scratch, 'caddy-'));
  const config = fileURLToPath(new URL('../host/Caddyfile', import.meta.url));
  const child = spawn('caddy', ['run', '--adapter', 'caddyfile', '--config', config],
                      { env: { ...process.env, SITE_ROOT: dir, PORT: String(free), HOME: home, XDG_CONFIG_HOME: home,
                               XDG_DATA_HOME: home }, stdio: ['ignore', 'ignore', 'pipe'] });
  let log = '';
  child.stderr.on('data', (d) => { log += d; });
  const url = `http://127.0.0.1:${free}/`;
  for (const end = Date.now() + 15000; ;) {
    try {
      if ((await fetch(url)).ok) break;
    } catch {
      // not listening yet
    }
    assert.ok(Date.now() < end && child.exitCode === null, `caddy did not start: ${log}`);
    await sleep(100);
  }
  return { url, close: () => new Promise((done) => { child.once('exit', done); child.kill(); }) };
}

// A phone of its own: a fresh context (no cache, storage or service worker from another test).
async function phone(width = 390, height = 844) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  if (process.env.PAGE_CONSOLE) page.on('console', (m) => { if (m.type() !== 'log') console.log(m.type(), m.text()); });
  await page.setViewport({ width, height, hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
  return { context, page };
}

// Waits for the first frame, or fails at once with the page's message when it shows one instead.
async function openGame(page) {
  await page.waitForFunction(() => (window.threadline && window.threadline.firstFrameMs !== null) ||
                                   !document.getElementById('notice').hidden, { timeout: kReadyMs });
  const message = await page.evaluate(() => {
    const n = document.getElementById('notice');
    return n.hidden ? null : n.textContent;
  });
  assert.equal(message, null, 'the page shows a message instead of the game');
}

// Puppeteer's evaluate counts as a user gesture, which would hide what the page does before the
// player's first touch; this one does not.
async function evaluateUntouched(cdp, expression) {
  const { result, exceptionDetails } = await cdp.send('Runtime.evaluate',
    { expression, awaitPromise: true, returnByValue: true, userGesture: false });
  assert.equal(exceptionDetails, undefined, `${expression}: ${exceptionDetails && exceptionDetails.text}`);
  return result.value;
}

async function openGameUntouched(cdp) {
  for (const end = Date.now() + kReadyMs; ;) {
    const state = await evaluateUntouched(cdp, `(window.threadline && window.threadline.firstFrameMs !== null) ? 'ready'
      : (document.getElementById('notice') && !document.getElementById('notice').hidden) ? document.getElementById('notice').textContent : ''`);
    if (state === 'ready') break;
    assert.equal(state, '', 'the page shows a message instead of the game');
    assert.ok(Date.now() < end, 'the game did not start');
    await sleep(100);
  }
  assert.equal(await evaluateUntouched(cdp, 'navigator.userActivation.hasBeenActive'), false, 'nothing touched the page yet');
}

function findObject(objects, name) {
  for (const o of objects) {
    if (o.name === name) return o;
    const inner = findObject(o.children || [], name);
    if (inner) return inner;
  }
  return null;
}

async function coins(page) {
  const dump = await page.evaluate(() => window.threadline.dump());
  return Number(findObject(dump.objects, 'CoinText').components.find((c) => c.type === 'Text').text);
}

async function until(check, what, ms = 15000) {
  for (const end = Date.now() + ms; !(await check());) {
    assert.ok(Date.now() < end, what);
    await sleep(100);
  }
}

async function framesGoOn(page) {
  const frame = await page.evaluate(() => window.threadline.dump().frame);
  await page.waitForFunction((f) => window.threadline.dump().frame > f + 5, { timeout: 10000 }, frame);
}

// The coin key's 100 coins, once the game shows them; returns the new count.
async function earn(page) {
  const before = await coins(page);
  await page.keyboard.press('c');
  await until(async () => (await coins(page)) === before + 100, 'the coin key did not add 100 coins');
  return before + 100;
}

// The coin count IndexedDB holds for the page, or null.
async function savedCoins(page) {
  return page.evaluate(() => new Promise((done) => {
    const open = indexedDB.open('/data');
    open.onerror = () => done(null);
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) {
        db.close();
        done(null);
        return;
      }
      const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get('/data/prefs.json');
      get.onsuccess = () => {
        db.close();
        const file = get.result;
        done(file && file.contents ? JSON.parse(new TextDecoder().decode(file.contents)).Coin : null);
      };
      get.onerror = () => done(null);
    };
  }));
}

async function tap(page, x, y) {
  const cdp = await page.createCDPSession();
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
  await sleep(60);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

test.before(async () => {
  browser = await puppeteer.launch(launchOptions(profile));
});

test.after(async () => {
  if (browser) await browser.close();
  rmSync(profile, { recursive: true, force: true });
  rmSync(scratch, { recursive: true, force: true });
});

test('loads from hosts that compress, chunk or trickle its files, the bar moving by bytes', async () => {
  const node = (server) => ({ url: listening(server), close: () => stop(server) });
  const hosts = [
    { name: 'gzip with the compressed length',
      start: async () => node(await compressingHost(site, { length: true, trickle: false })) },
    { name: 'gzip chunked with no length, trickled', trickles: true,
      start: async () => node(await compressingHost(site, { length: false, trickle: true })) },
    { name: "the page's own server (Brotli copies)", start: async () => node(await serve(site)) },
    { name: 'Caddy with the example configuration', start: () => caddyHost(site) },
  ];
  for (const host of hosts) {
    const server = await host.start();
    const wasm = await fetch(server.url + JSON.parse(/<script id="build"[^>]*>(.*?)<\/script>/
      .exec(await (await fetch(server.url)).text())[1]).base + 'threadline.wasm', { headers: { 'Accept-Encoding': 'br, gzip' } });
    assert.equal(wasm.headers.get('content-type'), 'application/wasm', `${host.name}: the wasm's type`);
    assert.ok(['br', 'gzip'].includes(wasm.headers.get('content-encoding')), `${host.name}: the wasm goes compressed`);
    const { context, page } = await phone();
    await page.evaluateOnNewDocument(() => {
      window.progressSeen = [];
      new MutationObserver((changes) => {
        for (const c of changes) window.progressSeen.push(Number(c.target.getAttribute('aria-valuenow')));
      }).observe(document, { attributes: true, subtree: true, attributeFilter: ['aria-valuenow'] });
    });
    await page.goto(server.url);
    await openGame(page);
    await framesGoOn(page);
    const seen = await page.evaluate(() => window.progressSeen);
    assert.equal(seen[seen.length - 1], 100, `${host.name}: the bar ends full (${seen})`);
    assert.ok(seen.every((v, i) => v >= 0 && v <= 100 && (i === 0 || v >= seen[i - 1])),
              `${host.name}: the bar only moves forward, within 0-100 (${seen})`);
    // A local host may hand the whole file over in one read; the trickled one always shows the way.
    if (host.trickles) assert.ok(seen.some((v) => v > 0 && v < 100), `${host.name}: the bar moved on the way (${seen})`);
    await context.close();
    await server.close();
  }
});

test('fills a phone screen in portrait and landscape, inside the safe area, and turning keeps it running', async () => {
  const server = await serve(site);
  const { context, page } = await phone();
  const cdp = await page.createCDPSession();
  await page.goto(listening(server));
  await openGame(page);
  await page.evaluate(() => { window.sameGame = true; });
  const screens = [
    { name: 'portrait', width: 390, height: 844, insets: { top: 47, bottom: 34, left: 0, right: 0 } },
    { name: 'landscape', width: 844, height: 390, insets: { top: 0, bottom: 21, left: 47, right: 47 } },
    { name: 'portrait again', width: 390, height: 844, insets: { top: 47, bottom: 34, left: 0, right: 0 } },
  ];
  const none = { top: 0, topMax: 0, bottom: 0, bottomMax: 0, left: 0, leftMax: 0, right: 0, rightMax: 0 };
  const canvas = () => page.evaluate(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height, backing: [c.width, c.height] };
  });
  for (const s of screens) {
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: none });
    await page.setViewport({ width: s.width, height: s.height, hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
    await page.waitForFunction((w, h) => document.getElementById('canvas').width === w &&
                               document.getElementById('canvas').height === h, { timeout: 10000 }, s.width, s.height);
    const whole = await canvas();
    const covered = (whole.width * whole.height) / (s.width * s.height);
    assert.ok(covered >= 0.9, `${s.name}: the canvas covers ${covered} of the screen`);
    assert.deepEqual(whole.backing, [s.width, s.height], `${s.name}: it draws at the size it is shown`);
    await framesGoOn(page);

    // A notch and a home bar: the canvas, and the HUD drawn in it, keep clear of them.
    const i = s.insets;
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: i.top, topMax: i.top, bottom: i.bottom,
      bottomMax: i.bottom, left: i.left, leftMax: i.left, right: i.right, rightMax: i.right } });
    const safe = { x: i.left, y: i.top, width: s.width - i.left - i.right, height: s.height - i.top - i.bottom };
    await page.waitForFunction((w) => document.getElementById('canvas').width === w, { timeout: 10000 }, safe.width);
    await page.waitForFunction((h) => document.getElementById('canvas').height === h, { timeout: 10000 }, safe.height);
    const inset = await canvas();
    assert.deepEqual({ x: inset.x, y: inset.y, width: inset.width, height: inset.height }, safe,
                     `${s.name}: the canvas is the safe area`);
    assert.deepEqual(inset.backing, [safe.width, safe.height], `${s.name}: it draws at the safe area's size`);
    await framesGoOn(page);
  }
  assert.equal(await page.evaluate(() => window.sameGame), true, 'the turns did not reload the page');
  await cdp.detach();
  await context.close();
  await stop(server);
});

test('installs with its manifest, plays offline after one visit, and moves whole to a new build', async () => {
  let server = await serve(site);
  const url = listening(server) + '?dev=1';  // with the developer keys: the test earns with the coin key
  const port = server.address().port;
  const { context, page } = await phone();
  await page.goto(url);
  await openGame(page);

  const manifest = await page.evaluate(async () => {
    const link = document.querySelector('link[rel=manifest]');
    const body = await (await fetch(link.href)).json();
    const icons = [];
    for (const icon of body.icons) {
      const img = new Image();
      img.src = new URL(icon.src, link.href).href;
      await img.decode();
      icons.push({ sizes: icon.sizes, drawn: `${img.naturalWidth}x${img.naturalHeight}` });
    }
    return { ...body, icons };
  });
  assert.equal(manifest.name, 'Threadline');
  assert.ok(manifest.short_name);
  assert.ok(['standalone', 'fullscreen'].includes(manifest.display), manifest.display);
  assert.ok(manifest.start_url && manifest.theme_color);
  assert.deepEqual(manifest.icons, [{ sizes: '192x192', drawn: '192x192' }, { sizes: '512x512', drawn: '512x512' }]);

  assert.equal(await page.evaluate(() => window.threadline.offlineReady), true, 'the build was cached');
  const earned = await earn(page);
  await until(async () => (await savedCoins(page)) === earned, 'the coins never reached IndexedDB');
  const first = await page.evaluate(() => window.threadline.build);

  // No network: the host is gone.
  await stop(server);
  await page.reload();
  await openGame(page);
  assert.equal(await coins(page), earned, 'offline, the game comes back from its save');
  await framesGoOn(page);

  // A new build on the same host: the next visit plays it, with none of the first build's files.
  const files = join(scratch, 'files');
  const second = join(scratch, 'second');
  cpSync(buildFiles, files, { recursive: true });
  writeFileSync(join(files, 'page.css'), readFileSync(join(files, 'page.css'), 'utf8') + '\n/* rebuilt */\n');
  const build = await stage(files, fileURLToPath(new URL('..', import.meta.url)), second);
  assert.notEqual(build.version, first);
  server = await serve(second, port);
  await page.close();
  const next = await context.newPage();
  await next.setViewport({ width: 390, height: 844, hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
  await next.goto(url);
  await openGame(next);
  assert.equal(await next.evaluate(() => window.threadline.build), build.version, 'online, the next visit plays the new build');
  const stale = await next.evaluate((old) => performance.getEntriesByType('resource').map((e) => e.name)
    .filter((name) => name.includes(`/v/${old}/`)), first);
  assert.deepEqual(stale, [], 'no file of the first build');
  // The new build's worker caches it and takes over, dropping the first build: offline, it plays.
  await next.waitForFunction(async () => JSON.stringify((await caches.keys()).filter((n) => n.startsWith('threadline-'))) ===
                                         JSON.stringify(['threadline-' + window.threadline.build]),
                             { timeout: 30000, polling: 200 });
  await next.close();
  await stop(server);
  const offline = await context.newPage();
  await offline.setViewport({ width: 390, height: 844, hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
  await offline.goto(url);
  await openGame(offline);
  assert.equal(await offline.evaluate(() => window.threadline.build), build.version, 'offline, the new build');
  assert.equal(await coins(offline), earned);
  await context.close();
});

test('clearing the site\'s storage mid-run loses nothing earned after it, and a save that cannot be kept says so', async () => {
  const server = await serve(site);
  const url = listening(server) + '?dev=1';  // with the developer keys: the test earns with the coin key
  const { context, page } = await phone();
  const cdp = await page.createCDPSession();
  await page.goto(url);
  await openGame(page);
  await earn(page);
  await cdp.send('Storage.clearDataForOrigin', { origin: new URL(url).origin, storageTypes: 'indexeddb' });
  await earn(page);
  const earned = await earn(page);
  await until(async () => (await savedCoins(page)) === earned, 'the coins earned after the clearing were not saved');
  assert.equal(await page.evaluate(() => document.getElementById('unsaved').hidden), true);
  await page.reload();
  await openGame(page);
  assert.equal(await coins(page), earned);

  // Storage gone and refused: the page says progress is not kept, until a save gets through.
  await page.evaluate(() => {
    window.realOpen = IDBFactory.prototype.open;
    IDBFactory.prototype.open = function () { throw new DOMException('refused for the test', 'UnknownError'); };
  });
  await cdp.send('Storage.clearDataForOrigin', { origin: new URL(url).origin, storageTypes: 'indexeddb' });
  await earn(page);
  await page.waitForFunction(() => !document.getElementById('unsaved').hidden, { timeout: 15000 });
  await page.evaluate(() => { IDBFactory.prototype.open = window.realOpen; });
  const later = await earn(page);
  await page.waitForFunction(() => document.getElementById('unsaved').hidden, { timeout: 15000 });
  assert.equal(await savedCoins(page), later);
  await cdp.detach();
  await context.close();
  await stop(server);
});

test('haptics and sound wait for the first touch, and then the held tap plays', async () => {
  const server = await serve(site);
  const { context, page } = await phone();
  await page.evaluateOnNewDocument(() => {
    window.taps = [];
    Object.defineProperty(navigator, 'vibrate', { configurable: true, value: (ms) => {
      window.taps.push({ ms, touched: navigator.userActivation.hasBeenActive });
      return true;
    } });
  });
  const cdp = await page.createCDPSession();
  await page.goto(listening(server));
  await openGameUntouched(cdp);
  const audio = () => evaluateUntouched(cdp, `(() => { const a = Module.threadlineAudio;
    return { state: a.state, blocks: a.blocksSent, context: a.context && a.context.state }; })()`);
  assert.deepEqual(await audio(), { state: 'suspended', blocks: 0, context: null }, 'no sound before a touch');
  await evaluateUntouched(cdp, 'Module.threadlineVibrate(25)');  // as the game's haptics call it
  await sleep(300);
  assert.deepEqual(await evaluateUntouched(cdp, 'window.taps'), [], 'no vibration before a touch');

  await tap(page, 195, 600);
  await page.waitForFunction(() => window.taps.some((t) => t.ms === 25), { timeout: 10000 });
  const taps = await page.evaluate(() => window.taps);
  assert.equal(taps.filter((t) => t.ms === 25).length, 1, 'the held tap plays once');
  assert.ok(taps.every((t) => t.touched), `every tap came after the touch: ${JSON.stringify(taps)}`);
  await page.waitForFunction(() => Module.threadlineAudio.state === 'running', { timeout: 10000 });
  const started = await audio();
  assert.equal(started.context, 'running');
  await until(async () => (await audio()).blocks > started.blocks + 20, 'the worklet is not asking for sound');
  assert.equal(await page.evaluate(() => typeof SharedArrayBuffer === 'function' && crossOriginIsolated), false,
               'the page runs without cross-origin isolation');
  await cdp.detach();
  await context.close();
  await stop(server);
});

test('a whole session logs no console error', async () => {
  const server = await serve(site);
  const { context, page } = await phone();
  const errors = [];
  const cdp = await page.createCDPSession();
  cdp.on('Log.entryAdded', ({ entry }) => { if (entry.level === 'error') errors.push(`${entry.source}: ${entry.text}`); });
  cdp.on('Runtime.consoleAPICalled', (e) => {
    if (e.type === 'error') errors.push('console.error: ' + e.args.map((a) => a.value).join(' '));
  });
  cdp.on('Runtime.exceptionThrown', (e) => errors.push('exception: ' + e.exceptionDetails.text));
  await cdp.send('Log.enable');
  await cdp.send('Runtime.enable');
  await page.goto(listening(server) + '?dev=1');  // the session earns with the coin key
  await openGameUntouched(cdp);  // the game runs a while before the player's first touch
  await sleep(1000);
  await tap(page, 195, 600);
  await framesGoOn(page);
  await earn(page);
  await page.setViewport({ width: 844, height: 390, hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
  await page.waitForFunction(() => document.getElementById('canvas').width === 844, { timeout: 10000 });
  await framesGoOn(page);
  await page.reload();
  await openGame(page);
  await framesGoOn(page);
  await cdp.detach();
  await context.close();
  await stop(server);
  assert.deepEqual(errors, []);
});
