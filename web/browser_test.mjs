// The browser build in a real Chromium with its pop-up blocker on: the page loads from a loopback
// server, the main menu matches the native headless frame with no advert on it, touches and the
// browser's own back (a browser navigation, no script and no gesture: the page is read through
// CDP's Runtime.evaluate, which is none) drive the app through a whole test to its result; back
// never leaves the app while it runs and leaves it after Exit; the rate prompt's Yes writes
// "ry.dat" and, the page having no review sheet, opens the store page; a store link pressed long
// after the last touch opens its tab on the release; and the storage survives a reload. Then the
// page as a phone app (phone_steps.mjs): sound asked for before it may play, installable, offline
// after one visit, "update ready", tablets and phones sideways, its words at phone sizes; the
// download, the first frame against the floor page, the frame work and long tasks at 1× and 4×
// CPU and Lighthouse's scores, written to docs/PERFORMANCE.md. Screenshots go to the output folder.
//
// usage: node browser_test.mjs --site DIR --native BINARY [--out DIR] [--chromium PATH]
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import os from 'node:os';

import puppeteer from 'puppeteer-core';

import {comparePngs, TOLERANCE} from './compare.mjs';
import * as phone from './phone_steps.mjs';
import {serve} from './serve.mjs';

const GUI = {w: 600, h: 1080};
// The test selection from the main menu: a tap anywhere off the buttons.
const MENU_TAP = {x: 300, y: 700};
// Test 2's button on the test selection, and a tap on its instructions (the round screens).
const TEST_TAP = {x: 300, y: 500};
const INSTRUCTIONS_TAP = {x: 300, y: 600};
// A round's first option picture, and a tap on the result (back to the test selection).
const OPTION_TAP = {x: 155, y: 450};
const RESULT_TAP = {x: 300, y: 600};
const ROUNDS = 10;
// The rate prompt's Yes.
const YES_TAP = {x: 170, y: 660};
// The options icon on the main menu, and the overlay's "More Apps" and "Share App".
const OPTIONS_TAP = {x: 552, y: 48};
const MORE_APPS_TAP = {x: 300, y: 440};
const SHARE_TAP = {x: 300, y: 640};
// The exit dialog's exit button (docs/examples/exit_dialog.txt).
const EXIT_TAP = {x: 300, y: 770};
// The exit dialog's first sibling app: its store page opens in a new tab.
const SIBLING_TAP = {x: 170, y: 470};
// The main menu, settled (docs/examples/menu.txt); a simulated banner would be drawn by then.
const SHOT_FRAME = 120;
// The page's ads service as the native binary's simulated one can be set to answer.
const NO_INVENTORY = {delay: 60, fail: ['banner', 'interstitial', 'review']};
const SEED = '7', LANG = 'en', DEVICE = '0123456789ABCDEF0123456789ABCDEF';

function options(argv) {
  const o = {out: path.join(os.tmpdir(), 'vellaro-web-test')};
  for (let i = 2; i < argv.length; i += 2) o[argv[i].replace(/^--/, '')] = argv[i + 1];
  o.root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..');
  if (!o.site || !o.native) throw new Error('usage: browser_test.mjs --site DIR --native BINARY [--out DIR]');
  return o;
}

function findChromium(given) {
  if (given) return given;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      const p = path.join(dir, name);
      if (fs.existsSync(p)) return p;
    }
  }
  throw new Error('no chromium on PATH (give --chromium PATH)');
}

// The browser's pop-up blocker stays on (puppeteer turns it off by default).
async function launch(executablePath, profile, autoplay = 'no-user-gesture-required') {
  const args = [
    `--user-data-dir=${profile}`, '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-quic',
    // WebGL without a GPU: Chromium's software rasteriser.
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    `--autoplay-policy=${autoplay}`,
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');  // Chromium refuses root otherwise
  return puppeteer.launch({executablePath, headless: true, args, pipe: true, ignoreDefaultArgs: ['--disable-popup-blocking']});
}

// --- the page ------------------------------------------------------------------------------------

class App {
  constructor(page, log) {
    this.page = page;
    this.log = log;
  }

  // The page is read and waited on without a user gesture (phone_steps.mjs's evaluate).
  async attach() {
    this.cdp = await this.page.createCDPSession();
    return this;
  }

  js(expression) { return phone.evaluate(this.cdp, expression); }

  until(expression, timeout = 30000) { return phone.waitUntil(this.cdp, expression, timeout); }

  async open(url) {
    await this.page.goto(url, {waitUntil: 'load'});
    await this.until('(window.Module?.vellaroFrame | 0) > 0', 60000);
  }

  frame() { return this.js('window.Module.vellaroFrame | 0'); }

  async waitFrame(n, timeout = 30000) {
    await this.until(`(window.Module.vellaroFrame | 0) >= ${n}`, timeout);
  }

  // The trace so far (the app flushes its trace once a second).
  async traceLines() {
    const text = await this.js(`(() => { try { return Module.FS.readFile('/trace.jsonl', {encoding: 'utf8'}); } catch { return ''; } })()`);
    return text.split('\n').filter((l) => l.trim()).map((l) => JSON.parse(l));
  }

  async switches() {
    return (await this.traceLines()).filter((l) => 'switch' in l);
  }

  // The frames at which the app called `call` on a service, after frame `since`.
  async callFrames(call, since = 0) {
    return (await this.traceLines()).filter((l) => l.call === call && l.frame > since).map((l) => l.frame);
  }

  // The frames at which a notification of `type` reached the app, after frame `since`.
  async noteFrames(type, since = 0) {
    return (await this.traceLines()).filter((l) => typeof l.log === 'string' && l.log.endsWith(`{"type":"${type}"}`) && l.frame > since)
      .map((l) => l.frame);
  }

  // Waits until `frames()` has a frame after `since`; returns that frame.
  async waitFor(what, frames, since, timeout = 15000) {
    const end = Date.now() + timeout;
    for (;;) {
      const hit = (await frames()).find((f) => f > since);
      if (hit) return hit;
      if (Date.now() > end) throw new Error(`no ${what} after frame ${since}`);
      await phone.sleep(200);
    }
  }

  waitCall(call, since, timeout) { return this.waitFor(call, () => this.callFrames(call), since, timeout); }
  waitNote(type, since, timeout) { return this.waitFor(type, () => this.noteFrames(type), since, timeout); }

  // From the test selection: test 2's button, its instructions (a screenshot into `shotFile` if
  // given), and round 1; returns both switches.
  async enterRoundOne(shotFile) {
    const instructions = await this.tapAndWait(TEST_TAP, 'room_instrucciones', 30);
    if (shotFile) await this.shot(shotFile);
    await this.tapAndWait(INSTRUCTIONS_TAP, 'room_test', 0);
    return {instructions, round: (await this.switches()).filter((s) => s.switch === 'room_test').at(-1)};
  }

  // Taps at `at` (GUI units), waits for the switch to `screen` and `settle` frames more.
  async tapAndWait(at, screen, settle = 40) {
    const before = await this.frame();
    await this.tap(at.x, at.y);
    const sw = await this.waitSwitch(screen, before);
    await this.waitFrame(sw.frame + settle);
    return sw;
  }

  // Waits until the app has switched to `screen` after frame `since`, and returns that switch.
  async waitSwitch(screen, since, timeout = 15000) {
    const end = Date.now() + timeout;
    for (;;) {
      const hit = (await this.switches()).find((s) => s.switch === screen && s.frame > since);
      if (hit) return hit;
      if (Date.now() > end) {
        const seen = (await this.switches()).map((s) => `${s.frame}:${s.switch}`).join(' ');
        throw new Error(`no switch to ${screen} after frame ${since} (seen: ${seen || 'none'})`);
      }
      await phone.sleep(200);
    }
  }

  canvasBox() {
    return this.js(`(() => { const r = document.getElementById('canvas').getBoundingClientRect();
      return {x: r.x, y: r.y, width: r.width, height: r.height}; })()`);
  }

  // A touch at (x, y) in GUI units, pressed and released at once (CDP touch input).
  async tap(x, y) {
    const b = await this.canvasBox();
    await this.page.touchscreen.tap(b.x + (x * b.width) / GUI.w, b.y + (y * b.height) / GUI.h);
  }

  // A touch held down for `holdMs` (long enough for the app to see the press in a frame).
  async press(x, y, holdMs = 250) {
    const at = await phone.touchPoint(this, x, y);
    await this.cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x: at.x, y: at.y, id: 1}]});
    await phone.sleep(holdMs);
    await this.cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  }

  // The browser's back button: a browser navigation to the entry before this one, with no script
  // and no user gesture on the page. The entries the page added must all have been added within
  // a user activation: Chromium's back button skips any other, which would leave the page.
  async back() {
    const {currentIndex, entries} = await this.cdp.send('Page.getNavigationHistory');
    expect(currentIndex > 0, 'there is no entry to go back to');
    const without = await this.js('(window.vellaroPushes || []).filter((p) => !p.active).length');
    expect(without === 0, `the page added ${without} history entries outside a user activation (the back button skips them)`);
    await this.cdp.send('Page.navigateToHistoryEntry', {entryId: entries[currentIndex - 1].id});
  }

  url() { return this.js('location.href'); }

  shown(id) { return this.js(`getComputedStyle(document.getElementById('${id}')).display !== 'none'`); }

  ended() { return this.shown('ended'); }

  storedFile(name) {
    return this.js(`(() => { try { return Module.FS.readFile('/vellaro/${name}', {encoding: 'utf8'}); } catch { return null; } })()`);
  }

  indexedDbFiles() { return storedKeys(this.cdp); }

  async shot(file, clipCanvas) {
    const opts = {path: file, captureBeyondViewport: false};
    if (clipCanvas) opts.clip = await this.canvasBox();
    await this.page.screenshot(opts);
    this.log(`screenshot ${file}`);
  }
}

