// Runs inside vellaro.js before the app: the command line from the page's address, the storage
// folder kept in IndexedDB (loaded before main runs) and the browser's back as the app's back key.
(function () {
  // Address options for testing and for translators: ?lang=tr&seed=1&frames=120&trace=1, and
  // ?verbose=1 for the debug log in the console.
  var args = ['--assets', '/assets'];
  var query = new URLSearchParams(location.search);
  ['lang', 'seed', 'frames', 'device-id'].forEach(function (name) {
    if (query.has(name)) args.push('--' + name, query.get(name));
  });
  if (query.get('trace') === '1') args.push('--trace', '/trace.jsonl');
  if (query.get('verbose') === '1') args.push('--verbose');
  Module['arguments'] = args;
  // ?clock=1: the start-up's stages as "startup: NAME=NS …" in the console (docs/PERFORMANCE.md).
  var clock = query.get('clock') === '1';

  // Must match kStorageFolder in platform/sdl/web/web_browser.h.
  var storage = '/vellaro';
  var preRun = Module['preRun'] || [];
  if (typeof preRun === 'function') preRun = [preRun];
  preRun.push(function () {
    if (clock) ENV['VELLARO_STARTUP_CLOCK'] = '1';
    FS.mkdir(storage);
    FS.mount(IDBFS, {}, storage);
    addRunDependency('vellaro-storage');
    FS.syncfs(true, function (err) {
      if (err) console.error('vellaro: could not read the storage: ' + err);
      loaded = true;
      removeRunDependency('vellaro-storage');
    });
  });
  Module['preRun'] = preRun;

  // The app writes its files through as it makes them, but that write is asynchronous: a tab
  // hidden or closed just after gets one more write-through. Not before the stored files are read
  // in, which would write an empty folder over them.
  var loaded = false;
  // A write-through makes the stored folder this tab's copy of it, so a second tab of the app,
  // opened before this one wrote, would take this one's files away with its next save. Stored
  // files are made and never removed, so what is stored is the union: the stored folder is read
  // in first, whatever of this tab's the read dropped is put back, then it is written through.
  // One save at a time; one asked for meanwhile runs after it. done() is called once written.
  var saving = false, waiting = [];
  function save(done) {
    if (typeof done === 'function') waiting.push(done);
    if (!loaded || saving) return;
    saving = true;
    var called = waiting;
    waiting = [];
    var mine = {};
    FS.readdir(storage).forEach(function (name) {
      var file = storage + '/' + name;
      if (name !== '.' && name !== '..' && FS.isFile(FS.stat(file).mode)) mine[name] = FS.readFile(file);
    });
    FS.syncfs(true, function (err) {
      if (err) console.error('vellaro: could not read the storage before saving: ' + err);
      Object.keys(mine).forEach(function (name) {
        if (!FS.analyzePath(storage + '/' + name).exists) FS.writeFile(storage + '/' + name, mine[name]);
      });
      FS.syncfs(false, function (err) {
        if (err) console.error('vellaro: could not save the storage: ' + err);
        saving = false;
        called.forEach(function (f) { f(); });
        if (waiting.length) save();
      });
    });
  }
  Module['vellaroSaveStorage'] = save;
  window.addEventListener('pagehide', function () { save(); });
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') save();
  });

  // The back key. Chromium's back button skips a history entry that a page added without a user
  // activation, so the page adds its entries only inside one: in the release of a touch, a click
  // or a key. It keeps ENTRIES of its own above the page's entry, so that backs pressed one after
  // another with no touch between stay in the app: each back takes one away (a back press for the
  // app) and the next release puts them back. Before the first touch there are none, and a back
  // leaves the page as the browser wants. After the app's Exit the page steps down to its own
  // entry, so the next back leaves.
  var ENTRIES = 16;
  // Entries left by an earlier load of this page in the same tab are not this document's.
  var documentId = String(performance.timeOrigin) + ':' + Math.random();
  var depth = 0, ended = false;
  function depthOf(state) { return state && state.vellaro === documentId ? state.depth : 0; }
  window.addEventListener('popstate', function (e) {
    var now = depthOf(e.state);
    if (!ended && now < depth)
      Module['vellaroBackPresses'] = (Module['vellaroBackPresses'] | 0) + (depth - now);
    depth = now;
  });
  function addEntries() {
    if (ended || depth >= ENTRIES) return;
    if (navigator.userActivation && !navigator.userActivation.isActive) return;
    while (depth < ENTRIES) history.pushState({vellaro: documentId, depth: ++depth}, '');
  }
  ['pointerup', 'touchend', 'click', 'keyup'].forEach(function (type) {
    window.addEventListener(type, addEntries, {capture: true, passive: true});
  });

  // Store pages and the share sheet open only within a user activation, and a touch going down
  // gives none on a phone. What the app asks for while a touch is down (it acts on the press) is
  // carried out in that touch's release; asked for after the release (a press and release within
  // one frame), it is carried out at once, within the release's activation.
  var down = new Set(), waiting = [];
  Module['vellaroOpen'] = function (action) {
    if (down.size) waiting.push(action);
    else action();
  };
  window.addEventListener('pointerdown', function (e) { down.add(e.pointerId); }, {capture: true, passive: true});
  function released(e) {
    if (e.type === 'pointerup') down.delete(e.pointerId);
    if (down.size || !waiting.length) return;
    var actions = waiting;
    waiting = [];
    actions.forEach(function (action) { action(); });
  }
  window.addEventListener('pointerup', released, {capture: true, passive: true});
  window.addEventListener('click', released, {capture: true, passive: true});
  // A cancelled pointer, or one whose release the page will not see, asks for nothing.
  function forget(e) {
    if (e.type === 'pointercancel') down.delete(e.pointerId);
    else down.clear();
    if (!down.size) waiting = [];
  }
  ['pointercancel', 'blur', 'pagehide'].forEach(function (type) {
    window.addEventListener(type, forget, {capture: true, passive: true});
  });

  // A touch whose release will not come: the browser cancelled the pointer, or the page is left
  // or hidden (a store page opened in a new tab on the press). The app cancels its touch, ahead
  // of the release SDL may still queue for it.
  function cancelTouch() {
    if (Module['_vellaro_cancel_touch']) Module['_vellaro_cancel_touch']();
  }
  ['pointercancel', 'touchcancel', 'blur', 'pagehide'].forEach(function (type) {
    window.addEventListener(type, cancelTouch, {capture: true, passive: true});
  });
  // Hidden and shown again: the browser may report hiding late, or only the return.
  document.addEventListener('visibilitychange', cancelTouch);

  // Browsers hold sound until the user acts on the page, and not every first touch counts
  // (touchstart does not): the sound starts on whichever does. The frames never wait for it.
  function resumeAudio() {
    var context = Module['SDL2'] && Module['SDL2'].audioContext;
    if (context && context.state === 'suspended') context.resume().catch(function () {});
  }
  ['pointerup', 'touchend', 'click', 'keydown'].forEach(function (type) {
    window.addEventListener(type, resumeAudio, {capture: true, passive: true});
  });

  var onEnded = Module['onAppEnded'];
  Module['onAppEnded'] = function () {
    ended = true;
    if (depth > 0) history.go(-depth);  // down to the page's own entry: the next back leaves
    if (onEnded) onEnded();
  };
})();

// The picture worker (web/picture_worker.js) starts while the app's files still load, so that it
// is ready when the app hands it the splash's pictures (platform/sdl/pictures/browser_decoder.cpp).
(function () {
  try {
    var worker = new Worker('picture_worker.js');
    worker.onerror = function (e) {
      Module['vellaroPictureWorkerError'] = e.message || 'its script did not load';
    };
    Module['vellaroPictureWorker'] = worker;
  } catch (e) {
    Module['vellaroPictureWorkerError'] = String(e);
  }
})();
