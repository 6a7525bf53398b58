// Lighthouse's mobile run (simulated Slow 4G, 4x CPU slowdown, a phone screen) against the page's
// own server (or SERVE_MODULE): the four category scores, the load metrics, and every audit that
// applies and did not pass. Usage (after scripts/web.sh build):
//   node bench/web/lighthouse.mjs build/web/site [JSON_OUT]
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

const require = createRequire(new URL('../../web/package.json', import.meta.url));
const puppeteer = require('puppeteer-core');
const { default: lighthouse } = await import(require.resolve('lighthouse'));
const serverModule = process.env.SERVE_MODULE ? resolve(process.env.SERVE_MODULE) : '../../web/serve.mjs';
const { serve } = await import(serverModule);
const { launchOptions } = await import('../../web/tests/chromium.mjs');

const site = process.argv[2] || 'build/web/site';
const server = await serve(site);
const url = `http://127.0.0.1:${server.address().port}/`;
const profile = mkdtempSync(join(tmpdir(), 'threadline-lighthouse-'));
const options = launchOptions(profile);
options.args.push('--remote-debugging-port=0');
const browser = await puppeteer.launch(options);
const port = Number(new URL(browser.wsEndpoint()).port);
const result = await lighthouse(url, { port, output: 'json', logLevel: 'error',
  onlyCategories: ['performance', 'accessibility', 'best-practices', 'seo'] });
await browser.close();
server.close();
rmSync(profile, { recursive: true, force: true });

const lhr = result.lhr;
for (const [id, c] of Object.entries(lhr.categories)) console.log(`${id.padEnd(16)} ${c.score.toFixed(2)}`);
for (const id of ['first-contentful-paint', 'largest-contentful-paint', 'interactive', 'total-blocking-time',
                  'speed-index', 'total-byte-weight']) {
  const a = lhr.audits[id];
  console.log(`${id.padEnd(28)} ${a.displayValue}`);
}
for (const c of Object.values(lhr.categories)) {
  for (const ref of c.auditRefs) {
    const a = lhr.audits[ref.id];
    if (ref.weight > 0 && a.score !== null && a.score < 1) {
      console.log(`not passed (${c.id}): ${ref.id} ${a.score} ${a.displayValue || ''}`);
    }
  }
}
if (lhr.runWarnings.length) console.log('warnings: ' + lhr.runWarnings.join(' | '));
if (process.argv[3]) writeFileSync(process.argv[3], JSON.stringify(lhr));
