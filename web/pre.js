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

  // Must match kStorageFolder in platform/sdl/web/web_browser.h.
  var storage = '/vellaro';
  var preRun = Module['preRun'] || [];
  if (typeof preRun === 'function') preRun = [preRun];
  preRun.push(function () {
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
  function save() {
    if (!loaded) return;
    FS.syncfs(false, function (err) {
      if (err) console.error('vellaro: could not save the storage: ' + err);
    });
  }
  window.addEventListener('pagehide', save);
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') save();
  });

  // The back key: one history entry of our own on top of the page's. The browser's back takes it
  // away (a back press for the app) and a new one is put in its place. It is put there at once,
  // so that the first back press is the app's; a browser that skips entries a page adds before
  // any touch gets it again on the first touch.
  var armed = false, ended = false;
  function arm() {
    if (ended) return;
    if (armed && history.state && history.state.vellaro) return;
    history.pushState({vellaro: 'back'}, '');
    armed = true;
  }
  window.addEventListener('popstate', function () {
    if (!armed || ended) return;
    armed = false;
    Module['vellaroBackPresses'] = (Module['vellaroBackPresses'] | 0) + 1;
    arm();
  });
  arm();
  var touched = false;
  ['pointerdown', 'touchstart', 'keydown'].forEach(function (type) {
    window.addEventListener(type, function () {
      if (touched) return;
      touched = true;
      if (!(history.state && history.state.vellaro)) arm();
    }, {capture: true, passive: true});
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
    if (armed) history.back();  // leaves our entry, so the next back leaves the page
    armed = false;
    if (onEnded) onEnded();
  };
})();
