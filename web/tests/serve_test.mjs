// The page's server answers files inside its site and nothing else, and bad requests do not stop it.
// Usage: node --test tests/serve_test.mjs
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import test from 'node:test';
import assert from 'node:assert/strict';
import { serve } from '../serve.mjs';

const base = mkdtempSync(join(tmpdir(), 'threadline-serve-'));
const site = join(base, 'site');
mkdirSync(site);
mkdirSync(join(base, 'site2'));
writeFileSync(join(site, 'index.html'), '<p>shop</p>');
writeFileSync(join(site, 'threadline.wasm'), 'wasm');
writeFileSync(join(base, 'site2', 'secret.txt'), 'secret');
writeFileSync(join(base, 'outside.txt'), 'outside');

// Raw paths, so neither the client nor URL parsing tidies them first.
function get(port, path) {
  return new Promise((done, fail) => {
    const req = request({ host: '127.0.0.1', port, path }, (res) => {
      let body = '';
      res.on('data', (chunk) => { body += chunk; });
      res.on('end', () => done({ status: res.statusCode, type: res.headers['content-type'], body }));
    });
    req.on('error', fail);
    req.end();
  });
}

test('serves the site and refuses everything outside it', async (t) => {
  const server = await serve(site);
  t.after(() => {
    server.close();
    rmSync(base, { recursive: true, force: true });
  });
  const port = server.address().port;
  const cases = [
    { path: '/', status: 200, body: '<p>shop</p>', type: 'text/html; charset=utf-8' },
    { path: '/threadline.wasm', status: 200, body: 'wasm', type: 'application/wasm' },
    { path: '/missing.js', status: 404 },
    { path: '/../outside.txt', status: 404 },
    { path: '/%2e%2e/outside.txt', status: 404 },
    { path: '/%2e%2e/site2/secret.txt', status: 404 },
    { path: '/%E0%A4%A', status: 404 },  // a malformed escape
  ];
  for (const c of cases) {
    const r = await get(port, c.path);
    assert.equal(r.status, c.status, c.path);
    if (c.body !== undefined) assert.equal(r.body, c.body, c.path);
    if (c.type !== undefined) assert.equal(r.type, c.type, c.path);
  }
  assert.equal((await get(port, '/')).status, 200, 'still serving after the bad requests');
});
