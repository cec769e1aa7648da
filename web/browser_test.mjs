// The browser build in a real Chromium: the page loads from a loopback server, the main menu
// matches the native headless frame, touches and the browser's back drive the app through a whole
// test to its result, the rate prompt's Yes writes "ry.dat", and the storage survives a reload.
// Then the page as a phone app (phone_steps.mjs): a touch whose release never comes does not
// stick, the page is installable, plays offline after one visit and takes a new build on the next
// start; its words at phone sizes; the download, the first frame against the floor page and
// Lighthouse's scores, written to docs/PERFORMANCE.md. Screenshots go to the output folder.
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
// The simulated interstitial's close box, and the rate prompt's Yes.
const CLOSE_TAP = {x: 535, y: 65};
const YES_TAP = {x: 170, y: 660};
// The exit dialog's exit button (docs/examples/exit_dialog.txt).
const EXIT_TAP = {x: 300, y: 770};
// The exit dialog's first sibling app: its store page opens in a new tab.
const SIBLING_TAP = {x: 170, y: 470};
const SHOT_FRAME = 120;  // the main menu, settled (docs/examples/menu.txt)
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

async function launch(executablePath, profile) {
  const args = [
    `--user-data-dir=${profile}`, '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-quic',
    // WebGL without a GPU: Chromium's software rasteriser.
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--autoplay-policy=no-user-gesture-required',
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');  // Chromium refuses root otherwise
  return puppeteer.launch({executablePath, headless: true, args, pipe: true});
}

// --- the page ------------------------------------------------------------------------------------

class App {
  constructor(page, log) {
    this.page = page;
    this.log = log;
  }

  async open(url) {
    await this.page.goto(url, {waitUntil: 'load'});
    await this.page.waitForFunction(() => (window.Module?.vellaroFrame | 0) > 0, {timeout: 60000});
  }

  frame() { return this.page.evaluate(() => window.Module.vellaroFrame | 0); }

  async waitFrame(n, timeout = 30000) {
    await this.page.waitForFunction((n) => (window.Module.vellaroFrame | 0) >= n, {timeout}, n);
  }

  // The trace so far (the app flushes its trace once a second).
  async traceLines() {
    const text = await this.page.evaluate(() => {
      try { return window.Module.FS.readFile('/trace.jsonl', {encoding: 'utf8'}); } catch { return ''; }
    });
    return text.split('\n').filter((l) => l.trim()).map((l) => JSON.parse(l));
  }

  async switches() {
    return (await this.traceLines()).filter((l) => 'switch' in l);
  }

  // The frames at which the app called `call` on a service, after frame `since`.
  async callFrames(call, since = 0) {
    return (await this.traceLines()).filter((l) => l.call === call && l.frame > since).map((l) => l.frame);
  }

  // Waits until the app has called `call` after frame `since`; returns that frame.
  async waitCall(call, since, timeout = 15000) {
    const end = Date.now() + timeout;
    for (;;) {
      const [hit] = await this.callFrames(call, since);
      if (hit) return hit;
      if (Date.now() > end) throw new Error(`no ${call} after frame ${since}`);
      await new Promise((r) => setTimeout(r, 200));
    }
  }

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
      await new Promise((r) => setTimeout(r, 200));
    }
  }

  async canvasBox() {
    return this.page.$eval('#canvas', (c) => {
      const r = c.getBoundingClientRect();
      return {x: r.x, y: r.y, width: r.width, height: r.height};
    });
  }

  // A synthetic touch at (x, y) in GUI units.
  async tap(x, y) {
    const b = await this.canvasBox();
    await this.page.touchscreen.tap(b.x + (x * b.width) / GUI.w, b.y + (y * b.height) / GUI.h);
  }

  // The browser's back, as the back button gives it.
  async back() {
    await this.page.evaluate(() => history.back());
  }

  ended() {
    return this.page.evaluate(() => getComputedStyle(document.getElementById('ended')).display !== 'none');
  }

  storedFile(name) {
    return this.page.evaluate((name) => {
      try { return window.Module.FS.readFile('/vellaro/' + name, {encoding: 'utf8'}); } catch { return null; }
    }, name);
  }

  // What IndexedDB itself holds for the storage folder (not the app's in-memory copy).
  indexedDbFiles() {
    return this.page.evaluate(() => new Promise((resolve, reject) => {
      const open = indexedDB.open('/vellaro');
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const db = open.result;
        if (!db.objectStoreNames.contains('FILE_DATA')) return resolve([]);
        const keys = db.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys();
        keys.onsuccess = () => resolve(keys.result.map(String));
        keys.onerror = () => reject(keys.error);
      };
    }));
  }

  async shot(file, clipCanvas) {
    const opts = {path: file, captureBeyondViewport: false};
    if (clipCanvas) opts.clip = await this.canvasBox();
    await this.page.screenshot(opts);
    this.log(`screenshot ${file}`);
  }
}

