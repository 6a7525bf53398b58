// Serves the staged page on 127.0.0.1 only. Usage: node serve.mjs DIR [PORT] (0 picks a free port).
// Prints the URL once listening; stops on SIGINT/SIGTERM.
// Sends a file's Brotli or gzip copy (FILE.br, FILE.gz, written by the build) when the browser
// accepts it, as a static host configured as docs/web.md says does. The build's files live under
// v/<version>/ and never change, so they may be kept for good; the page, its manifest and the
// service worker are checked again on every visit.
import { createReadStream, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize, resolve, sep } from 'node:path';

export const kTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.css': 'text/css', '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png',
};
// Best first.
const kEncodings = [['br', '.br'], ['gzip', '.gz']];

function fileStat(path) {
  try {
    const stat = statSync(path);
    return stat.isFile() ? stat : null;
  } catch {
    return null;
  }
}

// The encodings the request accepts (q=0 refuses one).
function accepted(header) {
  const names = new Set();
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (name && !(q && Number(q.slice(2)) === 0)) names.add(name);
  }
  return names;
}

export function cacheControl(path) {
  return /^\/v\/[0-9a-f]+\//.test(path) ? 'public, max-age=31536000, immutable' : 'no-cache';
}

export function serve(dir, port = 0) {
  const root = resolve(dir);
  const server = createServer((req, res) => {
    let file = '';
    let path = '';
    let stat = null;
    try {
      // A malformed escape throws here; it is answered like a missing file, never a crash.
      path = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
      file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
      // Only files inside the site, not a sibling folder whose name merely starts the same.
      if (file.startsWith(root + sep)) stat = fileStat(file);
    } catch {
      stat = null;
    }
    if (!stat || /\.(br|gz)$/.test(file)) {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
      return;
    }
    const headers = { 'Content-Type': kTypes[extname(file)] || 'application/octet-stream',
                      'Cache-Control': cacheControl(path), Vary: 'Accept-Encoding' };
    let sent = file;
    const wanted = accepted(req.headers['accept-encoding']);
    for (const [name, suffix] of kEncodings) {
      const packed = wanted.has(name) ? fileStat(file + suffix) : null;
      if (packed) {
        headers['Content-Encoding'] = name;
        sent = file + suffix;
        stat = packed;
        break;
      }
    }
    // Lets a browser check the page again for the cost of a header.
    headers.ETag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}-${headers['Content-Encoding'] || 'id'}"`;
    if (req.headers['if-none-match'] === headers.ETag) {
      res.writeHead(304, headers).end();
      return;
    }
    headers['Content-Length'] = stat.size;
    res.writeHead(200, headers);
    if (req.method === 'HEAD') {
      res.end();
      return;
    }
    createReadStream(sent).pipe(res);
  });
  return new Promise((done) => server.listen(port, '127.0.0.1', () => done(server)));
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const server = await serve(process.argv[2] || '.', Number(process.argv[3] || 8080));
  console.log(`Threadline: http://127.0.0.1:${server.address().port}/`);
  for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => server.close(() => process.exit(0)));
}
