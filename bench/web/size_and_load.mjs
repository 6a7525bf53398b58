// The browser build's figures: the bytes a phone downloads (gzip -9, as a server would send them)
// and the time from navigation to the first drawn frame in headless Chromium, median of RUNS loads,
// each with an empty profile. Usage (after scripts/web.sh build):
//   node bench/web/size_and_load.mjs build/web/site [RUNS]
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, relative } from 'node:path';
import { gzipSync } from 'node:zlib';

const require = createRequire(new URL('../../web/package.json', import.meta.url));
const puppeteer = require('puppeteer-core');
const { serve } = await import('../../web/serve.mjs');
const { launchOptions } = await import('../../web/tests/chromium.mjs');

const site = process.argv[2] || 'build/web/site';
const runs = Number(process.argv[3] || 5);

function files(dir) {
  return readdirSync(dir).flatMap((n) => (statSync(join(dir, n)).isDirectory() ? files(join(dir, n)) : [join(dir, n)]));
}

let raw = 0;
let gzip = 0;
const rows = [];
for (const f of files(site)) {
  const bytes = readFileSync(f);
  const packed = gzipSync(bytes, { level: 9 }).length;
  raw += bytes.length;
  gzip += packed;
  rows.push([relative(site, f), bytes.length, packed]);
}
rows.sort((a, b) => b[2] - a[2]);
for (const [name, size, packed] of rows) console.log(`${name.padEnd(44)} ${String(size).padStart(9)} B  gzip ${String(packed).padStart(9)} B`);
console.log(`${'all'.padEnd(44)} ${String(raw).padStart(9)} B  gzip ${String(gzip).padStart(9)} B`);

const server = await serve(site);
const url = `http://127.0.0.1:${server.address().port}/`;
const times = [];
for (let i = 0; i < runs; ++i) {
  const profile = mkdtempSync(join(tmpdir(), 'threadline-bench-'));
  const browser = await puppeteer.launch(launchOptions(profile));
  const page = await browser.newPage();
  await page.setViewport({ width: 540, height: 960 });
  await page.goto(url);
  await page.waitForFunction(() => window.threadline && window.threadline.firstFrameMs !== null, { timeout: 90000 });
  times.push(await page.evaluate(() => window.threadline.firstFrameMs));
  await browser.close();
  rmSync(profile, { recursive: true, force: true });
}
server.close();
times.sort((a, b) => a - b);
console.log(`first frame after navigation (ms, ${runs} loads over 127.0.0.1): median ${times[times.length >> 1].toFixed(0)}, ` +
            `range ${times[0].toFixed(0)}-${times[times.length - 1].toFixed(0)}`);
