// The page around the game: loads the wasm with a progress bar, starts the game's script and data
// and the navigation library that the page carries, hands the canvas to the module, keeps the
// build for offline visits, and shows what the player needs to know when something goes wrong.
(function () {
  'use strict';
  const fill = document.getElementById('loading-fill');
  const bar = document.getElementById('loading');
  const notice = document.getElementById('notice');
  const canvas = document.getElementById('canvas');
  // Written by the build: its version, the folder of its files and their decoded sizes.
  const build = JSON.parse(document.getElementById('build').textContent);
  const parts = {
    wasm: { loaded: 0, total: build.sizes['threadline.wasm'] },
  };

  // Bytes received against the sizes the build knows, never a header: a compressed response's
  // Content-Length counts other bytes than the body delivers, and a chunked one has none.
  function showProgress() {
    let loaded = 0;
    let total = 0;
    for (const part of Object.values(parts)) {
      loaded += Math.min(part.loaded, part.total);
      total += part.total;
    }
    const share = total > 0 ? loaded / total : 0;
    fill.style.transform = 'scaleX(' + share + ')';
    bar.setAttribute('aria-valuenow', String(Math.round(100 * share)));
  }

  function showNotice(message) {
    bar.hidden = true;
    notice.textContent = message;
    notice.hidden = false;
  }

  async function fetchOk(name) {
    const response = await fetch(build.base + name);
    if (!response.ok) throw new Error(name + ': HTTP ' + response.status);
    return response;
  }

  // A whole file as it arrives, counted as it streams in; its length is whatever the body holds.
  async function fetchCounted(name, part) {
    const response = await fetchOk(name);
    if (!response.body) {
      const whole = await response.arrayBuffer();
      part.loaded = whole.byteLength;
      showProgress();
      return whole;
    }
    const reader = response.body.getReader();
    const chunks = [];
    let length = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      chunks.push(value);
      length += value.length;
      part.loaded = length;
      showProgress();
    }
    const bytes = new Uint8Array(length);
    let at = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, at);
      at += chunk.length;
    }
    return bytes.buffer;
  }

  function decodeBase64(text) {
    const chars = atob(text);
    const bytes = new Uint8Array(chars.length);
    for (let i = 0; i < chars.length; ++i) bytes[i] = chars.charCodeAt(i);
    return bytes.buffer;
  }

  // The game's wasm, compiled while it downloads: its body passes through a counter on its way to
  // the compiler, so the bar moves by the decoded bytes as before. A browser without streaming
  // compilation gets the whole file first.
  async function compileCounted(name, part) {
    const streams = typeof WebAssembly.compileStreaming === 'function' && typeof TransformStream === 'function';
    if (!streams) return WebAssembly.compile(await fetchCounted(name, part));
    const response = await fetchOk(name);
    if (!response.body) return WebAssembly.compile(await response.arrayBuffer());
    const counted = response.body.pipeThrough(new TransformStream({
      transform(chunk, out) {
        part.loaded += chunk.length;
        showProgress();
        out.enqueue(chunk);
      },
    }));
    return WebAssembly.compileStreaming(new Response(counted, { headers: { 'Content-Type': 'application/wasm' } }));
  }

  // The build stays in the service worker's cache after the first visit, for offline play.
  function keepForOffline() {
    if (!('serviceWorker' in navigator)) return Promise.resolve(false);
    return navigator.serviceWorker.register('sw.js')
      .then(function () { return navigator.serviceWorker.ready; })
      .then(function () { return true; },
            function (err) { console.warn('The game cannot be kept for offline play: ' + err); return false; });
  }

  const page = {
    build: build.version,
    firstFrameMs: null,
    offlineReady: null,  // a promise once the game runs: true when the build is cached
    game: 0,
    ready(game) {
      page.game = game;
      requestAnimationFrame(function () {
        requestAnimationFrame(function () {
          // Two animation frames: the game's first frame has been drawn and shown.
          page.firstFrameMs = performance.now();
          bar.hidden = true;
          canvas.focus();
          page.offlineReady = keepForOffline();
        });
      });
    },
    fail(message) { showNotice(message); },
    contextLost() { showNotice('The graphics were lost. Your shop is saved; it comes back as soon as the browser allows.'); },
    // The game starts again from its save: GL objects do not survive a lost context.
    contextRestored() { setTimeout(function () { location.reload(); }, 0); },
    dump() {
      return page.game ? JSON.parse(Module.UTF8ToString(Module._threadline_dump_scene(page.game))) : null;
    },
  };
  window.threadline = page;

  function fromPage(name) { return new URL(build.base + name, document.baseURI).href; }

  // `?level=UnlockLevel1` plays another level template, as --level does on a desktop; `?dev=1`
  // turns the developer keys on, as --dev does.
  const query = new URLSearchParams(location.search);
  const level = query.get('level');
  const args = level && /^[A-Za-z0-9]+$/.test(level) ? ['--level', level] : [];
  if (query.get('dev') === '1') args.push('--dev');
  // The downloads the game waits for, once they have started (after the first paint).
  let startedDownloads = null;
  const downloads = new Promise(function (done) { startedDownloads = done; });
  var Module = {
    arguments: args,
    canvas: canvas,
    threadlinePage: page,
    // Where the game's navigation loader imports the library and its bridge from: blob URLs of
    // the modules the page carries, made before the game starts (prepareNavigation).
    threadlineNavUrls: {},
    locateFile(path) { return build.base + path; },
    // The data file, written into the page ahead of the game's script.
    getPreloadedPackage() { return decodeBase64(document.getElementById('game-data').textContent); },
    // The game's script (at the page's end) runs as soon as the page has been read; it waits here
    // for the wasm, compiled while it downloads, and for the navigation library its start needs.
    instantiateWasm(imports, receive) {
      downloads
        .then(function (d) { return Promise.all([d.wasm, d.navigation]); })
        .then(function (done) { return WebAssembly.instantiate(done[0], imports).then(function (instance) { receive(instance, done[0]); }); })
        .catch(loadFailed);
      return {};
    },
    print(line) { console.log(line); },
    printErr(line) { console.warn(line); },
    onAbort(what) { showNotice('The game stopped: ' + what); },
  };
  window.Module = Module;
  // An error nothing caught has stopped the game: say so rather than leave a frozen page.
  window.addEventListener('error', function (e) { showNotice('The game stopped: ' + e.message); });
  window.addEventListener('unhandledrejection', function (e) { showNotice('The game stopped: ' + e.reason); });

  // Only whether the browser knows WebGL 2: creating a context to try costs a software renderer
  // a good part of a second, and a context the game then cannot get is reported by the game.
  if (typeof WebGL2RenderingContext === 'undefined') {
    showNotice('This browser has no WebGL 2, which the game needs.');
    return;
  }
  // The game resizes its canvas on the window's resize; the canvas also changes size without one
  // when the safe area does (a notch moving to the other side).
  if (typeof ResizeObserver === 'function') {
    new ResizeObserver(function () { window.dispatchEvent(new Event('resize')); }).observe(canvas);
  }
  showProgress();
  // The downloads start once the loading screen is on the screen (the browser's first contentful
  // paint): it shows at once even on a slow network, where the game's files would otherwise
  // compete with the page's own. A page that does not paint (opened behind another tab) waits a
  // second at most.
  const afterFirstPaint = new Promise(function (done) {
    let started = false;
    const go = function () {
      if (!started) {
        started = true;
        setTimeout(done, 0);
      }
    };
    setTimeout(go, 1000);
    if (document.hidden || typeof PerformanceObserver !== 'function') {
      go();
      return;
    }
    try {
      new PerformanceObserver(function (list, observer) {
        if (list.getEntriesByName('first-contentful-paint').length > 0) {
          observer.disconnect();
          go();
        }
      }).observe({ type: 'paint', buffered: true });
    } catch (e) {
      go();
    }
  });
  // The navigation library's wasm, fetched alongside the game's rather than when its script asks.
  function preloadNavigationWasm() {
    document.head.appendChild(Object.assign(document.createElement('link'), {
      rel: 'preload', as: 'fetch', crossOrigin: 'anonymous', href: build.base + 'recast/wasm/recast-navigation.wasm.wasm',
    }));
  }

  const pageRead = new Promise(function (done) {
    if (document.readyState !== 'loading') done();
    else document.addEventListener('DOMContentLoaded', function () { done(); });
  });

  // The navigation library's modules are written into the page too; each runs from a blob URL of
  // its text (the same URL for the page and the game's loader, so one instance). Its wasm stays a
  // file, compiled and instantiated (`init`) during the game's download, so it is ready when the
  // game asks for it. A failure is left to the game's loader, which reports it.
  function moduleUrl(id) {
    return URL.createObjectURL(new Blob([document.getElementById(id).textContent], { type: 'text/javascript' }));
  }
  function prepareNavigation() {
    return pageRead
      .then(function () {
        Module.threadlineNavUrls.core = moduleUrl('nav-core');
        Module.threadlineNavUrls.bridge = moduleUrl('nav-bridge');
        return Promise.all([import(Module.threadlineNavUrls.core), import(moduleUrl('nav-wasm'))]);
      })
      .then(function (m) {
        const wasmDir = fromPage('recast/wasm/');
        return m[0].init(function () { return m[1].default({ locateFile: function (name) { return wasmDir + name; } }); });
      })
      .catch(function () {});
  }

  function loadFailed(err) { showNotice('The game could not be loaded: ' + (err && err.message || err)); }

  afterFirstPaint.then(function () {
    const wasm = compileCounted('threadline.wasm', parts.wasm);
    wasm.catch(function () {});  // reported once, by the instantiation
    preloadNavigationWasm();
    startedDownloads({ wasm: wasm, navigation: prepareNavigation() });
  });
})();
