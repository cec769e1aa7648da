// The accessible layer over the canvas: what the app says is on its screen each frame (its texts
// and controls, in the app's language, platform/trace/access_json.h) as real headings, text and
// buttons, each on its box. Acting on a button taps the app at the button's centre through the
// app's input (Module.vellaroTouches), as a touch would; Escape and Backspace are the back key, 1 to
// 4 choose a round's picture, and Tab, Enter and Space are the browser's own. A new screen's title
// (and a round's question) is announced politely. The focus ring is drawn where the control lies.
(function () {
  var Module = window.Module;
  var canvas = document.getElementById('canvas');
  var GUI_W = 600, GUI_H = 1080;

  var style = document.createElement('style');
  style.textContent = [
    '#a11y { position: fixed; pointer-events: none; z-index: 1; }',
    // Read and focused, not seen: the canvas shows the same things.
    '#a11y > * { position: absolute; box-sizing: border-box; margin: 0; padding: 0; border: 0;',
    '  background: transparent; color: transparent; font: 16px/1.2 sans-serif; overflow: hidden;',
    '  min-width: 0; min-height: 0; border-radius: 12px; pointer-events: none; }',
    '#a11y > .whole { z-index: -1; }',
    '#a11y > :focus { outline: none; }',
    '#a11y > :focus-visible { outline: 4px solid #fff; box-shadow: 0 0 0 4px #aa0d49, inset 0 0 0 3px #aa0d49; }',
    '#a11y-name { width: 1px; height: 1px; clip-path: inset(50%); }',
    '#a11y-news { position: fixed; width: 1px; height: 1px; overflow: hidden; clip: rect(0 0 0 0);',
    '  clip-path: inset(50%); white-space: nowrap; }',
  ].join('\n');
  document.head.appendChild(style);

  var layer = document.createElement('main');
  layer.id = 'a11y';
  var news = document.createElement('div');
  news.id = 'a11y-news';
  news.setAttribute('role', 'status');
  news.setAttribute('aria-live', 'polite');
  canvas.insertAdjacentElement('afterend', layer);
  layer.insertAdjacentElement('afterend', news);
  // The canvas itself says nothing a layer does not, and is no stop for the keyboard.
  canvas.setAttribute('aria-hidden', 'true');
  canvas.removeAttribute('tabindex');

  function place() {
    var r = canvas.getBoundingClientRect();
    layer.style.left = r.left + 'px';
    layer.style.top = r.top + 'px';
    layer.style.width = r.width + 'px';
    layer.style.height = r.height + 'px';
  }
  window.addEventListener('resize', place);
  if (window.ResizeObserver) new ResizeObserver(place).observe(canvas);
  place();

  // A touch down and up at once, read with the page's touches (web/touch_gate.js).
  function tap(x, y) {
    var touches = Module.vellaroTouches || (Module.vellaroTouches = []);
    touches.push(['down', x, y], ['up', x, y]);
  }
  function back() {
    Module.vellaroBackPresses = (Module.vellaroBackPresses | 0) + 1;
  }

  var view = {screen: '', items: []};
  var shown = [];  // [{key, el}] in the layer's order
  var announced = '';

  function itemKey(item) { return item.role + '\u0000' + item.name; }

  function make(item, first) {
    var el;
    if (item.role === 'button' || item.role === 'link') {
      el = document.createElement(item.role === 'link' ? 'a' : 'button');
      if (item.role === 'link') el.href = '#';
      else el.type = 'button';
      el.addEventListener('click', function (e) {
        e.preventDefault();
        var at = /^tap (-?\d+) (-?\d+)$/.exec(el.dataset.action || '');
        if (at) tap(+at[1], +at[2]);
      });
    } else if (item.role === 'heading') {
      el = document.createElement(first ? 'h1' : 'h2');
    } else if (item.role === 'img') {
      el = document.createElement('div');
      el.setAttribute('role', 'img');
    } else {
      el = document.createElement('p');
    }
    return el;
  }

  function update(el, item) {
    if (item.role === 'img') el.setAttribute('aria-label', item.name);
    else if (el.textContent !== item.name) el.textContent = item.name;
    if (item.action) el.dataset.action = item.action;
    if (item.key) el.setAttribute('aria-keyshortcuts', String(item.key));
    var b = item.box;
    el.style.left = (100 * b[0] / GUI_W) + '%';
    el.style.top = (100 * b[1] / GUI_H) + '%';
    el.style.width = (100 * b[2] / GUI_W) + '%';
    el.style.height = (100 * b[3] / GUI_H) + '%';
    el.classList.toggle('whole', b[0] <= 0 && b[1] <= 0 && b[2] >= GUI_W && b[3] >= GUI_H);
  }

  // What a new screen says first: its title and, where it asks one, its question.
  function headline(v) {
    var title = '', first = '';
    v.items.forEach(function (it) {
      if (!title && it.role === 'heading') title = it.name;
      else if (!first && it.role === 'text') first = it.name;
    });
    var question = v.screen === 'room_test' ? first : '';
    if (!title || !question) return title || question;
    // A title that ends in its own mark ("In Love?") needs no full stop before the question.
    return title + (/[.?!:]$/.test(title) ? ' ' : '. ') + question;
  }

  function render(v) {
    var keys = v.items.map(itemKey);
    var same = keys.length === shown.length && keys.every(function (k, i) { return shown[i].key === k; });
    if (!same) {
      var focused = document.activeElement, focusKey = null;
      shown.forEach(function (s) { if (s.el === focused) focusKey = s.key; });
      layer.textContent = '';
      // Every screen has a title to find it by: the app's name where the screen shows none (the
      // options overlay, the rate prompt).
      if (!v.items.some(function (it) { return it.role === 'heading'; })) {
        var name = document.createElement('h1');
        name.id = 'a11y-name';
        name.textContent = document.title;
        layer.appendChild(name);
      }
      var headings = 0;
      shown = v.items.map(function (item, i) {
        var el = make(item, item.role === 'heading' && headings++ === 0);
        layer.appendChild(el);
        return {key: keys[i], el: el};
      });
      // The same control on the screen made anew (a dialog closed, a round's next frame) keeps it.
      if (focusKey !== null)
        shown.forEach(function (s) { if (s.key === focusKey && s.el.focus) s.el.focus(); });
    }
    v.items.forEach(function (item, i) { update(shown[i].el, item); });
    var line = headline(v);
    var moved = v.screen !== view.screen || line !== headline(view);
    view = v;
    if (moved && line && line !== announced) {
      announced = line;
      news.textContent = line;
    }
  }

  Module.onAccessView = function (json) {
    try {
      render(JSON.parse(json));
    } catch (e) {
      console.error('vellaro: accessible layer: ' + e);
    }
  };

  // The app has ended: nothing of it is left to read or press.
  var onEnded = Module.onAppEnded;
  Module.onAppEnded = function () {
    layer.textContent = '';
    shown = [];
    layer.hidden = true;
    if (onEnded) onEnded();
  };

  document.addEventListener('keydown', function (e) {
    if (e.defaultPrevented || e.altKey || e.ctrlKey || e.metaKey || layer.hidden) return;
    if (!Module.vellaroFrame) return;  // the page's own covers, before the app runs
    if (e.key === 'Escape' || e.key === 'Backspace') {
      e.preventDefault();
      back();
      return;
    }
    if (/^[1-4]$/.test(e.key)) {
      var n = +e.key;
      view.items.forEach(function (item, i) {
        if (item.key !== n || !item.action) return;
        var at = /^tap (-?\d+) (-?\d+)$/.exec(item.action);
        if (shown[i]) shown[i].el.focus();
        tap(+at[1], +at[2]);
      });
      e.preventDefault();
    }
  });
})();
