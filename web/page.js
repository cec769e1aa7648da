// The page around the app: its words in the app's language, the progress of every file the app
// loads, a failure with a retry, the app paused under the landscape notice, what is shown after
// the app ends, the install offer and the offline worker with its "update ready".
(function () {
  var query = new URLSearchParams(location.search);

  // The app's language by the app's rule: "es", "tr", "fr", "it" or "pt" when the address or the
  // browser's first language is one of them, English for any other.
  var LANGUAGES = ['es', 'tr', 'fr', 'it', 'pt', 'en'];
  function appLanguage() {
    var code = query.get('lang');
    if (code === null) code = ((navigator.languages && navigator.languages[0]) || navigator.language || '').slice(0, 2);
    code = code.toLowerCase();
    return LANGUAGES.indexOf(code) >= 0 ? code : 'en';
  }
  var language = appLanguage();
  function words(key) { return PAGE_TEXTS[key][language]; }

  document.documentElement.lang = words('lang_tag');
  document.getElementById('words').textContent = words('loading');
  document.getElementById('failed').textContent = words('failed');
  document.getElementById('retry').textContent = words('retry');
  document.getElementById('upright-words').textContent = words('upright');
  document.getElementById('again').textContent = words('start_again');
  document.getElementById('install-button').textContent = words('install');
  document.getElementById('hint-words').textContent = words('install_hint');
  document.getElementById('hint-close').setAttribute('aria-label', words('close'));
  document.getElementById('update-button').textContent = words('update_ready');
  document.getElementById('retry').onclick = function () { location.reload(); };
  document.getElementById('again').onclick = function () { location.reload(); };

  var loading = document.getElementById('loading');
  var fill = document.getElementById('fill');
  var bar = document.getElementById('bar');

  // Progress over the script, the code and the data, weighted by their sizes.
  var done = {};
  var total = 0;
  for (var name in PAGE_FILES) total += PAGE_FILES[name].size;
  function size(file) { return PAGE_FILES[file].size; }
  var shown = 0;
  function progress(file, bytes) {
    done[file] = Math.min(size(file), bytes);
    var sum = 0;
    for (var f in done) sum += done[f];
    var percent = total ? Math.min(100, (100 * sum) / total) : 0;
    if (percent <= shown) return;
    shown = percent;
    fill.style.width = percent.toFixed(1) + '%';
    bar.setAttribute('aria-valuenow', Math.round(percent));
  }

  // The failure in the app's language on the page; what went wrong, for a developer, in the console.
  var failed = false;
  function fail(what) {
    if (failed) return;
    failed = true;
    console.log('vellaro: the app could not start: ' + what);
    document.getElementById('failure').classList.remove('hidden');
    document.getElementById('bar').classList.add('hidden');
    document.getElementById('words').classList.add('hidden');
    loading.classList.remove('hidden');
  }
  // A file that cannot be fetched before the first frame (the network is gone) is a failure.
  window.addEventListener('error', function (e) {
    if (!(window.Module && Module.vellaroFrame)) fail(String(e.message || e));
  });
  window.addEventListener('unhandledrejection', function (e) {
    if (!(window.Module && Module.vellaroFrame)) fail(String(e.reason && e.reason.message || e.reason));
  });

  window.Module = {
    canvas: document.getElementById('canvas'),
    // The files carry their content's hash in their names (a new build, new names).
    locateFile: function (path) { return PAGE_FILES[path] ? PAGE_FILES[path].url : path; },
    // Emscripten reports the data file's download as "Downloading data... (done/total)".
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
      if (m) progress('vellaro.data', (size('vellaro.data') * m[1]) / m[2]);
      if (!text && !failed) progress('vellaro.data', size('vellaro.data'));
    },
    // The code, compiled while it streams in, its bytes counted for the bar.
    instantiateWasm: function (imports, receive) {
      var count = 0;
      fetch(PAGE_FILES['vellaro.wasm'].url, {credentials: 'same-origin'}).then(function (response) {
        if (!response.ok) throw new Error('vellaro.wasm: ' + response.status + ' ' + response.statusText);
        var counted = response;
        if (response.body && window.TransformStream) {
          counted = new Response(response.body.pipeThrough(new TransformStream({
            transform: function (chunk, out) {
              count += chunk.byteLength;
              progress('vellaro.wasm', count);
              out.enqueue(chunk);
            },
          })), {headers: {'Content-Type': 'application/wasm'}});
        }
        if (WebAssembly.instantiateStreaming) return WebAssembly.instantiateStreaming(counted, imports);
        return counted.arrayBuffer().then(function (bytes) { return WebAssembly.instantiate(bytes, imports); });
      }).then(function (result) {
        progress('vellaro.wasm', size('vellaro.wasm'));
        receive(result.instance, result.module);
      }).catch(function (e) {
        fail(String(e && e.message || e));
      });
      return {};
    },
    // Standard error: the app's faults ("vellaro: …"; before its first frame, why it cannot
    // start) and, with ?verbose=1, the debug log's lines, which are no errors.
    printErr: function (line) {
      if (!/^vellaro: /.test(line)) return console.log(line);
      console.error(line);
      if (!Module.vellaroFrame) fail(line.slice(9));
    },
    onAbort: function (what) { fail(String(what)); },
    // The app counts its frames here (platform/sdl/web/web_browser.cpp); the first one's time is kept.
    // The loading page stays up through the app's start-up, until the first frame takes its place
    // (the splash opens from black: nothing between them flashes).
    set vellaroFrame(n) {
      if (n > 0 && !this.vellaroFirstFrameMs) {
        this.vellaroFirstFrameMs = performance.now();
        if (!failed) loading.classList.add('hidden');
      }
      this.frameCount = n;
    },
    get vellaroFrame() { return this.frameCount; },
    onAppEnded: function () {
      // A run of a set length (?frames=N, for tests) stays on its last frame.
      if (!query.has('frames')) document.getElementById('ended').style.display = 'flex';
    },
  };
  if (!window.WebAssembly) fail('this browser has no WebAssembly');

  // A phone held sideways: the notice covers the app (index.html's rule, the same question) and
  // the app waits under it.
  var sideways = window.matchMedia('(orientation: landscape) and (pointer: coarse) and (max-height: 599.98px)');
  function pauseWhenSideways() { Module.vellaroPaused = sideways.matches; }
  pauseWhenSideways();
  if (sideways.addEventListener) sideways.addEventListener('change', pauseWhenSideways);
  else sideways.addListener(pauseWhenSideways);

  function show(id, on) { document.getElementById(id).classList.toggle('hidden', !on); }
  var installed = window.matchMedia('(display-mode: standalone)').matches || navigator.standalone === true;
  // Installing: the browser's own offer behind a button where it makes one; where it never does
  // (a phone's browser that installs from its menu), a hint once, until closed. Both wait for the
  // user's first touch (the hint a while longer), so that neither stands in for the loading
  // page's content.
  var offer = null, touched = false;
  function offerInstall() {
    if (!offer || !touched) return;
    show('hint', false);
    show('install', true);
  }
  window.addEventListener('beforeinstallprompt', function (e) {
    e.preventDefault();
    offer = e;
    offerInstall();
  });
  window.addEventListener('pointerup', function () {
    touched = true;
    offerInstall();
    setTimeout(function () {
      if (!offer && !installed && !hintClosed() && window.matchMedia('(pointer: coarse)').matches) show('hint', true);
    }, 8000);
  }, {once: true, passive: true});
  document.getElementById('install-button').onclick = function () {
    show('install', false);
    if (!offer) return;
    offer.prompt();
    offer = null;
  };
  window.addEventListener('appinstalled', function () { show('install', false); });
  var HINT_SEEN = 'vellaro-install-hint-closed';
  function hintClosed() { try { return localStorage.getItem(HINT_SEEN) === '1'; } catch (e) { return false; } }
  document.getElementById('hint-close').onclick = function () {
    show('hint', false);
    try { localStorage.setItem(HINT_SEEN, '1'); } catch (e) { /* private browsing: shown again next time */ }
  };

  // The app's files are fetched once the loading page is on the screen: fetched before, their
  // megabytes would share a slow network with its icon and hold its first picture back, and the
  // script's first tasks its first paint. A page that is not shown (or a browser that reports no
  // paints) loads at once; one whose paint is not reported within a second, then.
  function whenShown(then) {
    var done = false;
    function go() {
      if (done) return;
      done = true;
      then();
    }
    var types = (window.PerformanceObserver && PerformanceObserver.supportedEntryTypes) || [];
    if (document.visibilityState !== 'visible' || types.indexOf('paint') < 0) return go();
    new PerformanceObserver(function (list, observer) {
      if (!list.getEntries().some(function (e) { return e.name === 'first-contentful-paint'; })) return;
      observer.disconnect();
      go();
    }).observe({type: 'paint', buffered: true});
    setTimeout(go, 1000);
  }

  // The app's script; its download counts for the bar once it runs.
  function startApp() { whenShown(loadApp); }
  function loadApp() {
    var script = document.createElement('script');
    script.src = PAGE_FILES['vellaro.js'].url;
    script.onload = function () { progress('vellaro.js', size('vellaro.js')); };
    script.onerror = function () { fail(PAGE_FILES['vellaro.js'].url + ': could not be loaded'); };
    document.body.appendChild(script);
  }

  // The offline worker (web/make_sw.mjs). A new build is fetched whole in the background while
  // this one plays; the next start takes it: a start that finds one waiting hands over to it
  // before the app loads anything, so no start mixes two builds.
  var workers = 'serviceWorker' in navigator && query.get('worker') !== '0' ? navigator.serviceWorker : null;
  if (!workers) {
    startApp();
    return;
  }
  var handingOver = false;
  function handOver(worker) {
    if (handingOver) return;
    handingOver = true;
    workers.addEventListener('controllerchange', function () { location.reload(); });
    worker.postMessage({type: 'SKIP_WAITING'});
  }
  workers.getRegistration().then(function (reg) {
    if (reg && reg.waiting && workers.controller) return handOver(reg.waiting);
    startApp();
  }, startApp);
  // A new build fetched whole while this one plays: "update ready — tap to restart".
  function offerUpdate(reg) {
    if (!reg.waiting || !workers.controller) return;
    show('update', true);
    document.getElementById('update-button').onclick = function () {
      show('update', false);
      handOver(reg.waiting);
    };
  }
  function watch(reg) {
    offerUpdate(reg);
    reg.addEventListener('updatefound', function () {
      var worker = reg.installing;
      if (!worker) return;
      worker.addEventListener('statechange', function () {
        if (worker.state === 'installed') offerUpdate(reg);
      });
    });
  }
  window.addEventListener('load', function () {
    workers.register('sw.js').then(watch, function (e) { console.log('vellaro: no offline worker: ' + e); });
  });
})();
