// The page's server answers files inside its site and nothing else, bad requests do not stop it,
// and it sends compressed copies with the headers a browser and a cache need.
// Usage: node --test tests/serve_test.mjs
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import test from 'node:test';
import assert from 'node:assert/strict';
import { brotliCompressSync, brotliDecompressSync, gunzipSync, gzipSync } from 'node:zlib';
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

function getWith(port, path, headers) {
  return new Promise((done, fail) => {
    const req = request({ host: '127.0.0.1', port, path, headers }, (res) => {
      const chunks = [];
      res.on('data', (chunk) => chunks.push(chunk));
      res.on('end', () => done({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on('error', fail);
    req.end();
  });
}

test('sends the best compressed copy the browser accepts, with headers a cache can trust', async (t) => {
  const dir = mkdtempSync(join(tmpdir(), 'threadline-serve-enc-'));
  const version = join(dir, 'v', '0123abcd');
  mkdirSync(version, { recursive: true });
  const wasm = Buffer.from('wasm bytes '.repeat(200));
  writeFileSync(join(version, 'game.wasm'), wasm);
  writeFileSync(join(version, 'game.wasm.br'), brotliCompressSync(wasm));
  writeFileSync(join(version, 'game.wasm.gz'), gzipSync(wasm));
  writeFileSync(join(version, 'only-gzip.js'), 'let a = 1;');
  writeFileSync(join(version, 'only-gzip.js.gz'), gzipSync('let a = 1;'));
  writeFileSync(join(dir, 'index.html'), '<p>page</p>');
  const server = await serve(dir);
  t.after(() => {
    server.close();
    rmSync(dir, { recursive: true, force: true });
  });
  const port = server.address().port;
  const decode = { br: brotliDecompressSync, gzip: gunzipSync, undefined: (b) => b };
  const cases = [
    { path: '/v/0123abcd/game.wasm', accept: 'gzip, deflate, br', encoding: 'br' },
    { path: '/v/0123abcd/game.wasm', accept: 'br;q=0, gzip', encoding: 'gzip' },
    { path: '/v/0123abcd/game.wasm', accept: 'gzip;q=0.5', encoding: 'gzip' },
    { path: '/v/0123abcd/game.wasm', accept: '', encoding: undefined },
    { path: '/v/0123abcd/game.wasm', accept: 'identity', encoding: undefined },
    { path: '/v/0123abcd/only-gzip.js', accept: 'br, gzip', encoding: 'gzip' },
    { path: '/v/0123abcd/only-gzip.js', accept: 'br', encoding: undefined },
  ];
  for (const c of cases) {
    const what = `${c.path} with "${c.accept}"`;
    const r = await getWith(port, c.path, { 'Accept-Encoding': c.accept });
    assert.equal(r.status, 200, what);
    assert.equal(r.headers['content-encoding'], c.encoding, what);
    assert.equal(Number(r.headers['content-length']), r.body.length, `${what}: the length is the bytes sent`);
    assert.equal(r.headers.vary, 'Accept-Encoding', what);
    assert.match(r.headers['cache-control'], /immutable/, `${what}: a versioned file is kept for good`);
    const original = c.path.endsWith('.wasm') ? wasm : Buffer.from('let a = 1;');
    assert.deepEqual(decode[c.encoding](r.body), original, what);
  }
  const wasmType = await getWith(port, '/v/0123abcd/game.wasm', { 'Accept-Encoding': 'br' });
  assert.equal(wasmType.headers['content-type'], 'application/wasm', 'the type is the original file\'s');

  const page = await getWith(port, '/', { 'Accept-Encoding': 'br' });
  assert.equal(page.headers['cache-control'], 'no-cache', 'the page is checked again on every visit');
  const again = await getWith(port, '/', { 'If-None-Match': page.headers.etag, 'Accept-Encoding': 'br' });
  assert.equal(again.status, 304, 'an unchanged page costs only its headers');
  assert.equal((await getWith(port, '/v/0123abcd/game.wasm.br', {})).status, 404, 'the copies are not files of the site');
});