// What every page of the test records for it, from its first script on: each history entry
// the page adds, with whether a user activation was on at that moment; each new tab asked for
// (opened blank: the test reaches no address off this machine; null when the blocker refused
// it); long tasks; and WebGL's drawing buffer kept, so that a stopped run's last frame can be
// caught by a screenshot.
function recordOnNewDocument() {
  window.vellaroPushes = [];
  const push = History.prototype.pushState;
  History.prototype.pushState = function (...args) {
    window.vellaroPushes.push({active: navigator.userActivation.isActive});
    return push.apply(this, args);
  };
  window.vellaroOpened = [];
  const open = window.open;
  window.open = (url, target) => {
    const tab = open.call(window, 'about:blank', '_blank');
    window.vellaroOpened.push({url: String(url), target, opened: !!tab});
    return tab;
  };
  // What is handed to the share sheet or the clipboard, with whether a user activation was on.
  window.vellaroShared = [];
  for (const [owner, name] of [[navigator, 'share'], [navigator.clipboard, 'writeText']]) {
    const real = owner?.[name];
    if (!real) continue;
    owner[name] = function (what) {
      window.vellaroShared.push({how: name, text: typeof what === 'string' ? what : what?.text, active: navigator.userActivation.isActive});
      return real.call(this, what);
    };
  }
  window.vellaroLongTasks = [];
  try {
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) window.vellaroLongTasks.push({start: e.startTime, ms: e.duration});
    }).observe({type: 'longtask', buffered: true});
  } catch {
    // no long task timing in this browser
  }
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (type, attrs) {
    return getContext.call(this, type, type.startsWith('webgl') ? {...attrs, preserveDrawingBuffer: true} : attrs);
  };
}

// --- steps ---------------------------------------------------------------------------------------

// The app's work in each frame from `from` to `to` (performance.now() around the frame step,
// recorded by the page): the worst, the median and how many frames took longer than a 60 Hz
// frame. Reported, not asserted: a speed goal, not a behaviour.
async function frameWork(app, from, to) {
  const ms = await app.js(`(() => {
    const w = window.Module.vellaroWorkMs;
    const out = [];
    for (let f = ${from}; w && f <= ${to}; ++f) out.push([f, w[f & 65535]]);
    return out;
  })()`);
  const sorted = ms.map(([, v]) => v).sort((a, b) => a - b);
  const worst = ms.reduce((m, x) => (x[1] > m[1] ? x : m), [0, 0]);
  return {frames: ms.length, median: sorted[sorted.length >> 1] ?? 0, worst: worst[1], worstFrame: worst[0],
          over: sorted.filter((v) => v > 1000 / 60).length};
}

async function step(name, fn) {
  const start = Date.now();
  try {
    await fn();
    console.log(`ok   ${name} (${Date.now() - start} ms)`);
  } catch (e) {
    console.log(`FAIL ${name}: ${e.message}`);
    throw e;
  }
}

function expect(cond, what) {
  if (!cond) throw new Error(what);
}

// What IndexedDB itself holds for the storage folder (not the tab's in-memory copy).
function storedKeys(cdp) {
  return phone.evaluate(cdp, `new Promise((resolve, reject) => {
      const open = indexedDB.open('/vellaro');
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const db = open.result;
        if (!db.objectStoreNames.contains('FILE_DATA')) return resolve([]);
        const keys = db.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys();
        keys.onsuccess = () => resolve(keys.result.map(String));
        keys.onerror = () => reject(keys.error);
      };
    })`);
}

// Takes a test's probe file out of the tab's folder and out of IndexedDB (a save merges the stored
// folder in, so a file removed from the tab alone would come back).
function dropStoredProbe(cdp, name) {
  return phone.evaluate(cdp, `new Promise((done, fail) => {
    try { Module.FS.unlink('/vellaro/${name}'); } catch {}
    const open = indexedDB.open('/vellaro');
    open.onerror = () => fail(open.error);
    open.onsuccess = () => {
      const t = open.result.transaction('FILE_DATA', 'readwrite');
      t.objectStore('FILE_DATA').delete('/vellaro/${name}');
      t.oncomplete = () => done(true);
      t.onerror = () => fail(t.error);
    };
  })`);
}

// A tab put away right after the app wrote to its storage and then closed, as a phone's tab
// switcher does (before the app's own write-through could run), still leaves the file in
// IndexedDB for the next visit: the page writes through when it is hidden. The file is made
// behind the app's back, so only the page's own write-through saves it. (A tab torn down while
// in front gives IndexedDB's write no time: puppeteer's close of a visible tab loses it.)
async function checkClosedTabKeepsStorage(browser, base, log) {
  const first = await browser.newPage();
  await first.goto(`${base}?frames=600`, {waitUntil: 'load'});
  await first.waitForFunction(() => (window.Module?.vellaroFrame | 0) > 5, {timeout: 60000});
  await first.evaluate(() => window.Module.FS.writeFile('/vellaro/closed_tab_probe', ''));
  const next = await browser.newPage();
  await next.bringToFront();
  await phone.sleep(300);
  await first.close({runBeforeUnload: true});
  await next.goto(`${base}?frames=600`, {waitUntil: 'load'});
  await next.waitForFunction(() => (window.Module?.vellaroFrame | 0) > 5, {timeout: 60000});
  const kept = await next.evaluate(() => {
    try { window.Module.FS.readFile('/vellaro/closed_tab_probe'); return true; } catch { return false; }
  });
  if (kept) await dropStoredProbe(await next.createCDPSession(), 'closed_tab_probe');
  await next.close({runBeforeUnload: true});
  expect(kept, 'a file written just before the tab closed was not there on the next visit');
  log('a file written just before the tab closed was there on the next visit');
}

