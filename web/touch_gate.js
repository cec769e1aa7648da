// Touches on the canvas reach the app through this gate, so that the page can be pinch-zoomed: a
// finger is held back for a moment before the app sees it go down, and a second finger in that
// moment makes the gesture the browser's (its zoom), never the app's. A second finger once the
// first is the app's cancels that touch: no tap. One finger alone goes on as the primary touch
// (Module.vellaroTouches, read each frame with the page's other input, in GUI units).
(function () {
  var Module = window.Module;
  var canvas = document.getElementById('canvas');
  var HOLD_MS = 90;  // a pinch's fingers land closer together than this; a tap's delay stays small
  var GUI_W = 600, GUI_H = 1080;

  var touch = null;   // the finger that may be the app's: {id, x, y, given, timer}
  var gesture = false;  // two fingers came: nothing reaches the app until every finger is lifted

  function gui(t) {
    var r = canvas.getBoundingClientRect();
    return [(t.clientX - r.left) * GUI_W / r.width, (t.clientY - r.top) * GUI_H / r.height];
  }
  function send(type, at) {
    (Module.vellaroTouches || (Module.vellaroTouches = [])).push([type, at[0], at[1]]);
  }
  function give() {
    if (!touch || touch.given) return;
    clearTimeout(touch.timer);
    touch.given = true;
    send('down', [touch.x, touch.y]);
  }
  // A touch whose end will not come (the page was hidden on its press, web/pre.js cancels it in
  // the app): forgotten here too, its finger no longer counted.
  var stale = {};
  function forget() {
    if (touch) {
      clearTimeout(touch.timer);
      stale[touch.id] = true;
    }
    touch = null;
    gesture = false;
  }
  // Where the page cancels the app's touch (web/pre.js), the gate lets go of its own.
  ['blur', 'pagehide'].forEach(function (type) { window.addEventListener(type, forget, {capture: true}); });
  document.addEventListener('visibilitychange', forget);

  function fingers(list) {
    var n = 0;
    for (var i = 0; i < list.length; ++i) if (!stale[list[i].identifier]) ++n;
    return n;
  }
  function find(list, id) {
    for (var i = 0; i < list.length; ++i) if (list[i].identifier === id) return list[i];
    return null;
  }

  // Capture on the window comes before SDL's own listeners on the canvas: they never see a finger.
  window.addEventListener('touchstart', function (e) {
    // Fingers the browser still counts as down after the page let them go are no second finger.
    var down = fingers(e.touches);
    if (down === 1 && gesture && !touch) gesture = false;
    if (e.target !== canvas && !gesture && !touch) return;
    e.stopImmediatePropagation();
    if (down > 1 || touch) {
      if (touch && touch.given && Module._vellaro_cancel_touch) Module._vellaro_cancel_touch();
      if (touch) clearTimeout(touch.timer);
      touch = null;
      gesture = true;
      return;
    }
    if (gesture) return;
    var t = e.changedTouches[0], at = gui(t);
    touch = {id: t.identifier, x: at[0], y: at[1], given: false, timer: setTimeout(give, HOLD_MS)};
  }, {capture: true, passive: true});

  window.addEventListener('touchmove', function (e) {
    if (!touch && !gesture) return;
    e.stopImmediatePropagation();
    var t = touch && find(e.changedTouches, touch.id);
    if (!t) return;
    var at = gui(t);
    touch.x = at[0];
    touch.y = at[1];
    if (touch.given) send('move', at);
  }, {capture: true, passive: true});

  function end(e) {
    for (var i = 0; i < e.changedTouches.length; ++i) delete stale[e.changedTouches[i].identifier];
    if (!touch && !gesture) return;
    e.stopImmediatePropagation();
    // The browser's mouse events that follow a touch are no second touch.
    if (e.cancelable) e.preventDefault();
    var t = touch && find(e.changedTouches, touch.id);
    if (t) {
      var at = gui(t);
      if (e.type === 'touchcancel') {
        if (touch.given && Module._vellaro_cancel_touch) Module._vellaro_cancel_touch();
      } else {
        give();
        send('up', at);
      }
      clearTimeout(touch.timer);
      touch = null;
    }
    if (fingers(e.touches) === 0) gesture = false;
  }
  window.addEventListener('touchend', end, {capture: true, passive: false});
  window.addEventListener('touchcancel', end, {capture: true, passive: false});

  // Mouse events the browser makes up after a touch are dropped before SDL hears them.
  ['mousedown', 'mouseup', 'mousemove'].forEach(function (type) {
    window.addEventListener(type, function (e) {
      if (e.sourceCapabilities && e.sourceCapabilities.firesTouchEvents) e.stopImmediatePropagation();
    }, {capture: true});
  });
})();