// --- steps ---------------------------------------------------------------------------------------

// The app's work in each frame from `from` to `to` (performance.now() around the frame step,
// recorded by the page): the worst, the median and how many frames took longer than a 60 Hz
// frame. Reported, not asserted: a speed goal, not a behaviour.
async function frameWork(page, from, to) {
  const ms = await page.evaluate((a, b) => {
    const w = window.Module.vellaroWorkMs;
    const out = [];
    for (let f = a; w && f <= b; ++f) out.push([f, w[f & 65535]]);
    return out;
  }, from, to);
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

// A tab closed right after the app wrote to its storage (before its own write-through could
// finish) still leaves the file in IndexedDB for the next visit: the page writes through on
// pagehide. The file is made behind the app's back, so only the page's own write-through saves it.
async function checkClosedTabKeepsStorage(browser, base, log) {
  const first = await browser.newPage();
  await first.goto(`${base}?frames=600`, {waitUntil: 'load'});
  await first.waitForFunction(() => (window.Module?.vellaroFrame | 0) > 5, {timeout: 60000});
  await first.evaluate(() => window.Module.FS.writeFile('/vellaro/closed_tab_probe', ''));
  await first.close({runBeforeUnload: true});
  const next = await browser.newPage();
  await next.goto(`${base}?frames=600`, {waitUntil: 'load'});
  await next.waitForFunction(() => (window.Module?.vellaroFrame | 0) > 5, {timeout: 60000});
  const kept = await next.evaluate(() => {
    try { window.Module.FS.readFile('/vellaro/closed_tab_probe'); return true; } catch { return false; }
  });
  await next.evaluate(() => { window.Module.FS.unlink('/vellaro/closed_tab_probe'); });
  await next.close({runBeforeUnload: true});
  expect(kept, 'a file written just before the tab closed was not there on the next visit');
  log('a file written just before the tab closed was there on the next visit');
}

// The page's own screens at two phone sizes in Turkish and Portuguese: loading, the landscape
// notice, the app's start with the network gone, and after Exit.
async function pageAtPhoneSizes(browser, base, server, o, log) {
  for (const lang of ['tr', 'pt']) {
    for (const size of phone.SIZES) {
      const tag = `${lang}_${size.width}x${size.height}`;
      await step(`the page's own screens in ${lang} at ${size.width}×${size.height}`, async () => {
        const context = await browser.createBrowserContext();
        const page = await context.newPage();
        const app = new App(page, log);
        const portrait = {...size, hasTouch: true, isMobile: true};
        await page.setViewport(portrait);
        server.slowData = 1500;
        try {
          await page.goto(`${base}?lang=${lang}`, {waitUntil: 'domcontentloaded'});
          await phone.sleep(600);
          const words = await page.$eval('#words', (e) => e.textContent);
          const htmlLang = await page.evaluate(() => document.documentElement.lang);
          log(`loading words "${words}", <html lang="${htmlLang}">`);
          expect(words === PAGE_WORDS[lang].loading && htmlLang === PAGE_WORDS[lang].tag, `the loading page is not in ${lang}`);
          await app.shot(path.join(o.out, `page_${tag}_1_loading.png`));
        } finally {
          server.slowData = 0;
        }
        await page.waitForFunction(() => (window.Module?.vellaroFrame | 0) > 150, {timeout: 60000});
        await page.setViewport({...portrait, width: size.height, height: size.width});
        await phone.sleep(300);
        expect(await page.$eval('#upright', (e) => getComputedStyle(e).display !== 'none'), 'no landscape notice');
        await app.shot(path.join(o.out, `page_${tag}_2_landscape.png`));
        await page.setViewport(portrait);
        await phone.waitForWorker(page);
        server.offline = true;
        server.dropConnections();
        try {
          await page.reload({waitUntil: 'load'});
          await page.waitForFunction(() => (window.Module?.vellaroFrame | 0) > 200, {timeout: 60000});
          await app.shot(path.join(o.out, `page_${tag}_3_offline_start.png`));
        } finally {
          server.offline = false;
        }
        await page.keyboard.press('Shift');
        await app.back();
        await phone.sleep(1500);
        await app.tap(EXIT_TAP.x, EXIT_TAP.y);
        await page.waitForFunction(() => getComputedStyle(document.getElementById('ended')).display !== 'none', {timeout: 10000});
        const again = await page.$eval('#again', (e) => e.textContent);
        expect(again === PAGE_WORDS[lang].again, `"Start again" reads "${again}"`);
        await app.shot(path.join(o.out, `page_${tag}_4_ended.png`));
        await context.close();
      });
    }
  }
}

// The page's words the test checks, from assets/content/page_texts.toml as the page has them.
let PAGE_WORDS = {};

// The download, the first frame against the floor page, and Lighthouse: printed, and written to
// docs/PERFORMANCE.md's browser section.
async function measure(browser, base, server, o, log) {
  let sent, frame, floor, lh;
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
  await step('the first frame against the floor page (median of three cold loads)', async () => {
    const floorServer = await phone.floorServer(o.root, o.out);
    try {
      floor = await phone.firstFrame(browser, `http://127.0.0.1:${floorServer.address().port}/`, () => window.floorFirstFrame);
    } finally {
      floorServer.close();
    }
    frame = await phone.firstFrame(browser, `${base}?worker=0`, () => window.Module?.vellaroFirstFrameMs);
    log(`first frame ${frame.toFixed(0)} ms, floor page ${floor.toFixed(0)} ms: ${(frame / floor).toFixed(2)}× (goal: at most 2×)`);
  });
  await step("Lighthouse (mobile): four scores; accessibility, best practices and SEO all 1", async () => {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vellaro-lighthouse-'));
    try {
      lh = await phone.runLighthouse(puppeteer, findChromium(o.chromium), profile, base);
    } finally {
      fs.rmSync(profile, {recursive: true, force: true});
    }
    log(`Lighthouse: performance ${lh.scores.performance}, accessibility ${lh.scores.accessibility}, ` +
        `best practices ${lh.scores['best-practices']}, SEO ${lh.scores.seo}`);
    log(`first contentful paint ${lh.figures.fcp}, largest ${lh.figures.lcp}, total blocking time ${lh.figures.tbt}, speed index ${lh.figures.si}`);
    for (const f of lh.failing) log(`not passed: ${f}`);
    expect(lh.scores.accessibility === 1 && lh.scores['best-practices'] === 1 && lh.scores.seo === 1,
           'accessibility, best practices or SEO is below 1');
  });
  const site = (f) => fs.statSync(path.join(o.site, f)).size;
  const files = JSON.parse(/var PAGE_FILES = (\{.*\});/.exec(fs.readFileSync(path.join(o.site, 'index.html'), 'utf8'))[1]);
  const row = (name) => {
    const url = files[name].url;
    return `| \`${name}\` | ${site(url).toLocaleString('en')} | ${site(url + '.gz').toLocaleString('en')} | ${site(url + '.br').toLocaleString('en')} |`;
  };
  phone.writePerformance(path.join(o.root, 'docs/PERFORMANCE.md'), `## The browser build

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
| the floor page (one full-screen texture, web/floor), cold load | ${floor.toFixed(0)} ms | |
| first frame against the floor | ${(frame / floor).toFixed(2)}× | at most 2× |
| Lighthouse mobile: performance (reported) | ${lh.scores.performance} | at least 0.9 |
| Lighthouse mobile: accessibility, best practices, SEO (asserted) | ${lh.scores.accessibility}, ${lh.scores['best-practices']}, ${lh.scores.seo} | 1.0 each |

Lighthouse's own figures (simulated mid-range phone on a throttled network): first contentful paint
${lh.figures.fcp}, largest contentful paint ${lh.figures.lcp}, total blocking time ${lh.figures.tbt},
speed index ${lh.figures.si}.

The pictures in the page's copy of the assets are made smaller at build time
(\`web/shrink_pictures.py\`, figures in \`build-web/pictures.md\`): each quantised by pngquant where the
mean difference per channel of its premultiplied pixels from the committed picture stays at most 1.0
(of 255), then recompressed by zopflipng; the committed pictures are untouched.
`);
  log('docs/PERFORMANCE.md: browser section written');
}

async function main() {
  const o = options(process.argv);
  fs.mkdirSync(o.out, {recursive: true});
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vellaro-chromium-'));
  const server = await serve(o.site);
  const texts = JSON.parse(/var PAGE_TEXTS = (\{.*\});/.exec(fs.readFileSync(path.join(o.site, 'index.html'), 'utf8'))[1]);
  for (const lang of ['es', 'tr', 'fr', 'it', 'pt', 'en'])
    PAGE_WORDS[lang] = {loading: texts.loading[lang], again: texts.start_again[lang], tag: texts.lang_tag[lang]};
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
    const app = new App(page, log);
    // A stopped run's last frame stays in WebGL's drawing buffer only when it is preserved, so the
    // screenshot cannot catch a cleared buffer.
    await page.evaluateOnNewDocument(() => {
      // New tabs are recorded and opened blank: the test reaches no address off this machine.
      window.vellaroOpened = [];
      const open = window.open;
      window.open = (url, target) => {
        window.vellaroOpened.push({url: String(url), target});
        return open.call(window, 'about:blank', '_blank');
      };
      const getContext = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (type, attrs) {
        return getContext.call(this, type, type.startsWith('webgl') ? {...attrs, preserveDrawingBuffer: true} : attrs);
      };
    });

    await step('main menu matches the native frame', async () => {
      await page.setViewport({width: GUI.w, height: GUI.h, deviceScaleFactor: 1, hasTouch: true, isMobile: true});
      await app.open(`${base}?lang=${LANG}&seed=${SEED}&device-id=${DEVICE}&frames=${SHOT_FRAME}`);
      await app.waitFrame(SHOT_FRAME);
      await new Promise((r) => setTimeout(r, 300));  // the last frame reaches the screen
      const web = path.join(o.out, 'web_menu.png'), native = path.join(o.out, 'native_menu.png');
      await app.shot(web, true);
      const script = path.join(o.out, 'native_menu.txt'), nativeStorage = path.join(o.out, 'native_storage');
      fs.rmSync(nativeStorage, {recursive: true, force: true});
      fs.writeFileSync(script, `${SHOT_FRAME} shot ${native}\n`);
      execFileSync(o.native, ['--headless', '--frames', String(SHOT_FRAME), '--seed', SEED, '--lang', LANG,
        '--device-id', DEVICE, '--storage', nativeStorage,
        '--script', script], {stdio: ['ignore', 'ignore', 'pipe']});
      const d = comparePngs(web, native, path.join(o.out, 'diff_menu.png'));
      log(`mean difference ${d.mean.toFixed(2)} per channel, ${(100 * d.differing).toFixed(2)}% of pixels ` +
          `differ by more than ${TOLERANCE.pixel} (allowed: ${TOLERANCE.mean}, ${100 * TOLERANCE.differing}%)`);
      expect(d.mean <= TOLERANCE.mean && d.differing <= TOLERANCE.differing, 'the frames differ beyond the tolerance');
    });

    // A phone: 390 × 844 CSS pixels at three device pixels each.
    await page.setViewport({width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true});
    let menuSwitch;

    await step("loads at a phone size in the browser's language and reaches the main menu", async () => {
      const cdp = await page.createCDPSession();
      // navigator.languages, as a Turkish phone's browser gives it.
      await cdp.send('Emulation.setUserAgentOverride', {userAgent: await browser.userAgent(), acceptLanguage: 'tr-TR,tr'});
      await app.open(`${base}?trace=1`);
      await app.waitFrame(60);  // the splash, faded in
      await app.shot(path.join(o.out, 'phone_01_splash.png'));
      menuSwitch = await app.waitSwitch('room_menu', 0, 30000);
      await app.waitFrame(menuSwitch.frame + 40);  // the transition is over
      const size = await page.$eval('#canvas', (c) => [c.width, c.height, c.getBoundingClientRect().width]);
      log(`canvas ${size[0]}×${size[1]} drawn at ${size[2]} CSS pixels`);
      expect(size[0] === Math.round(size[2] * 3), 'the canvas is not drawn at the device pixel ratio');
      await app.shot(path.join(o.out, 'phone_02_menu.png'));
      const f0 = await app.frame(), t0 = Date.now();
      await new Promise((r) => setTimeout(r, 2000));
      log(`${((1000 * ((await app.frame()) - f0)) / (Date.now() - t0)).toFixed(1)} frames per second here`);
      const language = (await app.traceLines()).find((l) => l.call === 'OsLanguage');
      expect(language?.result === 'tr', `OsLanguage answered ${JSON.stringify(language?.result)}, not "tr"`);
    });

    let tests;
    await step('a touch opens the test selection', async () => {
      const before = await app.frame();
      await app.tap(MENU_TAP.x, MENU_TAP.y);
      tests = await app.waitSwitch('room_menu_tests', before);
      await app.waitFrame(tests.frame + 40);
      await app.shot(path.join(o.out, 'phone_03_tests.png'));
    });

    await step('a test button, the instructions, round 1, and back to the test selection', async () => {
      const {instructions, round} = await app.enterRoundOne(path.join(o.out, 'phone_03a_instructions.png'));
      await app.waitFrame(round.frame + 40);
      log(`instructions at frame ${instructions.frame}, round 1 at ${round.frame}`);
      await app.shot(path.join(o.out, 'phone_03b_round.png'));
      await page.keyboard.press('Shift');  // a gesture, so the page keeps its back entry
      await app.back();  // round 1: back to the test selection
      tests = await app.waitSwitch('room_menu_tests', round.frame);
      await app.waitFrame(tests.frame + 40);
    });

    await step('a whole test: ten rounds by touch, the result, and the interstitial on the return', async () => {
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
      tests = await app.tapAndWait(RESULT_TAP, 'room_menu_tests', 0);
      const shown = await app.waitCall('InterstitialShow', tests.frame - 1);
      expect(shown === tests.frame + 1, `the interstitial showed at frame ${shown}, not one after the return (${tests.frame})`);
      await app.waitFrame(shown + 20);
      await app.shot(path.join(o.out, 'phone_09_interstitial.png'));
      await app.tap(CLOSE_TAP.x, CLOSE_TAP.y);
      await app.waitFrame((await app.frame()) + 20);
      // From page load: the splash, the main menu and the first visits count as much as the rest.
      const work = await frameWork(page, 1, await app.frame());
      log(`app work per frame from page load to the end of the played test (${work.frames} frames, phone size): median ` +
          `${work.median.toFixed(2)} ms, worst ${work.worst.toFixed(1)} ms at frame ${work.worstFrame}, ` +
          `${work.over} over 16.7 ms`);
    });

    await step('the seventh visit to the test selection opens the rate prompt; Yes writes "ry.dat"', async () => {
      // Three visits so far; the menu's touch and the back key make four more.
      expect((await app.storedFile('ry.dat')) === null, 'ry.dat is there before the prompt');
      for (let visit = 4; visit <= 7; ++visit) {
        await page.keyboard.press('Shift');
        await app.back();
        const menu = await app.waitSwitch('room_menu', tests.frame);
        await app.waitFrame(menu.frame + 40);
        tests = await app.tapAndWait(MENU_TAP, 'room_menu_tests');
      }
      await app.shot(path.join(o.out, 'phone_10_rate_prompt.png'));
      expect((await app.callFrames('RequestReview')).length === 0, 'a review was asked for before Yes');
      await app.tap(YES_TAP.x, YES_TAP.y);
      await app.waitCall('RequestReview', tests.frame);
      const saved = await app.storedFile('ry.dat');
      expect(saved === '', `ry.dat after Yes: ${JSON.stringify(saved)}`);
      await app.waitFrame((await app.frame()) + 20);
    });

    await step("the browser's back returns to the main menu", async () => {
      const before = await app.frame();
      await page.keyboard.press('Shift');
      await app.back();
      const sw = await app.waitSwitch('room_menu', Math.max(before - 1, tests.frame));
      await app.waitFrame(sw.frame + 40);
      await app.shot(path.join(o.out, 'phone_04_back.png'));
      expect(page.url().startsWith(base), `the page was left for ${page.url()}`);
    });

    await step("back on the main menu opens the exit dialog, whose button ends the app", async () => {
      await app.back();
      await new Promise((r) => setTimeout(r, 1500));  // the dialog is an overlay: no screen switch
      await app.shot(path.join(o.out, 'phone_05_exit_dialog.png'));
      expect(!(await app.ended()), 'the app ended on the back key');
      await app.tap(EXIT_TAP.x, EXIT_TAP.y);
      await page.waitForFunction(() => getComputedStyle(document.getElementById('ended')).display !== 'none',
                                 {timeout: 10000});
      await app.shot(path.join(o.out, 'phone_06_ended.png'));
    });

    await step('the storage survives a reload', async () => {
      // What the app wrote: the device id once adverts start, "ry.dat" on the rate prompt's Yes.
      const deviceId = await app.storedFile('device_id');
      expect(/^[0-9A-F]{32}\n$/.test(deviceId ?? ''), `stored device id ${JSON.stringify(deviceId)}`);
      const saved = await app.indexedDbFiles();
      expect(saved.includes('/vellaro/ry.dat'), `IndexedDB holds ${JSON.stringify(saved)}`);
      await page.reload({waitUntil: 'load'});
      await page.waitForFunction(() => (window.Module?.vellaroFrame | 0) > 5, {timeout: 60000});
      const marker = await app.storedFile('ry.dat');
      expect(marker === '', `ry.dat after the reload: ${JSON.stringify(marker)}`);
      const again = await app.storedFile('device_id');
      expect(again === deviceId, `device id ${JSON.stringify(deviceId)} became ${JSON.stringify(again)}`);
      log(`ry.dat and device id ${deviceId.trim()} kept`);
      await app.shot(path.join(o.out, 'phone_07_reloaded.png'));
    });

    await step("a sibling app's store page opens in a new tab on the press; the touch whose release never comes is cancelled and the next tap is the app's", async () => {
      const sw = await app.waitSwitch('room_menu', 0, 30000);
      await app.waitFrame(sw.frame + 40);
      // The page takes the browser's back once the user has touched it or pressed a key.
      await page.keyboard.press('Shift');
      await app.back();
      await new Promise((r) => setTimeout(r, 1500));
      // Press and release in one frame; the store page opens on the press in a new tab, in front
      // of this one, and the release never reaches the app.
      const cdp = await page.createCDPSession();
      const at = await phone.touchPoint(page, SIBLING_TAP.x, SIBLING_TAP.y);
      const tabs = new Promise((resolve) => browser.once('targetcreated', (t) => resolve(t.page())));
      await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x: at.x, y: at.y, id: 1}]});
      const store = await tabs;
      await store.bringToFront();
      await phone.sleep(500);
      const opened = await page.evaluate(() => window.vellaroOpened);
      log(`opened ${JSON.stringify(opened)}; this page hidden: ${await page.evaluate(() => document.visibilityState)}`);
      expect(opened.length === 1 && /^https?:\/\//.test(opened[0].url) && opened[0].target === '_blank',
             'the store page did not open in a new tab');
      await store.close();
      await page.bringToFront();
      await phone.sleep(300);
      // Back on the page (the press restarted the main menu): the next tap is the app's.
      const sw2 = await app.waitSwitch('room_menu', sw.frame);
      await app.waitFrame(sw2.frame + 40);
      const before = await app.frame();
      const next = await phone.touchPoint(page, MENU_TAP.x, MENU_TAP.y);
      await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x: next.x, y: next.y, id: 2}]});
      await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
      await app.waitSwitch('room_menu_tests', before);
      await app.shot(path.join(o.out, 'phone_11_after_stuck_touch.png'));
      await cdp.detach();
    });

    await step('installable: DevTools reports no installability errors', async () => {
      await phone.waitForWorker(page);
      const found = await phone.installabilityErrors(page);
      log(`installability errors: ${found.length ? found.join(', ') : 'none'}`);
      expect(found.length === 0, `installability errors: ${found.join(', ')}`);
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

    await step('a new build is fetched whole in the background and taken on the next start', async () => {
      await phone.changedBuild(o.site, path.join(o.out, 'site2'));
      server.site = path.join(o.out, 'site2');
      try {
        await app.open(base);
        expect((await phone.buildMark(page)) === '1', 'the start that finds the new build already runs it');
        // The new build's worker waits, all of it fetched, for the next start.
        await page.waitForFunction(async () => {
          const reg = await navigator.serviceWorker.getRegistration();
          return !!(reg && reg.waiting);
        }, {timeout: 60000, polling: 200});
        await page.goto('about:blank');
        await app.open(base);
        await page.waitForFunction(() => document.querySelector('meta[name="vellaro-build"]'), {timeout: 30000});
        await page.waitForFunction(() => (window.Module?.vellaroFrame | 0) > 5, {timeout: 60000});
        expect((await phone.buildMark(page)) === '2', 'the next start did not take the new build');
        log('the first start ran the old build whole; the next start the new one');
      } finally {
        server.site = o.site;
      }
    });

    await step('a tab closed right after a storage write keeps the file', () => checkClosedTabKeepsStorage(browser, base, log));

    expect(errors.length === 0, `the page reported errors:\n${errors.join('\n')}`);
    await pageAtPhoneSizes(browser, base, server, o, log);
    await measure(browser, base, server, o, log);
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
