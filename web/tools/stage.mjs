// Lays out the site a host serves: the build's files under v/<version>/ (a version is a hash of
// their bytes, so a host may cache them for good and two builds never share a URL), and at the top
// the page, its manifest and the service worker, which name that version. Scripts go out minified,
// and every large file gets Brotli and gzip copies beside it for a host to send in its place.
// Usage: node stage.mjs BUILD_DIR TEMPLATE_DIR SITE_DIR
//   BUILD_DIR     the page's scripts, styles, the game's js/wasm/data, the navigation modules
//   TEMPLATE_DIR  index.html and sw.js with @BASE@, @BUILD@, @STYLE@, @SCRIPT@, @CACHE_NAME@ and @FILES@
//                 to fill in
import { createHash } from 'node:crypto';
import { mkdirSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';
import { iconPng } from './icon.mjs';

// Files the page needs sizes of for its progress bar: what the player waits for.
export const kMeasuredFiles = ['threadline.wasm'];
// Written into the page rather than served beside it.
const kInlined = ['page.css', 'page.js', 'threadline.js', 'threadline.data', 'nav_bridge.mjs', 'recast/core/index.mjs',
                  'recast/wasm/recast-navigation.wasm.js'];
const kCompressible = /\.(html|js|mjs|css|json|webmanifest|wasm|data|svg)$/;
const kIconSizes = [192, 512];
// Scripts that are ES modules (the navigation library and its bridge): their top-level names are
// their own, so those are shortened too. The others are classic scripts sharing the page's globals.
const kModule = /(\.mjs|^recast\/.*\.js)$/;

// Debian's node-terser (scripts/web_setup.sh installs it), found through NODE_PATH.
const require = createRequire(import.meta.url);
const { minify } = require('terser');

// A script as the phone gets it: without comments and with short local names, which saves a
// third of the navigation library's download after compression.
async function minified(name, text) {
  const module = kModule.test(name);
  const result = await minify(text, { module, compress: {}, mangle: true, format: { comments: false } });
  return result.code;
}

function filesUnder(dir) {
  return readdirSync(dir).sort().flatMap((n) => {
    const path = join(dir, n);
    return statSync(path).isDirectory() ? filesUnder(path) : [path];
  });
}

// The page and the worker are made from the templates, and every script is the minifier's, so the
// templates, this stager and the minifier's version count too.
function buildVersion(dir, templateDir) {
  const hash = createHash('sha256');
  hash.update('terser ' + require('terser/package.json').version + '\0');
  const files = [...filesUnder(dir).map((f) => [relative(dir, f), f]),
                 ...['index.html', 'sw.js'].map((n) => ['template/' + n, join(templateDir, n)]),
                 ['stager', fileURLToPath(import.meta.url)]];
  for (const [name, path] of files) {
    hash.update(name + '\0');
    hash.update(readFileSync(path));
  }
  return hash.digest('hex').slice(0, 12);
}

function write(path, bytes) {
  mkdirSync(dirname(path), { recursive: true });
  writeFileSync(path, bytes);
}

// Brotli 11 and gzip 9 copies, kept only where they save something.
function compress(path) {
  const bytes = readFileSync(path);
  const copies = [
    ['.br', brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11,
                                                   [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length } })],
    ['.gz', gzipSync(bytes, { level: 9 })],
  ];
  for (const [suffix, packed] of copies) {
    if (packed.length < bytes.length) writeFileSync(path + suffix, packed);
  }
}

const fill = (template, values) => template.replace(/@([A-Z_]+)@/g, (whole, key) => {
  if (!(key in values)) throw new Error(`the template names @${key}@, which the stager does not fill`);
  return values[key];
});

export async function stage(buildDir, templateDir, siteDir) {
  const version = buildVersion(buildDir, templateDir);
  const base = `v/${version}/`;
  rmSync(siteDir, { recursive: true, force: true });
  const scripts = {};
  for (const f of filesUnder(buildDir)) {
    const name = relative(buildDir, f);
    if (/\.m?js$/.test(name)) scripts[name] = await minified(name, readFileSync(f, 'utf8'));
    if (kInlined.includes(name)) continue;
    write(join(siteDir, base, name), name in scripts ? scripts[name] : readFileSync(f));
  }
  for (const size of kIconSizes) write(join(siteDir, base, `icons/icon-${size}.png`), iconPng(size));

  const sizes = Object.fromEntries(kMeasuredFiles.map((f) => [f, statSync(join(buildDir, f)).size]));
  const build = { version, base, sizes };
  // The page's style and script go into the page itself: a round trip each fewer before the
  // loading screen shows and the downloads start. So do the game's script, its data file (in
  // base64) and the navigation modules, at the page's end: they arrive after the loading screen
  // has been painted, while the page waits a round trip for its first downloads, a time the
  // network would otherwise spend idle.
  const inline = (name) => {
    const text = (name in scripts ? scripts[name] : readFileSync(join(buildDir, name), 'utf8')).trim();
    // Inside a script element these would end it or change how the rest of it is read.
    if (/<\/(style|script)|<!--|<script/i.test(text)) throw new Error(`${name} cannot be inlined: it holds an HTML tag`);
    return text;
  };
  const values = { BASE: base, BUILD: JSON.stringify(build), CACHE_NAME: `threadline-${version}`,
                   STYLE: inline('page.css'), SCRIPT: inline('page.js'), GAME: inline('threadline.js'),
                   NAV_CORE: inline('recast/core/index.mjs'), NAV_WASM: inline('recast/wasm/recast-navigation.wasm.js'),
                   NAV_BRIDGE: inline('nav_bridge.mjs'),
                   GAME_DATA: readFileSync(join(buildDir, 'threadline.data')).toString('base64') };
  write(join(siteDir, 'index.html'), fill(readFileSync(join(templateDir, 'index.html'), 'utf8'), values));
  const manifest = {
    name: 'Threadline',
    short_name: 'Threadline',
    description: 'Run a little shop: serve customers, earn coins and unlock new counters.',
    start_url: './',
    scope: './',
    display: 'fullscreen',
    orientation: 'any',
    background_color: '#1d1f24',
    theme_color: '#1d1f24',
    icons: kIconSizes.map((size) => ({ src: `${base}icons/icon-${size}.png`, sizes: `${size}x${size}`,
                                       type: 'image/png', purpose: 'any maskable' })),
  };
  write(join(siteDir, 'manifest.webmanifest'), JSON.stringify(manifest, null, 2) + '\n');

  // The worker keeps everything but itself; the page under the scope's own URL.
  const cached = filesUnder(siteDir).map((f) => relative(siteDir, f)).map((f) => (f === 'index.html' ? './' : f));
  write(join(siteDir, 'sw.js'),
        fill(readFileSync(join(templateDir, 'sw.js'), 'utf8'), { ...values, FILES: JSON.stringify(cached) }));

  for (const f of filesUnder(siteDir)) if (kCompressible.test(f)) compress(f);
  return build;
}

if (import.meta.url === `file://${process.argv[1]}`) {
  if (process.argv.length !== 5) {
    console.error('usage: node stage.mjs BUILD_DIR TEMPLATE_DIR SITE_DIR');
    process.exit(2);
  }
  const build = await stage(process.argv[2], process.argv[3], process.argv[4]);
  console.log(`web: build ${build.version} staged in ${process.argv[4]}`);
}