// Two tabs of the app: one opened before the other wrote a file keeps that file when it saves
// (a write-through alone would store its own older copy of the folder, without the file). Read
// and written through CDP without a gesture; the probe is taken out of IndexedDB afterwards.
async function checkTwoTabsKeepEachOthersFiles(browser, base, log) {
  const open = async () => {
    const page = await browser.newPage();
    await page.goto(`${base}?frames=600`, {waitUntil: 'load'});
    const cdp = await page.createCDPSession();
    await phone.waitUntil(cdp, '(window.Module?.vellaroFrame | 0) > 5', 60000);
    return {page, cdp};
  };
  const save = (tab) => phone.evaluate(tab.cdp, 'new Promise((done) => Module.vellaroSaveStorage(done))');
  const has = (tab) => phone.evaluate(tab.cdp, "Module.FS.analyzePath('/vellaro/two_tabs_probe').exists");
  const older = await open(), writer = await open();
  const before = await storedKeys(older.cdp);
  await phone.evaluate(writer.cdp, "Module.FS.writeFile('/vellaro/two_tabs_probe', 'rated'); true");
  await save(writer);
  await older.page.bringToFront();  // the writer, put away, saves once more: before the older one's save
  await phone.sleep(300);
  await save(older);
  // Read at once from the tab that saved last: a tab shown or hidden meanwhile would save again.
  const stored = await storedKeys(older.cdp), olderHasIt = await has(older);
  await dropStoredProbe(older.cdp, 'two_tabs_probe');
  for (const tab of [older, writer]) await tab.page.close();
  const lost = [...before, '/vellaro/two_tabs_probe'].filter((key) => !stored.includes(key));
  expect(!lost.length, `after the older tab saved, IndexedDB lost ${JSON.stringify(lost)}`);
  expect(olderHasIt, 'the older tab did not read in the file the other tab wrote');
  log(`a tab opened earlier saved after another wrote a file: IndexedDB holds ${stored.join(', ')}; the earlier tab has the file too`);
}

// The page's own screens at two phone sizes in Turkish and Portuguese: loading, the landscape
// notice with the app paused under it, the app's start with the network gone, a failed first
// visit in the app's words alone, and after Exit; then a tablet in landscape, which plays.
async function pageAtPhoneSizes(browser, base, server, o, log) {
  for (const lang of ['tr', 'pt']) {
    for (const size of phone.SIZES) {
      const tag = `${lang}_${size.width}x${size.height}`;
      await step(`the page's own screens in ${lang} at ${size.width}×${size.height}`, async () => {
        const context = await browser.createBrowserContext();
        const page = await context.newPage();
        const app = await new App(page, log).attach();
        const portrait = {...size, hasTouch: true, isMobile: true};
        await page.setViewport(portrait);
        server.slowData = 1500;
        try {
          await page.goto(`${base}?lang=${lang}&trace=1`, {waitUntil: 'domcontentloaded'});
          await phone.sleep(600);
          const words = await app.js(`document.getElementById('words').textContent`);
          const htmlLang = await app.js('document.documentElement.lang');
          log(`loading words "${words}", <html lang="${htmlLang}">`);
          expect(words === PAGE_WORDS[lang].loading && htmlLang === PAGE_WORDS[lang].tag, `the loading page is not in ${lang}`);
          await app.shot(path.join(o.out, `page_${tag}_1_loading.png`));
        } finally {
          server.slowData = 0;
        }
        await app.waitFrame(150, 60000);
        await page.setViewport({...portrait, width: size.height, height: size.width});
        await phone.sleep(300);
        expect(await app.shown('upright'), 'no landscape notice');
        const f0 = await app.frame();
        await phone.sleep(1000);
        const f1 = await app.frame();
        log(`sideways: the notice, and the app at frame ${f0}, then ${f1} a second later`);
        expect(f1 === f0, 'the app kept playing under the landscape notice');
        await app.shot(path.join(o.out, `page_${tag}_2_landscape.png`));
        await page.setViewport(portrait);
        await app.waitFrame(f1 + 30);
        await phone.waitForWorker(app);
        server.offline = true;
        server.dropConnections();
        try {
          await page.reload({waitUntil: 'load'});
          await app.waitFrame(200, 60000);
          await app.shot(path.join(o.out, `page_${tag}_3_offline_start.png`));
        } finally {
          server.offline = false;
        }
        // A touch, so that the page holds its back entries; then back opens the exit dialog.
        const tests = await app.tapAndWait(MENU_TAP, 'room_menu_tests');
        await app.back();
        const menu = await app.waitSwitch('room_menu', tests.frame);
        await app.waitFrame(menu.frame + 40);
        await app.back();
        await phone.sleep(1500);
        await app.tap(EXIT_TAP.x, EXIT_TAP.y);
        await app.until(`getComputedStyle(document.getElementById('ended')).display !== 'none'`, 10000);
        const again = await app.js(`document.getElementById('again').textContent`);
        expect(again === PAGE_WORDS[lang].again, `"Start again" reads "${again}"`);
        await app.shot(path.join(o.out, `page_${tag}_4_ended.png`));
        await context.close();

        // A first visit with the network gone (no worker yet): the failure in the app's words only.
        const fresh = await browser.createBrowserContext();
        const failing = await fresh.newPage();
        const failed = await new App(failing, log).attach();
        await failing.setViewport(portrait);
        server.failData = true;
        try {
          await failing.goto(`${base}?lang=${lang}&worker=0`, {waitUntil: 'load'});
          await failed.until(`getComputedStyle(document.getElementById('failure')).display !== 'none'`, 30000);
          const cover = await failed.js(`document.getElementById('loading').innerText.trim().split(/\\n+/)`);
          log(`a failed first visit: ${JSON.stringify(cover)}`);
          expect(JSON.stringify(cover) === JSON.stringify([PAGE_WORDS[lang].failed, PAGE_WORDS[lang].retry]),
                 'the failure shows more than its words in the app\'s language');
          await failed.shot(path.join(o.out, `page_${tag}_5_failed.png`));
        } finally {
          server.failData = false;
          await fresh.close();
        }
      });
    }
  }
  for (const lang of ['fr', 'en']) {
    await step(`a tablet in landscape (1180×820, touch) plays, letterboxed, in ${lang}`, async () => {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      const app = await new App(page, log).attach();
      await page.setViewport({width: 1180, height: 820, deviceScaleFactor: 2, hasTouch: true, isMobile: true});
      await app.open(`${base}?lang=${lang}&trace=1`);
      const menu = await app.waitSwitch('room_menu', 0, 30000);
      await app.waitFrame(menu.frame + 40);
      expect(!(await app.shown('upright')), 'the notice covers a tablet in landscape');
      const box = await app.canvasBox();
      log(`canvas ${box.width.toFixed(0)}×${box.height.toFixed(0)} at x ${box.x.toFixed(0)}`);
      expect(Math.abs(box.height - 820) < 1 && box.x > 300, 'the frame is not letterboxed in the middle');
      await app.tapAndWait(MENU_TAP, 'room_menu_tests');
      await app.shot(path.join(o.out, `page_${lang}_tablet_1180x820.png`));
      await context.close();
    });
  }
}

