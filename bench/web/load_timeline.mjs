// Where a first visit's time goes until the first frame: one load with an empty profile, by
// default under DevTools' "Slow 4G" with a 4x CPU slowdown (as size_and_load.mjs), printing
//   - every request: when it was sent, when its response started and ended (ms since navigation),
//     the bytes it took on the wire, and what asked for it;
//   - the page's main-thread tasks of 40 ms or more, each with what it ran (script, compile, a
//     function call, a frame), from a Chromium trace;
//   - the first frame.
// Usage (after scripts/web.sh build):
//   node bench/web/load_timeline.mjs build/web/site [fast]
import { mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

const require = createRequire(new URL('../../web/package.json', import.meta.url));
const puppeteer = require('puppeteer-core');
const serverModule = process.env.SERVE_MODULE ? resolve(process.env.SERVE_MODULE) : '../../web/serve.mjs';
const { serve } = await import(serverModule);
const { launchOptions } = await import('../../web/tests/chromium.mjs');

const site = process.argv[2] || 'build/web/site';
const throttled = process.argv[3] !== 'fast';
const kSlow4g = { offline: false, latency: 150 * 3.75, downloadThroughput: (1.6 * 1024 * 1024 / 8) * 0.9,
                  uploadThroughput: (750 * 1024 / 8) * 0.9 };

const server = await serve(site);
const url = `http://127.0.0.1:${server.address().port}/`;
const profile = mkdtempSync(join(tmpdir(), 'threadline-timeline-'));
const browser = await puppeteer.launch(launchOptions(profile));
const page = await browser.newPage();
await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 1 });
const cdp = await page.createCDPSession();
await cdp.send('Network.enable');
if (throttled) {
  await cdp.send('Network.emulateNetworkConditions', kSlow4g);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
}

const requests = new Map();
let origin = null;  // the navigation's monotonic time, seconds
cdp.on('Network.requestWillBeSent', (e) => {
  if (origin === null) origin = e.timestamp;
  requests.set(e.requestId, { url: e.request.url, sent: e.timestamp, type: e.type,
                              initiator: e.initiator.type });
});
cdp.on('Network.responseReceived', (e) => {
  const r = requests.get(e.requestId);
  if (r) {
    r.response = e.timestamp;
    r.fromCache = e.response.fromDiskCache || e.response.fromServiceWorker || e.response.fromPrefetchCache;
  }
});
cdp.on('Network.loadingFinished', (e) => {
  const r = requests.get(e.requestId);
  if (r) {
    r.done = e.timestamp;
    r.bytes = e.encodedDataLength;
  }
});

await page.tracing.start({ categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'v8',
                                        'v8.wasm', 'blink.user_timing', 'toplevel'] });
await page.goto(url, { waitUntil: 'domcontentloaded', timeout: 180000 });
const frame = await page.waitForFunction(
  () => window.threadline && window.threadline.firstFrameMs !== null && window.threadline.firstFrameMs,
  { timeout: 180000, polling: 'raf' });
const firstFrame = await frame.jsonValue();
const trace = JSON.parse(Buffer.from(await page.tracing.stop()).toString());
await browser.close();
server.close();
rmSync(profile, { recursive: true, force: true });

const ms = (seconds) => ((seconds - origin) * 1000).toFixed(0).padStart(6);
const short = (u) => u.replace(url, '/').replace(/\/v\/[0-9a-f]+\//, '/v/*/');
console.log(`${throttled ? 'Slow 4G + 4x CPU' : 'unthrottled'}: ms since navigation`);
console.log('  sent  first   done     bytes  request');
for (const r of [...requests.values()].sort((a, b) => a.sent - b.sent)) {
  const bytes = r.bytes === undefined ? '' : String(r.bytes);
  console.log(`${ms(r.sent)} ${r.response ? ms(r.response) : '     -'} ${r.done ? ms(r.done) : '     -'} ` +
              `${bytes.padStart(9)}  ${short(r.url)} (${r.type}, ${r.initiator}${r.fromCache ? ', cached' : ''})`);
}

// The trace's clock is microseconds; its navigation start is the main frame's first navigationStart.
const events = trace.traceEvents;
const navigation = events.find((e) => e.name === 'navigationStart' && e.args?.data?.isLoadingMainFrame &&
                                     e.args.data.documentLoaderURL === url);
const renderer = navigation ? navigation.pid : null;
const mainThread = events.find((e) => e.pid === renderer && e.name === 'thread_name' &&
                                      e.args.name === 'CrRendererMain');
const t0 = navigation ? navigation.ts : 0;
const onMain = events.filter((e) => mainThread && e.pid === renderer && e.tid === mainThread.tid && e.ph === 'X');
const tasks = onMain.filter((e) => e.name === 'RunTask' && e.dur >= 40000);
const kWhat = new Set(['EvaluateScript', 'v8.compile', 'FunctionCall', 'v8.wasm.compiledModule', 'ParseHTML',
                       'TimerFire', 'FireAnimationFrame', 'v8.wasm.streamFromResponseCallback', 'Layout',
                       'Paint', 'UpdateLayoutTree', 'ResourceReceivedData', 'wasm.SyncCompile',
                       'v8.wasm.compileConsumedStream', 'v8.wasm.cachedModule', 'wasm.CompileLazy', 'GPUTask',
                       'v8.run', 'XHRLoad', 'EventDispatch', 'HandlePostMessage', 'ResourceFinish']);
console.log('\nmain-thread tasks of 40 ms or more (ms since navigation, duration, what ran inside)');
let busy = 0;
for (const t of tasks) {
  busy += t.dur;
  const inside = onMain.filter((e) => e !== t && e.ts >= t.ts && e.ts + e.dur <= t.ts + t.dur && kWhat.has(e.name) &&
                               e.dur >= 5000);
  const what = inside.slice(0, 6).map((e) => {
    const d = e.args?.data || {};
    const where = d.url ? ' ' + short(d.url) : d.functionName ? ' ' + d.functionName : d.type ? ' ' + d.type : '';
    return `${e.name}${where} ${(e.dur / 1000).toFixed(0)}`;
  }).join('; ');
  console.log(`${((t.ts - t0) / 1000).toFixed(0).padStart(6)} ${(t.dur / 1000).toFixed(0).padStart(6)}  ${what}`);
}
console.log(`long tasks together: ${(busy / 1000).toFixed(0)} ms`);
// Wasm compilation, summed by kind and thread (lazy compiles run on the main thread at a
// function's first call).
const compiles = new Map();
for (const e of events.filter((x) => x.ph === 'X' && /^(wasm|v8\.wasm)\./.test(x.name) && x.pid === renderer)) {
  const key = `${e.name} (${e.tid === mainThread?.tid ? 'main thread' : 'other threads'})`;
  const c = compiles.get(key) || { count: 0, ms: 0 };
  c.count += 1;
  c.ms += e.dur / 1000;
  compiles.set(key, c);
}
for (const [key, c] of [...compiles].sort((a, b) => b[1].ms - a[1].ms)) {
  if (c.ms >= 5) console.log(`${key}: ${c.count} events, ${c.ms.toFixed(0)} ms`);
}
console.log(`first frame: ${firstFrame.toFixed(0)} ms`);
