// Linked into the browser build ahead of the game (--pre-js). The saves live in IndexedDB: loaded
// into /data before main runs, and copied back after every write, rename or delete under it. The
// page's life (hidden, shown, closed, graphics lost) reaches the game as pause and resume, which
// save, before the browser stops giving frames.
(function () {
  const root = '/data';
  let syncing = false;
  let again = false;
  let scheduled = false;

  function persist() {
    scheduled = false;
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.warn('Saving to IndexedDB failed: ' + err);
      if (again) {
        again = false;
        persist();
      }
    });
  }

  function touched(path) {
    if (typeof path !== 'string' || !(path === root || path.startsWith(root + '/'))) return;
    // One copy after the frame's writes (an atomic save is a write and a rename).
    if (!scheduled) {
      scheduled = true;
      setTimeout(persist, 0);
    }
  }

  function watch(name, pathOf) {
    const original = FS[name];
    FS[name] = function () {
      const result = original.apply(this, arguments);
      touched(pathOf.apply(null, arguments));
      return result;
    };
  }

  Module.preRun = [].concat(Module.preRun || []);
  Module.preRun.push(function () {
    FS.mkdir(root);
    FS.mount(IDBFS, {}, root);
    addRunDependency('saves');
    FS.syncfs(true, function (err) {
      // A store that cannot be read starts empty, as a missing file does on a desktop.
      if (err) console.warn('Loading the saves from IndexedDB failed: ' + err);
      // Watched only now: a copy back while the load still fills /data would delete from
      // IndexedDB every save not loaded yet.
      watch('write', function (stream) { return stream && stream.path; });
      watch('rename', function (from, to) { return to; });
      watch('unlink', function (path) { return path; });
      watch('rmdir', function (path) { return path; });
      watch('mkdir', function (path) { return path; });
      removeRunDependency('saves');
    });
  });

  // Called by the game (engine::web::GameReady) once it runs.
  Module.threadlineGameReady = function (game) {
    const setHidden = Module.cwrap('threadline_set_hidden', null, ['number', 'number']);
    const hide = function (hidden) {
      setHidden(game, hidden ? 1 : 0);
      if (hidden) persist();  // the pause saved; copy it now, the page may be gone in a moment
    };
    document.addEventListener('visibilitychange', function () { hide(document.visibilityState === 'hidden'); });
    window.addEventListener('pagehide', function () { hide(true); });
    window.addEventListener('pageshow', function (e) { if (e.persisted) hide(false); });

    const canvas = Module.canvas;
    canvas.addEventListener('webglcontextlost', function (e) {
      e.preventDefault();  // lets the browser offer the context back
      hide(true);
      Module.pauseMainLoop();
      if (Module.threadlinePage) Module.threadlinePage.contextLost();
    });
    // GL objects do not survive a lost context; the game is saved, so it starts again from the save.
    canvas.addEventListener('webglcontextrestored', function () {
      if (Module.threadlinePage) Module.threadlinePage.contextRestored();
    });
    if (Module.threadlinePage) Module.threadlinePage.ready(game);
  };
})();