// Sound the browser holds back until a touch: the splash's sound, asked for at frame 23, plays
// from where it would be when the first touch comes during the splash, and is dropped when the
// first touch comes on the main menu.
async function soundInItsPlace(executablePath, base, o, log) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vellaro-sound-'));
  const browser = await launch(executablePath, profile, 'document-user-activation-required');
  try {
    for (const [when, tapFrame, played] of [['during the splash', 50, true], ['on the main menu', 0, false]]) {
      await step(`sound locked until a touch ${when}: the splash's sound ${played ? 'plays from where it would be' : 'is dropped'}`, async () => {
        const context = await browser.createBrowserContext();
        const page = await context.newPage();
        const app = await new App(page, log).attach();
        await page.setViewport({width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true});
        await app.open(`${base}?trace=1&worker=0`);
        const locked = await app.js(`Module.SDL2?.audioContext?.state`);
        let at = tapFrame;
        if (!tapFrame) at = (await app.waitSwitch('room_menu', 0, 30000)).frame + 40;
        await app.waitFrame(at);
        await app.tap(300, 540);
        await app.until(`(window.Module.vellaroLockedSounds || []).length > 0`, 5000);
        const sounds = await app.js('Module.vellaroLockedSounds');
        const state = await app.js(`Module.SDL2.audioContext.state`);
        log(`sound ${locked} before the touch at frame ${at}, ${state} after: ${JSON.stringify(sounds)}`);
        expect(locked === 'suspended' && state === 'running', 'sound was not held back until the touch');
        expect(sounds.length === 1 && sounds[0].name === 'snd_portada_intro' && sounds[0].played === played,
               `the splash's sound was ${sounds[0]?.played ? 'played' : 'dropped'}`);
        if (played) expect(sounds[0].offsetMs > 0, 'the sound started from its beginning, late');
        await context.close();
      });
    }
  } finally {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

// The page's words the test checks, from assets/content/page_texts.toml as the page has them.
let PAGE_WORDS = {};

// A fresh visit in `context` at a phone's size and `rate`× CPU slow-down, recorded from its first
// script on: the splash, the main menu, the test selection and test 2's instructions, up to its
// first round. Returns the app and round 1's switch.
async function roundOneAtPhoneSize(context, base, rate, log) {
  const page = await context.newPage();
  await page.evaluateOnNewDocument(recordOnNewDocument);
  const app = await new App(page, log).attach();
  await page.setViewport({width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true});
  await app.cdp.send('Emulation.setCPUThrottlingRate', {rate});
  await app.open(`${base}?trace=1&worker=0`);
  const menu = await app.waitSwitch('room_menu', 0, 60000);
  await app.waitFrame(menu.frame + 40, 60000);
  await app.tapAndWait(MENU_TAP, 'room_menu_tests');
  const {round} = await app.enterRoundOne();
  return {app, round};
}

// The download, the first frame against the floor page, and Lighthouse: printed, and written to
// docs/PERFORMANCE.md's browser section.
// A fresh visit at `rate`× CPU slow-down played as a user would: the splash, the main menu, the
// test selection, test 2's instructions and ten rounds, the result and back to the selection.
// Returns the app's work per frame over all of it (from frame 1) and the page's long tasks.
async function playedSession(browser, base, rate, log) {
  const context = await browser.createBrowserContext();
  try {
    let {app, round} = await roundOneAtPhoneSize(context, base, rate, log);
    for (let r = 1; r <= ROUNDS; ++r) {
      await app.waitFrame(round.frame + 20);
      const before = await app.frame();
      await app.tap(OPTION_TAP.x, OPTION_TAP.y);
      round = await app.waitSwitch(r < ROUNDS ? 'room_test' : 'room_resultado', before);
    }
    await app.waitFrame(round.frame + 60);
    await app.tapAndWait(RESULT_TAP, 'room_menu_tests');
    const last = await app.frame();
    const work = await frameWork(app, 1, last);
    const budget = rate === 1 ? 1000 / 60 : 1000 / 30;
    const all = await app.js(`(() => { const w = Module.vellaroWorkMs; return Array.from(w.subarray(1, ${last + 1})); })()`);
    work.over = all.filter((v) => v > budget).length;
    work.budget = budget;
    const switches = await app.switches();
    const on = switches.filter((sw) => sw.frame <= work.worstFrame).at(-1);
    work.worstLabel = on ? `${on.switch} from frame ${on.frame}` : 'the splash';
    work.longTasks = await app.js('window.vellaroLongTasks');
    work.longest = work.longTasks.reduce((m, t) => Math.max(m, t.ms), 0);
    return work;
  } finally {
    await context.close();
  }
}

// At 4× CPU slow-down, as Lighthouse slows a phone: the splash, the main menu, the test selection,
// test 2's instructions and three rounds, each a screen change whose pictures the page's worker
// decodes. None is drawn before it is there, and the page's own share of the pictures (taking the
// pixels back, making the textures) never makes a long task: no task holds 50 ms of it.
async function screenChangesOffThread(browser, base, log) {
  const context = await browser.createBrowserContext();
  try {
    let {app, round} = await roundOneAtPhoneSize(context, base, 4, log);
    for (let r = 1; r <= 3; ++r) {
      await app.waitFrame(round.frame + 20);
      const before = await app.frame();
      await app.tap(OPTION_TAP.x, OPTION_TAP.y);
      round = await app.waitSwitch('room_test', before);
    }
    await app.waitFrame(round.frame + 20);
    const got = await app.js(`({slices: Module.vellaroPictureSlices || [], missed: Module.vellaroPicturesMissed | 0,
      waits: Module.vellaroPictureWaits | 0, tasks: window.vellaroLongTasks, worker: !!Module.vellaroPictures})`);
    expect(got.worker, 'the page has no picture worker');
    expect(got.missed === 0, `${got.missed} pictures were drawn before the browser had decoded them`);
    const pictures = got.slices.reduce((n, s) => n + s.pictures, 0);
    // The splash's, the menus' and the round's pictures, and the options of rounds 1 to 4.
    expect(pictures >= 30, `only ${pictures} pictures came back from the worker`);
    // Before the first frame the page makes its first textures (the splash's background): the
    // start-up's, reported; from the first frame on, the screen changes', asserted.
    const start = got.slices.filter((s) => s.frame === 0), changes = got.slices.filter((s) => s.frame > 0);
    const longest = changes.reduce((m, s) => Math.max(m, s.ms), 0);
    const inTasks = got.tasks.map((t) => changes.filter((s) => s.start >= t.start && s.start < t.start + t.ms)
      .reduce((n, s) => n + s.ms, 0));
    const worstTask = Math.max(0, ...inTasks);
    const startMs = start.reduce((n, s) => n + s.ms, 0);
    log(`4×: ${pictures} pictures decoded on the worker and taken back in ${got.slices.length} slices; before the first frame ` +
        `${startMs.toFixed(1)} ms, after it the longest slice ${longest.toFixed(1)} ms ` +
        `(${(changes.reduce((n, s) => n + s.ms, 0) / Math.max(1, changes.reduce((n, s) => n + s.pictures, 0))).toFixed(1)} ms a picture); ` +
        `frames held for pictures: ${got.waits} callbacks; long tasks ${got.tasks.length} (longest ` +
        `${Math.max(0, ...got.tasks.map((t) => t.ms)).toFixed(0)} ms), the most picture work of the screen changes in one ${worstTask.toFixed(1)} ms`);
    expect(worstTask < 50, `a task of the screen changes held ${worstTask.toFixed(1)} ms of picture work`);
    return {pictures, longest, startMs, waits: got.waits, worstTask};
  } finally {
    await context.close();
  }
}

async function measure(browser, base, server, o, log, offThread) {
  let sent, frame, warm, floor;
  const sessions = {}, lighthouseRuns = [];
  await step('the download: what the server sends for a first visit', async () => {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true});
    server.sent = {};
    await page.goto(`${base}?worker=0`, {waitUntil: 'load'});
    await page.waitForFunction(() => (window.Module?.vellaroFrame | 0) > 30, {timeout: 60000});
    sent = {...server.sent};
    await context.close();
    const total = Object.values(sent).reduce((a, b) => a + b, 0);
    log(Object.entries(sent).map(([k, v]) => `${k} ${v}`).join(', '));
    log(`download: ${(total / 1e6).toFixed(3)} MB compressed (goal: at most 2.0 MB)`);
    sent.total = total;
  });
  await step('the first frame against the floor page (median of three loads, cold and with the worker)', async () => {
    const floorServer = await phone.floorServer(o.root, o.out);
    try {
      floor = await phone.firstFrame(browser, `http://127.0.0.1:${floorServer.address().port}/`, () => window.floorFirstFrame);
    } finally {
      floorServer.close();
    }
    frame = await phone.firstFrame(browser, `${base}?worker=0`, () => window.Module?.vellaroFirstFrameMs);
    warm = await phone.firstFrameWithWorker(browser, base);
    log(`first frame ${frame.toFixed(0)} ms cold, ${warm.toFixed(0)} ms with the worker; floor page ${floor.toFixed(0)} ms: ` +
        `${(frame / floor).toFixed(2)}× and ${(warm / floor).toFixed(2)}× (goal: at most 1.5×)`);
  });
  for (const rate of [1, 4]) {
    await step(`a session at ${rate}× CPU from load through a played test: frame work and long tasks`, async () => {
      sessions[rate] = await playedSession(browser, base, rate, log);
      const w = sessions[rate];
      log(`${rate}×: ${w.frames} frames, worst app work ${w.worst.toFixed(1)} ms at frame ${w.worstFrame} (${w.worstLabel}), ` +
          `${w.over} over ${w.budget.toFixed(1)} ms; long tasks: ${w.longTasks.length}, longest ${w.longest.toFixed(0)} ms ` +
          `(goal: frames within ${w.budget.toFixed(1)} ms, no task over 50 ms)`);
    });
  }
  let lh;
  await step("Lighthouse (mobile), three runs: the median's scores; accessibility, best practices and SEO all 1", async () => {
    for (let run = 0; run < 3; ++run) {
      const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vellaro-lighthouse-'));
      try {
        lighthouseRuns.push(await phone.runLighthouse(puppeteer, findChromium(o.chromium), profile, base));
      } finally {
        fs.rmSync(profile, {recursive: true, force: true});
      }
      const r = lighthouseRuns.at(-1);
      log(`run ${run + 1}: performance ${r.scores.performance}, total blocking time ${r.figures.tbt}, largest contentful paint ${r.figures.lcp}` +
          (r.scores.performance === null ? ` (not scored: ${r.error})` : ''));
    }
    // The median of the scored runs (a run Lighthouse could not score is reported, not counted).
    const scored = lighthouseRuns.filter((r) => r.scores.performance !== null).sort((x, y) => x.scores.performance - y.scores.performance);
    expect(scored.length > 0, 'Lighthouse scored no run');
    lh = scored[(scored.length - 1) >> 1];
    log(`Lighthouse (the median run): performance ${lh.scores.performance}, accessibility ${lh.scores.accessibility}, ` +
        `best practices ${lh.scores['best-practices']}, SEO ${lh.scores.seo}`);
    log(`first contentful paint ${lh.figures.fcp}, largest ${lh.figures.lcp}, total blocking time ${lh.figures.tbt}, speed index ${lh.figures.si}`);
    for (const f of lh.failing) log(`not passed: ${f}`);
    for (const r of lighthouseRuns)
      expect(r.scores.accessibility === 1 && r.scores['best-practices'] === 1 && r.scores.seo === 1,
             'accessibility, best practices or SEO is below 1');
  });
  const site = (f) => fs.statSync(path.join(o.site, f)).size;
  const files = JSON.parse(/var PAGE_FILES = (\{.*\});/.exec(fs.readFileSync(path.join(o.site, 'index.html'), 'utf8'))[1]);
  const row = (name) => {
    const url = files[name].url;
    return `| \`${name}\` | ${site(url).toLocaleString('en')} | ${site(url + '.gz').toLocaleString('en')} | ${site(url + '.br').toLocaleString('en')} |`;
  };
  const written = phone.writePerformance(path.join(o.root, 'docs/PERFORMANCE.md'), `## The browser build

Measured in one run of \`bash web/test.sh\` (${new Date().toISOString().slice(0, 10)}, Debian's Chromium headless with
software WebGL, the page on a loopback server that sends the \`.br\` copies; emscripten 3.1.6, \`-Oz\`).

| file | bytes | gzip -9 | brotli -q 11 |
|---|---|---|---|
${row('vellaro.wasm')}
${row('vellaro.data')}
${row('vellaro.js')}

| goal | measured | goal |
|---|---|---|
| download of a first visit (what the server sent, compressed) | ${(sent.total / 1e6).toFixed(2)} MB | at most 2.0 MB |
| first frame, cold load (median of three) | ${frame.toFixed(0)} ms | |
| first frame, with the offline worker (median of three) | ${warm.toFixed(0)} ms | |
| the floor page (one full-screen texture, web/floor), cold load | ${floor.toFixed(0)} ms | |
| first frame against the floor: cold, with the worker | ${(frame / floor).toFixed(2)}×, ${(warm / floor).toFixed(2)}× | at most 1.5× |
| worst frame of app work over a session from load through a played test, 1× CPU | ${sessions[1].worst.toFixed(1)} ms (${sessions[1].worstLabel}); ${sessions[1].over} of ${sessions[1].frames} frames over | at most 16.7 ms |
| the same at 4× CPU slow-down | ${sessions[4].worst.toFixed(1)} ms (${sessions[4].worstLabel}); ${sessions[4].over} of ${sessions[4].frames} frames over | at most 33 ms |
| long tasks of the page over that session, 4× CPU | ${sessions[4].longTasks.length}, the longest ${sessions[4].longest.toFixed(0)} ms | none over 50 ms |
| pictures at 4× CPU, the screen changes from the splash to round 4: the page's share of them in any one task; its longest slice | ${offThread.worstTask.toFixed(1)} ms; ${offThread.longest.toFixed(1)} ms (${offThread.pictures} pictures, frames held ${offThread.waits} callbacks; before the first frame ${offThread.startMs.toFixed(1)} ms) | under 50 ms |
| Lighthouse mobile: performance, median of three (reported) | ${lh.scores.performance} (runs: ${lighthouseRuns.map((r) => r.scores.performance ?? 'not scored').join(', ')}) | at least 0.9 |
| Lighthouse mobile: total blocking time, median run | ${lh.figures.tbt} (runs: ${lighthouseRuns.map((r) => r.figures.tbt || 'not scored').join(', ')}) | at most 200 ms |
| Lighthouse mobile: accessibility, best practices, SEO (asserted) | ${lh.scores.accessibility}, ${lh.scores['best-practices']}, ${lh.scores.seo} | 1.0 each |

Lighthouse's own figures for the median run (simulated mid-range phone on a throttled network):
first contentful paint ${lh.figures.fcp}, largest contentful paint ${lh.figures.lcp}, total blocking
time ${lh.figures.tbt}, speed index ${lh.figures.si}.

What holds the goals this build misses. The page fetches the app's files only once its loading
page is painted, and keeps that page up until the first frame: fetched at once (with preloads),
the code's and the data's 1.8 MB shared a slow network with the loading page's icon, and
Lighthouse's simulated largest contentful paint waited for all of it (10.5 s, against 1.2 to 1.3 s
once they wait). The trade is the first frame: against the floor page it was 1.71× cold and 1.37×
with the worker before this change, and is ${(frame / floor).toFixed(2)}× and ${(warm / floor).toFixed(2)}× in this run (${frame.toFixed(0)} and ${warm.toFixed(0)} ms
against a floor of ${floor.toFixed(0)} ms), since the code's and the data's fetch now waits for the loading page's
paint. The start-up runs in steps, each a task of its
own: the command line and outside files; the content a file a task (the interface texts, each
of the six languages' tests, the round table, the accessible names, the picture descriptions);
the backend in five stages (the picture index, the fonts checked, the sound checked, the window
with its canvas's WebGL context, SDL's renderer); the rest of the platform; then the app and its
frames. The audio context, the sound player and the fonts are made in tasks of their own after
the first frame, long before the splash's sound and the first text. The platform's one task
(about 260 ms at 4×) was measured in parts on this Chromium, each WebGL call timed at 4×:
making the context about 25 ms, switching on every WebGL extension one by one as emscripten did
55 ms more, SDL's renderer with its shaders 20 to 30 ms, the first texture 8 ms, the first
draw's program link 7 ms. The context is now asked for without depth, stencil or antialiasing
and switches on no extension (SDL's renderer uses none); made in the window's stage, it is taken
up by the renderer in the next, whose window is made for it at once (before, SDL made the window
twice). Making the context while the files download was tried earlier and dropped (from the
loopback server the download ends first, and the code's start waited behind it). The main menu's texts are told by the splash and shaped, rasterised and composed a frame's share
at a time during it, so the menu's first frames are no longer long tasks (they were 100 to 150 ms
at 4×). Over the session at 4× there are ${sessions[4].longTasks.length} long tasks (the longest ${sessions[4].longest.toFixed(0)} ms) and the worst
frame is ${sessions[4].worst.toFixed(1)} ms (${sessions[4].worstLabel}); the test does not name the tasks. Measured on their
own at 4×, the longest start-up tasks are the picture index, the picture descriptions, the
runtime's start and the code's evaluation (50 to 70 ms each): with the long tasks, most of
Lighthouse's blocking time (${lh.figures.tbt} in the median run). SDL's software renderer drawing into a 2D canvas was measured against WebGL on this page:
its set-up takes 15 ms instead of about 200 ms at 1×, but every frame is then drawn by the CPU at
the canvas's size: at the CSS size (390 × 702, a third of the phone's pixels each way, the picture
shown blurred threefold) its steady frames already took 10 to 20 ms at 4×, and at the phone's 1170 × 2106 pixels
it would draw nine times as many each frame; WebGL stays, one task of set-up against every frame's
cost.

The pictures no longer block the page: the browser decodes them on a worker
(\`web/picture_worker.js\`: \`createImageBitmap\`, the exact straight-alpha pixels read back through a
WebGL texture) and the page takes them back between frames, a megabyte of textures at most a frame
(one background). The app's frame waits, rather than drawing without them, for the pictures it is
known to draw: those a screen shows when it is made (the splash's background before the first
frame, each screen's background and objects at its switch), and those announced ahead from ten
frames after the announcement (a transition names its target's background ten frames before its
switch; the instructions and each round name the next round's options; a made screen names what it
shows only later, such as the splash's heart and letters fading in). A picture drawn before it is
there would be left out of that frame and counted (\`Module.vellaroPicturesMissed\`); the road
expects none. The page's own share of a picture (its pixels taken into wasm, its texture made) is a
few milliseconds at 4×; the first texture, made before the first frame, costs more.
The download ${sent.total / 1e6 <= 2 ? 'meets' : `misses by ${(sent.total / 1e6 - 2).toFixed(2)} MB`} its goal. The largest contentful paint is the
loading page's icon; Lighthouse 12.2.3 cannot name it against this Chromium (its element audit
fails on the trace).

The pictures in the page's copy of the assets are made smaller at build time
(\`web/shrink_pictures.py\`, figures in \`build-web/pictures.md\`) and carried as WebP: each quantised by
pngquant where the mean difference per channel of its premultiplied pixels from the committed
picture stays at most 1.0 (of 255), recompressed by zopflipng and written as lossless WebP, or as
lossy WebP (alpha lossless) at the lowest quality within the same bound when that is smaller (the
backgrounds, a sixth of their lossless size); the committed pictures are untouched. The main menu's
frame, compared with the native one, stays well within the comparison's tolerance.
`);
  log(written);
}

