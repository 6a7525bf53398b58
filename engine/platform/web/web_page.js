// Linked into the browser build ahead of the game (--pre-js). The saves live in IndexedDB: loaded
// into /data before main runs, and copied back after every write, rename or delete under it. The
// page's life (hidden, shown, closed, graphics lost) reaches the game as pause and resume, which
// save, before the browser stops giving frames. Haptic taps wait for the player's first touch.
(function () {
  const root = '/data';
  let syncing = false;
  let again = false;
  let scheduled = false;
  let copying = 0;  // which copy counts: one given up is ignored if it ever finishes

  // Says on the page, until a save gets through, that progress is not being kept.
  function showUnsaved(unsaved) {
    const note = typeof document !== 'undefined' && document.getElementById('unsaved');
    if (note) note.hidden = !unsaved;
  }

  // A connection the browser closed under the page (its site data cleared or evicted) fails every
  // later copy; the next one opens the database again. The copy compares /data with what the
  // database holds, so into an emptied one it writes every file.
  function forgetConnection() {
    const db = IDBFS.dbs[root];
    delete IDBFS.dbs[root];
    try {
      if (db) db.close();
    } catch (e) {
      // already closed
    }
  }

  // The browser closes the connection itself when it clears the site's data, and a copy made just
  // before that lands in the database it then deletes: a closed connection starts a new copy.
  function watchConnections() {
    const getDB = IDBFS.getDB;
    IDBFS.getDB = function (name, callback) {
      getDB(name, function (err, db) {
        if (db && name === root && !db.threadlineWatched) {
          db.threadlineWatched = true;
          db.addEventListener('close', function () {
            if (IDBFS.dbs[root] === db) delete IDBFS.dbs[root];
            // A copy still running on this connection never reports back (its transaction is
            // aborted without an error): it is given up and everything copied afresh.
            copying += 1;
            if (syncing && FS.syncFSRequests > 0) FS.syncFSRequests -= 1;  // its count of copies in flight
            syncing = false;
            again = false;
            touched(root);
          });
        }
        callback(err, db);
      });
    };
  }

  function copyBack(retried) {
    const mine = copying;
    FS.syncfs(false, function (err) {
      if (mine !== copying) return;  // given up when its connection closed
      if (err && !retried) {
        console.warn('Saving to IndexedDB failed (' + err + '); opening it again');
        forgetConnection();
        copyBack(true);
        return;
      }
      if (err) {
        console.warn('Saving to IndexedDB failed again: ' + err);
        forgetConnection();
      }
      showUnsaved(!!err);
      syncing = false;
      if (again) {
        again = false;
        persist();
      }
    });
  }

  function persist() {
    scheduled = false;
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    copyBack(false);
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
    watchConnections();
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

  // Browsers refuse (and complain in the console) a vibration before the player has touched the
  // page; the last tap asked for before that plays at the first touch instead.
  let heldTap = 0;
  const activated = function () { return !navigator.userActivation || navigator.userActivation.hasBeenActive; };
  Module.threadlineVibrate = function (milliseconds) {
    if (typeof navigator === 'undefined' || typeof navigator.vibrate !== 'function') return;
    if (!activated()) {
      heldTap = milliseconds;
      return;
    }
    navigator.vibrate(milliseconds);
  };
  if (typeof window !== 'undefined') {
    // The events that count as the player's activation (a touch counts when it ends).
    for (const type of ['pointerup', 'touchend', 'mousedown', 'keydown', 'click']) {
      window.addEventListener(type, function () {
        if (heldTap > 0 && activated()) {
          const milliseconds = heldTap;
          heldTap = 0;
          Module.threadlineVibrate(milliseconds);
        }
      }, { capture: true, passive: true });
    }
  }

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
