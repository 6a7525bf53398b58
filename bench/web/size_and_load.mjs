// The browser build's figures, against the page's own server (or SERVE_MODULE, a module exporting
// the same `serve(dir, port)`):
//   - each staged file raw, gzip -9 and Brotli 11 (the copies a server can send);
//   - what a first visit with an empty profile transfers: every byte the server wrote, headers
//     included, from navigation until the first frame and the service worker's install;
//   - the time from navigation to the first drawn frame, median of RUNS loads unthrottled and of
//     SLOW_RUNS loads under DevTools' "Slow 4G" network with a 4x CPU slowdown.
// Usage (after scripts/web.sh build):
//   node bench/web/size_and_load.mjs build/web/site [RUNS] [SLOW_RUNS]
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, relative, resolve } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const require = createRequire(new URL('../../web/package.json', import.meta.url));
const puppeteer = require('puppeteer-core');
const serverModule = process.env.SERVE_MODULE ? resolve(process.env.SERVE_MODULE) : '../../web/serve.mjs';
const { serve } = await import(serverModule);
const { launchOptions } = await import('../../web/tests/chromium.mjs');

const site = process.argv[2] || 'build/web/site';
const runs = Number(process.argv[3] || 5);
const slowRuns = Number(process.argv[4] || 3);
// DevTools' "Slow 4G" preset (the network Lighthouse's mobile run simulates).
const kSlow4g = { offline: false, latency: 150 * 3.75, downloadThroughput: (1.6 * 1024 * 1024 / 8) * 0.9,
                  uploadThroughput: (750 * 1024 / 8) * 0.9 };

function files(dir) {
  return readdirSync(dir).flatMap((n) => (statSync(join(dir, n)).isDirectory() ? files(join(dir, n)) : [join(dir, n)]));
}

const kb = (n) => (n / 1000).toFixed(1).padStart(8) + ' KB';
const totals = { raw: 0, gzip: 0, brotli: 0 };
const rows = [];
for (const f of files(site).filter((f) => !/\.(br|gz)$/.test(f))) {
  const bytes = readFileSync(f);
  const row = { name: relative(site, f), raw: bytes.length, gzip: gzipSync(bytes, { level: 9 }).length,
                brotli: brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length };
  for (const k of Object.keys(totals)) totals[k] += row[k];
  rows.push(row);
}
rows.sort((a, b) => b.brotli - a.brotli);
for (const r of [...rows, { name: 'all', ...totals }]) {
  console.log(`${r.name.padEnd(52)} ${kb(r.raw)} raw ${kb(r.gzip)} gzip ${kb(r.brotli)} brotli`);
}

const server = await serve(site);
let written = 0;
server.on('connection', (socket) => socket.on('close', () => { written += socket.bytesWritten; }));
const url = `http://127.0.0.1:${server.address().port}/`;

// One load with an empty profile; returns the first frame's time since navigation and the bytes sent.
async function load(throttled) {
  const profile = mkdtempSync(join(tmpdir(), 'threadline-bench-'));
  const browser = await puppeteer.launch(launchOptions(profile));
  const page = await browser.newPage();
  await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 1 });
  if (throttled) {
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', kSlow4g);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  }
  const before = written;
  await page.goto(url, { waitUntil: 'domcontentloaded', timeout: 180000 });
  const frame = await page.waitForFunction(
    () => window.threadline && window.threadline.firstFrameMs !== null && performance.now(),
    { timeout: 180000, polling: 'raf' });
  const ms = await frame.jsonValue();
  // The service worker caches the build after the first frame; its fetches count too.
  await page.evaluate(() => window.threadline.offlineReady || null);
  await new Promise((r) => setTimeout(r, 1000));
  await browser.close();  // closes the sockets, whose bytes are then counted
  await new Promise((r) => setTimeout(r, 200));
  rmSync(profile, { recursive: true, force: true });
  return { ms, bytes: written - before };
}

function summary(list) {
  const ms = list.map((l) => l.ms).sort((a, b) => a - b);
  return `median ${ms[ms.length >> 1].toFixed(0)} ms, range ${ms[0].toFixed(0)}-${ms[ms.length - 1].toFixed(0)} ms`;
}

const fast = [];
for (let i = 0; i < runs; ++i) fast.push(await load(false));
const slow = [];
for (let i = 0; i < slowRuns; ++i) slow.push(await load(true));
server.close();
console.log(`first visit transfer (bytes the server wrote, headers included): ${kb(fast[0].bytes)}`);
console.log(`first frame, unthrottled (${runs} loads over 127.0.0.1): ${summary(fast)}`);
console.log(`first frame, Slow 4G + 4x CPU (${slowRuns} loads): ${summary(slow)}`);