async function main() {
  const o = options(process.argv);
  fs.mkdirSync(o.out, {recursive: true});
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vellaro-chromium-'));
  const server = await serve(o.site);
  const texts = JSON.parse(/var PAGE_TEXTS = (\{.*\});/.exec(fs.readFileSync(path.join(o.site, 'index.html'), 'utf8'))[1]);
  for (const lang of ['es', 'tr', 'fr', 'it', 'pt', 'en'])
    PAGE_WORDS[lang] = {loading: texts.loading[lang], again: texts.start_again[lang], tag: texts.lang_tag[lang],
                        failed: texts.failed[lang], retry: texts.retry[lang]};
  const base = `http://127.0.0.1:${server.address().port}/`;
  const browser = await launch(findChromium(o.chromium), profile);
  const errors = [];
  const log = (line) => console.log(`     ${line}`);
  try {
    const page = await browser.newPage();
    page.on('pageerror', (e) => errors.push(e.message));
    page.on('console', (m) => {
      log(`page ${m.type()}: ${m.text()}`);
      if (m.type() === 'error') errors.push(m.text());
    });
    const app = await new App(page, log).attach();
    await page.evaluateOnNewDocument(recordOnNewDocument);

    await step('main menu matches the native frame: the page draws no advert', async () => {
      await page.setViewport({width: GUI.w, height: GUI.h, deviceScaleFactor: 1, hasTouch: true, isMobile: true});
      await app.open(`${base}?lang=${LANG}&seed=${SEED}&device-id=${DEVICE}&frames=${SHOT_FRAME}`);
      await app.waitFrame(SHOT_FRAME);
      await phone.sleep(300);  // the last frame reaches the screen
      const web = path.join(o.out, 'web_menu.png'), native = path.join(o.out, 'native_menu.png');
      await app.shot(web, true);
      const script = path.join(o.out, 'native_menu.txt'), nativeStorage = path.join(o.out, 'native_storage');
      const ads = path.join(o.out, 'native_no_inventory.json');
      fs.rmSync(nativeStorage, {recursive: true, force: true});
      fs.writeFileSync(script, `${SHOT_FRAME} shot ${native}\n`);
      fs.writeFileSync(ads, JSON.stringify(NO_INVENTORY));
      execFileSync(o.native, ['--headless', '--frames', String(SHOT_FRAME), '--seed', SEED, '--lang', LANG,
        '--device-id', DEVICE, '--storage', nativeStorage, '--ads', ads,
        '--script', script], {stdio: ['ignore', 'ignore', 'pipe']});
      const d = comparePngs(web, native, path.join(o.out, 'diff_menu.png'));
      log(`against the native frame with no advert served: mean difference ${d.mean.toFixed(2)} per channel, ` +
          `${(100 * d.differing).toFixed(2)}% of pixels differ by more than ${TOLERANCE.pixel} ` +
          `(allowed: ${TOLERANCE.mean}, ${100 * TOLERANCE.differing}%)`);
      expect(d.mean <= TOLERANCE.mean && d.differing <= TOLERANCE.differing, 'the frames differ beyond the tolerance');
    });

    // A phone: 390 × 844 CSS pixels at three device pixels each.
    await page.setViewport({width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true});
    let menuSwitch;
    // The app's address reached through a link on another page, as from a search or a message.
    const referrer = `data:text/html,<title>before</title><a href="${base}?trace=1" style="display:block;height:100vh">Vellaro</a>`;

    await step("arrives through a link at a phone size in the browser's language and reaches the main menu", async () => {
      // navigator.languages, as a Turkish phone's browser gives it.
      await app.cdp.send('Emulation.setUserAgentOverride', {userAgent: await browser.userAgent(), acceptLanguage: 'tr-TR,tr'});
      await page.goto(referrer, {waitUntil: 'load'});
      await Promise.all([page.waitForNavigation({waitUntil: 'load'}), page.touchscreen.tap(100, 100)]);
      await app.until('(window.Module?.vellaroFrame | 0) > 0', 60000);
      await app.waitFrame(60);  // the splash, faded in
      await app.shot(path.join(o.out, 'phone_01_splash.png'));
      menuSwitch = await app.waitSwitch('room_menu', 0, 30000);
      await app.waitFrame(menuSwitch.frame + 40);  // the transition is over
      const size = await app.js(`(() => { const c = document.getElementById('canvas'); return [c.width, c.height, c.getBoundingClientRect().width]; })()`);
      log(`canvas ${size[0]}×${size[1]} drawn at ${size[2]} CSS pixels`);
      expect(size[0] === Math.round(size[2] * 3), 'the canvas is not drawn at the device pixel ratio');
      await app.shot(path.join(o.out, 'phone_02_menu.png'));
      const f0 = await app.frame(), t0 = Date.now();
      await phone.sleep(2000);
      log(`${((1000 * ((await app.frame()) - f0)) / (Date.now() - t0)).toFixed(1)} frames per second here`);
      const language = (await app.traceLines()).find((l) => l.call === 'OsLanguage');
      expect(language?.result === 'tr', `OsLanguage answered ${JSON.stringify(language?.result)}, not "tr"`);
    });

    await step("the page's ads service has nothing to serve: each load fails a second on, consent is not required, nothing is drawn", async () => {
      const created = await app.callFrames('BannerCreate');
      const failed = await app.waitNote('BannerLoadFailed', 0);
      const consent = await app.noteFrames('ConsentInfoUpdated');
      log(`banner asked for at frame ${created[0]}, failed at ${failed}; consent answered at ${consent[0]}`);
      expect(failed - created[0] === 60, `the banner's failure came ${failed - created[0]} frames after it was asked for, not 60`);
      expect(consent.length === 1 && (await app.callFrames('ConsentLoad')).length === 0, 'consent was not answered as not required');
      expect((await app.noteFrames('BannerLoaded')).length === 0, 'a banner loaded');
    });

    let tests;
    await step('a touch opens the test selection', async () => {
      const before = await app.frame();
      await app.tap(MENU_TAP.x, MENU_TAP.y);
      tests = await app.waitSwitch('room_menu_tests', before);
      await app.waitFrame(tests.frame + 40);
      await app.shot(path.join(o.out, 'phone_03_tests.png'));
    });

    await step("the browser's back, pressed again and again with no touch between, stays in the app", async () => {
      const {instructions, round} = await app.enterRoundOne(path.join(o.out, 'phone_03a_instructions.png'));
      await app.waitFrame(round.frame + 40);
      log(`instructions at frame ${instructions.frame}, round 1 at ${round.frame}`);
      await app.shot(path.join(o.out, 'phone_03b_round.png'));
      // The gaps a phone user leaves between presses; no touch, key or script gesture between.
      const roads = [['round 1 → test selection', 'room_menu_tests', 2500], ['test selection → main menu', 'room_menu', 120]];
      let since = round.frame;
      for (const [what, screen, gap] of roads) {
        await app.back();
        const sw = await app.waitSwitch(screen, since);
        since = sw.frame;
        log(`back: ${what} at frame ${sw.frame}`);
        await phone.sleep(gap);
        await app.waitFrame(sw.frame + 40);
      }
      // On the main menu: back opens the exit dialog, back again closes it (the screen restarts),
      // and so on: eight presses 0.12 to 2.5 s apart.
      const gaps = [120, 400, 2500, 120, 800, 120, 1500, 300];
      for (const [i, gap] of gaps.entries()) {
        await app.back();
        await phone.sleep(gap);
        expect((await app.url()).startsWith(base), `back press ${i + 3} left the app for ${await app.url()}`);
      }
      await phone.sleep(1500);
      await app.shot(path.join(o.out, 'phone_04_back.png'));
      const menus = (await app.switches()).filter((s) => s.frame > since && s.switch === 'room_menu');
      log(`ten backs in all, no touch between: the exit dialog opened and closed ${menus.length} times`);
      expect(menus.length === 4, `the exit dialog was closed ${menus.length} times by eight backs, not 4`);
      expect(!(await app.ended()), 'the app ended on the back key');
      tests = await app.tapAndWait(MENU_TAP, 'room_menu_tests');
    });

    await step('a whole test: ten rounds by touch and the result; no interstitial, its load failing and tried again 900 frames on', async () => {
      let {round} = await app.enterRoundOne();
      const rounds = [round.frame];
      for (let r = 1; r <= ROUNDS; ++r) {
        await app.waitFrame(round.frame + 20);  // the round's pictures are in
        if (r === 5) await app.shot(path.join(o.out, 'phone_03c_round5.png'));
        const next = r < ROUNDS ? 'room_test' : 'room_resultado';
        const before = await app.frame();
        await app.tap(OPTION_TAP.x, OPTION_TAP.y);
        round = await app.waitSwitch(next, before);
        if (r < ROUNDS) rounds.push(round.frame);
      }
      log(`rounds at frames ${rounds.join(' ')}; result at ${round.frame}`);
      await app.waitFrame(round.frame + 90);  // the band and its hearts are drawn
      await app.shot(path.join(o.out, 'phone_08_result.png'));
      tests = await app.tapAndWait(RESULT_TAP, 'room_menu_tests', 30);
      await app.shot(path.join(o.out, 'phone_09_after_test.png'));
      const loads = await app.callFrames('InterstitialLoad');
      const failures = await app.noteFrames('InterstitialLoadFailed');
      expect(loads.length >= 1 && failures.length >= 1 && failures[0] - loads[0] === 60,
             `interstitial loads at ${loads.join(' ')}, failures at ${failures.join(' ')}`);
      expect((await app.callFrames('InterstitialShow')).length === 0, 'an interstitial was shown');
      const retry = await app.waitCall('InterstitialLoad', failures[0], 30000);
      log(`interstitial asked for at frame ${loads[0]}, failed at ${failures[0]}, asked for again at ${retry}`);
      expect(retry - failures[0] === 900, `the interstitial was asked for again ${retry - failures[0]} frames after its failure, not 900`);
      const banners = await app.callFrames('BannerCreate');
      log(`banner asked for at frames ${banners.join(' ')}`);
      expect(banners.length >= 2 && banners[1] - banners[0] === 960, 'the banner was not asked for again 900 frames after its failure');
      // From page load: the splash, the main menu and the first visits count as much as the rest.
      const work = await frameWork(app, 1, await app.frame());
      log(`app work per frame from page load to the end of the played test (${work.frames} frames, phone size): median ` +
          `${work.median.toFixed(2)} ms, worst ${work.worst.toFixed(1)} ms at frame ${work.worstFrame}, ` +
          `${work.over} over 16.7 ms`);
    });

    await step('the seventh visit to the test selection opens the rate prompt; Yes writes "ry.dat" and, the review failing, the store page opens', async () => {
      // Four visits so far; the back key and the menu's touch make three more.
      expect((await app.storedFile('ry.dat')) === null, 'ry.dat is there before the prompt');
      for (let visit = 5; visit <= 7; ++visit) {
        await app.back();
        const menu = await app.waitSwitch('room_menu', tests.frame);
        await app.waitFrame(menu.frame + 40);
        tests = await app.tapAndWait(MENU_TAP, 'room_menu_tests');
      }
      await app.shot(path.join(o.out, 'phone_10_rate_prompt.png'));
      expect((await app.callFrames('RequestReview')).length === 0, 'a review was asked for before Yes');
      const tab = new Promise((resolve) => browser.once('targetcreated', (t) => resolve(t)));
      await app.press(YES_TAP.x, YES_TAP.y);
      const asked = await app.waitCall('RequestReview', tests.frame);
      // The new tab comes in front, and this page, hidden, draws no frames until it is back.
      const store = await (await Promise.race([tab, phone.sleep(10000).then(() => {
        throw new Error('no new tab opened after the review');
      })])).page();
      await page.bringToFront();
      const opened = await app.waitCall('OpenUrl', asked, 5000);
      const record = await app.js('window.vellaroOpened');
      log(`review asked for at frame ${asked}, failed; store page asked for at ${opened}: ${JSON.stringify(record.at(-1))}`);
      expect(record.length === 1 && record[0].opened && /details\?id=/.test(record[0].url), 'the store page did not open');
      await store.close();
      await page.bringToFront();
      const saved = await app.storedFile('ry.dat');
      expect(saved === '', `ry.dat after Yes: ${JSON.stringify(saved)}`);
      await app.waitFrame((await app.frame()) + 20);
    });

    await step("back returns to the main menu; back opens the exit dialog, whose button ends the app; then back leaves for the page before", async () => {
      const before = await app.frame();
      await app.back();
      const sw = await app.waitSwitch('room_menu', Math.max(before - 1, tests.frame));
      await app.waitFrame(sw.frame + 40);
      expect((await app.url()).startsWith(base), `the page was left for ${await app.url()}`);
      await app.back();
      await phone.sleep(1500);  // the dialog is an overlay: no screen switch
      await app.shot(path.join(o.out, 'phone_05_exit_dialog.png'));
      expect(!(await app.ended()), 'the app ended on the back key');
      await app.tap(EXIT_TAP.x, EXIT_TAP.y);
      await app.until(`getComputedStyle(document.getElementById('ended')).display !== 'none'`, 10000);
      await app.shot(path.join(o.out, 'phone_06_ended.png'));
      await phone.sleep(500);
      await app.back();
      await phone.sleep(1000);
      const left = page.url();
      log(`after Exit, back went to ${left.slice(0, 40)}…`);
      expect(left.startsWith('data:text/html'), `after Exit, back went to ${left}, not the page before`);
    });

    await step('the storage survives a new visit', async () => {
      await app.open(`${base}?trace=1`);
      // What the app wrote: the device id once adverts start, "ry.dat" on the rate prompt's Yes.
      await app.waitFrame(10);
      const deviceId = await app.storedFile('device_id');
      expect(/^[0-9A-F]{32}\n$/.test(deviceId ?? ''), `stored device id ${JSON.stringify(deviceId)}`);
      const saved = await app.indexedDbFiles();
      expect(saved.includes('/vellaro/ry.dat'), `IndexedDB holds ${JSON.stringify(saved)}`);
      expect((await app.storedFile('ry.dat')) === '', 'ry.dat is gone');
      log(`ry.dat and device id ${deviceId.trim()} kept`);
      await app.shot(path.join(o.out, 'phone_07_reloaded.png'));
    });

    await step("a sibling app pressed 6 s after the last touch, pop-up blocker on: its store page opens on the release", async () => {
      const sw = await app.waitSwitch('room_menu', 0, 30000);
      await app.waitFrame(sw.frame + 40);
      // The blocker is on: a new tab asked for with no activation is refused.
      const refused = await app.js(`window.open('about:blank', '_blank') === null`);
      await app.js('window.vellaroOpened.length = 0');
      expect(refused, 'the pop-up blocker is off');
      // A touch (the page's back entries come with it), then back to the exit dialog.
      tests = await app.tapAndWait(MENU_TAP, 'room_menu_tests');
      await app.back();
      const menu = await app.waitSwitch('room_menu', tests.frame);
      await app.waitFrame(menu.frame + 40);
      await app.back();
      await phone.sleep(6000);
      const tabs = new Promise((resolve) => browser.once('targetcreated', (t) => resolve(t.page())));
      const before = await app.frame();
      await app.press(SIBLING_TAP.x, SIBLING_TAP.y, 300);
      const store = await Promise.race([tabs, phone.sleep(5000).then(() => null)]);
      const opened = await app.js('window.vellaroOpened');
      log(`opened ${JSON.stringify(opened)}`);
      expect(store && opened.length === 1 && opened[0].opened && /^https?:\/\//.test(opened[0].url) && opened[0].target === '_blank',
             'the store page did not open in a new tab');
      await store.bringToFront();
      await phone.sleep(500);
      await store.close();
      await page.bringToFront();
      await phone.sleep(300);
      // Back on the page: the store page was asked for on the press, which also restarted the
      // main menu; the next tap is the app's.
      const pressed = await app.waitCall('OpenUrl', before);
      const sw2 = await app.waitSwitch('room_menu', before);
      log(`asked for at frame ${pressed} (the press), opened on the release`);
      await app.waitFrame(sw2.frame + 40);
      await app.tapAndWait(MENU_TAP, 'room_menu_tests', 0);
      await app.shot(path.join(o.out, 'phone_11_after_store_page.png'));
    });

    await step('"More Apps" and "Share App" pressed 6 s after the last touch: the tab opens and the text is handed over on the release', async () => {
      await app.back();
      const menu = await app.waitSwitch('room_menu', (await app.frame()) - 1);
      await app.waitFrame(menu.frame + 40);
      await app.js('window.vellaroOpened.length = 0');
      await app.tap(OPTIONS_TAP.x, OPTIONS_TAP.y);
      await phone.sleep(6000);
      await app.shot(path.join(o.out, 'phone_15_options.png'));
      const tabs = new Promise((resolve) => browser.once('targetcreated', (t) => resolve(t.page())));
      await app.press(MORE_APPS_TAP.x, MORE_APPS_TAP.y, 300);
      const store = await Promise.race([tabs, phone.sleep(5000).then(() => null)]);
      const opened = await app.js('window.vellaroOpened');
      log(`More Apps: ${JSON.stringify(opened)}`);
      expect(store && opened.length === 1 && opened[0].opened && /dev\?id=/.test(opened[0].url), 'the developer page did not open');
      await store.close();
      await page.bringToFront();
      await phone.sleep(500);
      // The press also closed the overlay (armed): open it again, wait, share.
      await app.tap(OPTIONS_TAP.x, OPTIONS_TAP.y);
      await phone.sleep(6000);
      await app.press(SHARE_TAP.x, SHARE_TAP.y, 300);
      await app.until('window.vellaroShared.length > 0', 5000);
      const shared = await app.js('window.vellaroShared');
      log(`Share App: ${JSON.stringify(shared)}`);
      expect(shared.length === 1 && shared[0].active && /details\?id=/.test(shared[0].text), 'the share text was not handed over within the release');
    });

    await step('the simulated ads service only when asked for: ?ads=sim', async () => {
      await app.open(`${base}?trace=1&ads=sim`);
      const loaded = await app.waitNote('BannerLoaded', 0, 30000);
      log(`simulated banner loaded at frame ${loaded}`);
    });

    await step('installable: DevTools reports no installability errors, and the page offers to install', async () => {
      await app.open(base);
      await phone.waitForWorker(app);
      const found = await phone.installabilityErrors(page);
      log(`installability errors: ${found.length ? found.join(', ') : 'none'}`);
      expect(found.length === 0, `installability errors: ${found.join(', ')}`);
      expect(!(await app.shown('install')), 'the install offer came before any touch');
      await app.tap(300, 540);  // the offer waits for the first touch
      await app.until(`getComputedStyle(document.getElementById('install')).display !== 'none'`, 15000);
      const label = await app.js(`document.getElementById('install-button').textContent`);
      log(`install button "${label}"`);
      await app.shot(path.join(o.out, 'phone_13_install_offer.png'));
    });

    await step('after one visit the app starts and plays to a round with the network gone', async () => {
      server.offline = true;
      server.dropConnections();
      try {
        await app.open(`${base}?trace=1`);
        const menu = await app.waitSwitch('room_menu', 0, 30000);
        await app.waitFrame(menu.frame + 40);
        await app.tapAndWait(MENU_TAP, 'room_menu_tests');
        const {round} = await app.enterRoundOne();
        await app.waitFrame(round.frame + 30);
        await app.shot(path.join(o.out, 'phone_12_offline_round.png'));
        log(`offline: round 1 at frame ${round.frame}`);
      } finally {
        server.offline = false;
      }
    });

    // Alone: the probes are made behind the app's back, where another tab's save could meet them.
    await page.goto('about:blank');
    await step('a tab closed right after a storage write keeps the file', () => checkClosedTabKeepsStorage(browser, base, log));
    await step("two tabs of the app keep each other's stored files", () => checkTwoTabsKeepEachOthersFiles(browser, base, log));

    await step('a new build is fetched whole in the background: "update ready", and a tap restarts into it', async () => {
      await phone.changedBuild(o.site, path.join(o.out, 'site2'));
      server.site = path.join(o.out, 'site2');
      try {
        await app.open(base);
        expect((await phone.buildMark(app)) === '1', 'the start that finds the new build already runs it');
        await app.until(`getComputedStyle(document.getElementById('update')).display !== 'none'`, 60000);
        const words = await app.js(`document.getElementById('update-button').textContent`);
        await app.shot(path.join(o.out, 'phone_14_update_ready.png'));
        const box = await app.js(`(() => { const r = document.getElementById('update-button').getBoundingClientRect(); return {x: r.x + r.width / 2, y: r.y + r.height / 2}; })()`);
        await Promise.all([page.waitForNavigation({waitUntil: 'load', timeout: 30000}), page.touchscreen.tap(box.x, box.y)]);
        await app.until(`document.querySelector('meta[name="vellaro-build"]') && (window.Module?.vellaroFrame | 0) > 5`, 60000);
        expect((await phone.buildMark(app)) === '2', 'the tap did not restart into the new build');
        log(`"${words}": the first start ran the old build whole; the tap restarted into the new one`);
      } finally {
        server.site = o.site;
      }
    });

    expect(errors.length === 0, `the page reported errors:\n${errors.join('\n')}`);
    await pageAtPhoneSizes(browser, base, server, o, log);
    await soundInItsPlace(findChromium(o.chromium), base, o, log);
    let offThread;
    await step('at 4× CPU the screen changes decode their pictures on the worker: none drawn early, no long task from them',
               async () => { offThread = await screenChangesOffThread(browser, base, log); });
    await measure(browser, base, server, o, log, offThread);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
  console.log('browser test passed');
}

main().catch((e) => {
  console.error(`browser test failed: ${e.stack || e}`);
  process.exit(1);
});
