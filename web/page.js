// The page around the game: loads the wasm with a progress bar, hands the canvas to the module,
// and shows what the player needs to know when something goes wrong.
(function () {
  'use strict';
  const fill = document.getElementById('loading-fill');
  const bar = document.getElementById('loading');
  const text = document.getElementById('loading-text');
  const notice = document.getElementById('notice');
  const canvas = document.getElementById('canvas');
  const started = performance.now();
  const parts = { wasm: { loaded: 0, total: 0 }, data: { loaded: 0, total: 0 } };

  function showProgress() {
    const loaded = parts.wasm.loaded + parts.data.loaded;
    const total = parts.wasm.total + parts.data.total;
    const percent = total > 0 ? Math.min(100, Math.round((100 * loaded) / total)) : 0;
    fill.style.width = percent + '%';
    bar.setAttribute('aria-valuenow', String(percent));
    text.textContent = 'Loading… ' + percent + '%';
  }

  function showNotice(message) {
    bar.hidden = true;
    notice.textContent = message;
    notice.hidden = false;
  }

  // Streams the wasm so its bytes move the bar; the module then compiles it from memory.
  async function fetchWasm(url) {
    const response = await fetch(url);
    if (!response.ok) throw new Error(url + ': ' + response.status);
    parts.wasm.total = Number(response.headers.get('Content-Length')) || 0;
    if (!response.body || !parts.wasm.total) return response.arrayBuffer();
    const reader = response.body.getReader();
    const bytes = new Uint8Array(parts.wasm.total);
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      bytes.set(value, parts.wasm.loaded);
      parts.wasm.loaded += value.length;
      showProgress();
    }
    return bytes.buffer;
  }

  const page = {
    firstFrameMs: null,
    game: 0,
    ready(game) {
      page.game = game;
      requestAnimationFrame(function () {
        requestAnimationFrame(function () {
          // Two animation frames: the game's first frame has been drawn and shown.
          page.firstFrameMs = performance.now() - started;
          bar.hidden = true;
          canvas.focus();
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

  // `?level=UnlockLevel1` plays another level template, as --level does on a desktop; `?dev=1`
  // turns the developer keys on, as --dev does.
  const query = new URLSearchParams(location.search);
  const level = query.get('level');
  const args = level && /^[A-Za-z0-9]+$/.test(level) ? ['--level', level] : [];
  if (query.get('dev') === '1') args.push('--dev');
  var Module = {
    arguments: args,
    canvas: canvas,
    threadlinePage: page,
    threadlineNavUrls: {
      core: './recast/core/index.mjs',
      generators: './recast/generators/index.mjs',
      bridge: './nav_bridge.mjs',
    },
    setStatus(status) {
      // emcc's data loader reports "Downloading data... (loaded/total)".
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(status || '');
      if (m) {
        parts.data.loaded = Number(m[1]);
        parts.data.total = Number(m[2]);
        showProgress();
      }
    },
    print(line) { console.log(line); },
    printErr(line) { console.warn(line); },
    onAbort(what) { showNotice('The game stopped: ' + what); },
  };
  window.Module = Module;
  // An error nothing caught has stopped the game: say so rather than leave a frozen page.
  window.addEventListener('error', function (e) { showNotice('The game stopped: ' + e.message); });
  window.addEventListener('unhandledrejection', function (e) { showNotice('The game stopped: ' + e.reason); });

  if (!document.createElement('canvas').getContext('webgl2')) {
    showNotice('This browser has no WebGL 2, which the game needs.');
    return;
  }
  fetchWasm('threadline.wasm').then(function (binary) {
    Module.wasmBinary = binary;
    const script = document.createElement('script');
    script.src = 'threadline.js';
    script.onerror = function () { showNotice('The game could not be loaded.'); };
    document.body.appendChild(script);
  }, function (err) { showNotice('The game could not be loaded: ' + err.message); });
})();
