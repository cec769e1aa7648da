// The page without sight and without touch, in the system's Chromium: a whole test played through
// the accessibility tree alone (controls found by role and name in the app's language in CDP's
// full tree, pressed through their accessibility nodes, the result read from the tree), and by
// keyboard alone (Tab, Enter, Escape, the digits, the focus ring where the control is), each in
// two languages; axe-core on every screen; the page's "Start again" reached by keyboard; a
// two-finger pinch zooms the page and taps nothing, while one finger still plays. The page is read
// through CDP's Runtime.evaluate without userGesture (phone_steps.mjs's evaluate), so no road is
// helped by a script's gesture: only the keys, touches and accessibility actions act.
//
// usage: node a11y_test.mjs --site DIR [--out DIR] [--chromium PATH]
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import puppeteer from 'puppeteer-core';

import {evaluate, expect, sleep, waitUntil} from './phone_steps.mjs';
import {serve} from './serve.mjs';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..');
const AXE = path.join(root, 'web/node_modules/axe-core/axe.min.js');

function options(argv) {
  const o = {out: path.join(os.tmpdir(), 'vellaro-a11y-test')};
  for (let i = 2; i < argv.length; i += 2) o[argv[i].replace(/^--/, '')] = argv[i + 1];
  if (!o.site) throw new Error('usage: a11y_test.mjs --site DIR [--out DIR] [--chromium PATH]');
  return o;
}

function chromium(given) {
  if (given) return given;
  for (const dir of (process.env.PATH || '').split(path.delimiter))
    for (const name of ['chromium', 'chromium-browser'])
      if (fs.existsSync(path.join(dir, name))) return path.join(dir, name);
  throw new Error('no chromium on PATH (give --chromium PATH)');
}

// The content files as the app reads them (TOML, read by Python's own reader).
function toml(file) {
  const script = 'import json, sys, tomllib; print(json.dumps(tomllib.load(open(sys.argv[1], "rb"))))';
  return JSON.parse(execFileSync('/usr/bin/python3', ['-c', script, path.join(root, 'assets/content', file)]));
}
const UI = toml('interface_texts.toml');
const ACCESS = toml('access_texts.toml');
const ROUNDS = toml('rounds.toml');
const words = (table, key, lang) => table[key][lang];
// A drawn text as the layer reads it: lines and "#" breaks joined by spaces (a text in pieces is
// read whole).
const readable = (s) => [].concat(s).join('').split(/[\n#]/).map((l) => l.trim()).filter(Boolean).join(' ');

// --- the accessibility tree ----------------------------------------------------------------------

class Tree {
  constructor(page, cdp) {
    this.page = page;
    this.cdp = cdp;
  }

  async nodes() {
    const {nodes} = await this.cdp.send('Accessibility.getFullAXTree');
    return nodes.filter((n) => !n.ignored).map((n) => ({
      role: n.role?.value, name: n.name?.value ?? '', id: n.backendDOMNodeId,
      keys: (n.properties || []).find((p) => p.name === 'keyshortcuts')?.value?.value,
    }));
  }

  async find(role, name) {
    return (await this.nodes()).find((n) => n.role === role && n.name === name);
  }

  async waitFor(role, name, timeout = 15000) {
    const end = Date.now() + timeout;
    for (;;) {
      const hit = await this.find(role, name);
      if (hit) return hit;
      if (Date.now() > end) {
        const seen = (await this.nodes()).filter((n) => n.name).map((n) => `${n.role} "${n.name}"`).join(', ');
        throw new Error(`no ${role} "${name}" in the tree (seen: ${seen})`);
      }
      await sleep(100);
    }
  }

  // Presses a node as assistive technology does: its default action on the node itself, with no
  // pointer anywhere.
  async press(node) {
    const {object} = await this.cdp.send('DOM.resolveNode', {backendNodeId: node.id});
    await this.cdp.send('Runtime.callFunctionOn', {objectId: object.objectId, functionDeclaration: 'function () { this.click(); }'});
  }

  // Presses `role` "name" until `done` holds (a tap rule waits some frames before it counts).
  async pressUntil(role, name, done, what) {
    const end = Date.now() + 15000;
    for (;;) {
      const node = await this.find(role, name);
      if (node) await this.press(node);
      for (let i = 0; i < 10; ++i) {
        if (await done()) return;
        await sleep(100);
      }
      if (Date.now() > end) throw new Error(`pressing ${role} "${name}" did not lead to ${what}`);
    }
  }

  has(role, name) { return async () => Boolean(await this.find(role, name)); }
}

async function openPage(browser, base, lang, viewport = {width: 390, height: 844, deviceScaleFactor: 2}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(viewport);
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  await page.goto(`${base}?lang=${lang}&seed=7&worker=0&trace=1`, {waitUntil: 'load'});
  const cdp = await page.createCDPSession();
  await waitUntil(cdp, '(window.Module?.vellaroFrame | 0) > 0', 60000);
  await cdp.send('Accessibility.enable');
  const read = (what, ...args) => evaluate(cdp, what, ...args);
  return {context, page, tree: new Tree(page, cdp), read, errors};
}

// axe-core over the page as it stands; every violation fails.
const axeReports = [];
async function axe(read, screen) {
  if (!(await read(() => Boolean(window.axe)))) await read(`${fs.readFileSync(AXE, 'utf8')}\n;Boolean(window.axe)`);
  const found = await read(async () => (await window.axe.run(document, {resultTypes: ['violations']})).violations.map(
    (v) => `${v.id} (${v.nodes.map((n) => n.target.join(' ')).join('; ')})`));
  axeReports.push(`${screen}: ${found.length ? found.join(', ') : 'no violation'}`);
  expect(found.length === 0, `axe on ${screen}: ${found.join(', ')}`);
}

// The band of a total (10 to 40), as the result screen picks it.
const band = (total) => (total <= 16 ? 1 : total <= 24 ? 2 : total <= 32 ? 3 : 4);

// The result's band name and paragraph must both be read from the tree.
async function readResult(tree, lang, test, total) {
  const content = toml(`tests_${lang}.toml`)[`test${test}`];
  const b = band(total) - 1;
  const texts = (await tree.nodes()).filter((n) => n.role === 'StaticText').map((n) => n.name).join(' ');
  const name = readable(content.bands[b].name);
  const paragraph = readable(content.bands[b].paragraph);
  expect(texts.includes(name), `the result's band "${name}" is not in the tree`);
  expect(texts.includes(paragraph.slice(0, 60)), `the result's paragraph is not in the tree`);
  return name;
}

// The weight of button `button` (1 to 4) of round r of test t.
const weight = (t, r, button) => ROUNDS[`test${t}`][String(r)][button - 1][1];

// --- the roads -----------------------------------------------------------------------------------

// A whole test through the accessibility tree alone; axe on every screen on the way.
async function treeRoad(browser, base, lang, test, button, out, log) {
  const {context, page, tree, read, errors} = await openPage(browser, base, lang);
  // The splash is over before a slow page has loaded: read where it is still there.
  if (await tree.find('img', 'Vellaro')) await axe(read, `${lang} splash`);
  const cont = words(ACCESS, 'continue', lang);
  await tree.waitFor('button', cont, 30000);
  await axe(read, `${lang} main menu`);
  // The options overlay, then closed again by its back key.
  await tree.press(await tree.waitFor('button', words(ACCESS, 'options', lang)));
  await tree.waitFor('button', words(UI, 'txt_share_app', lang));
  await axe(read, `${lang} options overlay`);
  await page.keyboard.press('Escape');
  await tree.waitFor('button', cont);
  // The exit dialog, opened by the back arrow and closed by it.
  await tree.pressUntil('button', words(ACCESS, 'back', lang), tree.has('button', words(UI, 'txt_exit', lang)), 'the exit dialog');
  await tree.waitFor('link', words(ACCESS, 'app_link1', lang));
  await axe(read, `${lang} exit dialog`);
  await tree.pressUntil('button', words(ACCESS, 'back', lang), tree.has('button', cont), 'the main menu');

  const selectTest = words(UI, 'txt_select_test', lang);
  await tree.pressUntil('button', cont, tree.has('heading', selectTest), 'the test selection');
  await axe(read, `${lang} test selection`);
  const title = words(UI, `txt_test_title${test}`, lang);
  const start = words(ACCESS, 'start_test', lang);
  await tree.pressUntil('button', words(UI, `txt_menu_test${test}`, lang), tree.has('button', start), 'the instructions');
  await tree.waitFor('heading', title);
  await axe(read, `${lang} instructions`);
  await tree.pressUntil('button', start, tree.has('StaticText', '1/10'), 'round 1');
  let total = 0;
  for (let r = 1; r <= 10; ++r) {
    await tree.waitFor('StaticText', `${r}/10`);
    const question = readable(toml(`tests_${lang}.toml`)[`test${test}`].questions[r - 1]);
    await tree.waitFor('StaticText', question);
    // The new round was announced politely: its title and its question.
    const said = await read(() => {
      const e = document.getElementById('a11y-news');
      return `${e.getAttribute('aria-live')}: ${e.textContent}`;
    });
    const headline = `${title}${/[.?!:]$/.test(title) ? '' : '.'} ${question}`;
    expect(said === `polite: ${headline}`, `round ${r} was announced as "${said}", not "${headline}"`);
    const pictures = (await tree.nodes()).filter((n) => n.role === 'button' && n.keys);
    expect(pictures.length === 4, `round ${r}: ${pictures.length} picture buttons, not 4`);
    if (r === 1) await axe(read, `${lang} round`);
    const next = r < 10 ? tree.has('StaticText', `${r + 1}/10`) : tree.has('button', words(ACCESS, 'other_test', lang));
    await tree.pressUntil('button', pictures[button - 1].name, next, `the round after ${r}`);
    total += weight(test, r, button);
  }
  const heard = await readResult(tree, lang, test, total);
  await axe(read, `${lang} result`);
  log(`${lang}: test ${test} through the tree, button ${button} every round: ${total} points, "${heard}"`);
  await tree.pressUntil('button', words(ACCESS, 'other_test', lang), tree.has('heading', selectTest), 'the test selection');
  expect(errors.length === 0, `console errors: ${errors.join(' | ')}`);
  await context.close();
}

// Tab until the focused control is named `name`; false when the screen has no such control.
async function tabTo(page, read, name) {
  for (let i = 0; i < 16; ++i) {
    const [focused, there] = await read((name) => [document.activeElement?.textContent || '',
      [...document.querySelectorAll('#a11y button, #a11y a')].some((e) => e.textContent === name)], name);
    if (focused === name) return true;
    if (!there) return false;
    await page.keyboard.press('Tab');
  }
  throw new Error(`Tab never reached "${name}"`);
}

// Does `act` until `done` holds, giving each try a second and a half to show.
async function until(act, done, what) {
  for (let i = 0; i < 20; ++i) {
    await act();
    for (let j = 0; j < 15; ++j) {
      if (await done()) return;
      await sleep(100);
    }
  }
  throw new Error(`never reached ${what}`);
}

// The focus ring shows where the control lies on the canvas.
async function ringOnControl(page, read, out, file) {
  const ring = await read(() => {
    const el = document.activeElement;
    const s = getComputedStyle(el);
    const r = el.getBoundingClientRect(), c = document.getElementById('canvas').getBoundingClientRect();
    return {outline: s.outlineStyle, width: parseFloat(s.outlineWidth), x: (r.left - c.left) / c.width * 600,
            y: (r.top - c.top) / c.height * 1080, w: r.width / c.width * 600, h: r.height / c.height * 1080};
  });
  expect(ring.outline !== 'none' && ring.width >= 2, `no focus ring (${ring.outline} ${ring.width}px)`);
  await page.screenshot({path: path.join(out, file)});
  return ring;
}

// A whole test by keyboard alone, Escape on the way; then Exit and the page's "Start again".
async function keyboardRoad(browser, base, lang, test, digit, out, log) {
  const {context, page, tree, read, errors} = await openPage(browser, base, lang);
  const cont = words(ACCESS, 'continue', lang);
  await tree.waitFor('button', cont, 30000);
  const tabEnter = (name, key = 'Enter') => async () => {
    if (await tabTo(page, read, name)) await page.keyboard.press(key);
  };
  const selectTest = words(UI, 'txt_select_test', lang);
  await until(tabEnter(cont), tree.has('heading', selectTest), 'the test selection by Enter');
  const testName = words(UI, `txt_menu_test${test}`, lang);
  const start = words(ACCESS, 'start_test', lang);
  await until(async () => {
    if (!(await tabTo(page, read, testName))) return;
    const ring = await ringOnControl(page, read, out, `keyboard_${lang}_focus_ring.png`);
    expect(Math.abs(ring.y + ring.h / 2 - (330 + 170 * (test - 1))) < 2, `the ring is not on test ${test}'s button (y ${ring.y})`);
    await page.keyboard.press('Enter');
  }, tree.has('button', start), 'the instructions by Enter');
  // Escape is the back key: the instructions go back to the test selection at once.
  await until(() => page.keyboard.press('Escape'), tree.has('heading', selectTest), 'the test selection by Escape');
  await until(tabEnter(testName, ' '), tree.has('button', start), 'the instructions by Space');
  await until(tabEnter(start), tree.has('StaticText', '1/10'), 'round 1 by Enter');
  let total = 0;
  const result = tree.has('button', words(ACCESS, 'other_test', lang));
  for (let r = 1; r <= 10; ++r) {
    await tree.waitFor('StaticText', `${r}/10`);
    await until(() => page.keyboard.press(String(digit)), r < 10 ? tree.has('StaticText', `${r + 1}/10`) : result,
                `the round after ${r} by key ${digit}`);
    total += weight(test, r, digit);
  }
  const heard = await readResult(tree, lang, test, total);
  log(`${lang}: test ${test} by keyboard, key ${digit} every round: ${total} points, "${heard}"`);
  // Back to the main menu, the exit dialog by Escape, and Exit by keyboard.
  await until(() => page.keyboard.press('Escape'), tree.has('heading', selectTest), 'the test selection by Escape');
  await until(() => page.keyboard.press('Escape'), tree.has('button', cont), 'the main menu by Escape');
  const exit = words(UI, 'txt_exit', lang);
  await until(() => page.keyboard.press('Escape'), tree.has('button', exit), 'the exit dialog by Escape');
  const ended = () => read(() => getComputedStyle(document.getElementById('ended')).display !== 'none');
  await until(tabEnter(exit), ended, 'the ended page by Enter on Exit');
  await page.keyboard.press('Tab');
  const focused = await read(() => document.activeElement?.id);
  expect(focused === 'again', `Tab on the ended page focuses "${focused}", not "Start again"`);
  await axe(read, `${lang} after Exit`);
  // The page's own words follow the browser's text size.
  const size = () => read(() => parseFloat(getComputedStyle(document.getElementById('again')).fontSize));
  const normal = await size();
  await tree.cdp.send('Page.setFontSizes', {fontSizes: {standard: 32}});
  const large = await size();
  log(`"Start again" at the browser's text size 16 px: ${normal} px; at 32 px: ${large} px`);
  expect(large >= 2 * normal - 0.5, `"Start again" does not follow the browser's text size (${normal} → ${large} px)`);
  expect(errors.length === 0, `console errors: ${errors.join(' | ')}`);
  await context.close();
}

// A two-finger pinch on a test button zooms the page and presses nothing; one finger still taps.
async function pinchRoad(browser, base, log) {
  const {context, page, tree, read, errors} = await openPage(browser, base, 'en',
                                                       {width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true});
  const selectTest = words(UI, 'txt_select_test', 'en');
  await tree.waitFor('button', words(ACCESS, 'continue', 'en'), 30000);
  await tree.pressUntil('button', words(ACCESS, 'continue', 'en'), tree.has('heading', selectTest), 'the test selection');
  await sleep(500);
  const at = await read(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return {x: r.left + r.width * 300 / 600, y: r.top + r.height * 500 / 1080};
  });
  const switches = async () => (await read(() => {
    try { return window.Module.FS.readFile('/trace.jsonl', {encoding: 'utf8'}); } catch { return ''; }
  })).split('\n').filter((l) => l.includes('"switch":"room_instrucciones"')).length;
  const before = await switches();
  // The first finger lands on the button, the second 30 ms later; they spread apart.
  const touch = (type, points) => tree.cdp.send('Input.dispatchTouchEvent', {type, touchPoints: points});
  const fingers = (d) => [{x: at.x - d, y: at.y, id: 1}, {x: at.x + 20 + d, y: at.y, id: 2}];
  await touch('touchStart', [fingers(0)[0]]);
  await sleep(30);
  await touch('touchStart', fingers(0));
  for (let d = 4; d <= 120; d += 4) {
    await sleep(16);
    await touch('touchMove', fingers(d));
  }
  await touch('touchEnd', []);
  await sleep(1500);
  const scale = await read(() => window.visualViewport.scale);
  const after = await switches();
  log(`a pinch on "${words(UI, 'txt_menu_test2', 'en')}": the page zoomed to ${scale.toFixed(2)}×, ${after - before} switches to the instructions`);
  expect(scale > 1.1, `the pinch did not zoom the page (scale ${scale})`);
  expect(after === before && (await tree.find('heading', selectTest)), 'the pinch pressed a test button');
  expect(errors.length === 0, `console errors: ${errors.join(' | ')}`);
  await context.close();

  // One finger alone is still the app's touch.
  const fresh = await openPage(browser, base, 'en', {width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true});
  await fresh.tree.waitFor('button', words(ACCESS, 'continue', 'en'), 30000);
  const tapAt = async (x, y) => {
    const r = await fresh.read(() => { const b = document.getElementById('canvas').getBoundingClientRect(); return [b.left, b.top, b.width, b.height]; });
    await fresh.page.touchscreen.tap(r[0] + r[2] * x / 600, r[1] + r[3] * y / 1080);
  };
  await until(() => tapAt(300, 700), fresh.tree.has('heading', selectTest), 'the test selection by a touch');
  await until(() => tapAt(300, 500), fresh.tree.has('heading', words(UI, 'txt_test_title2', 'en')), 'test 2 by a touch');
  await fresh.context.close();
}

// --- main ----------------------------------------------------------------------------------------

async function main() {
  const o = options(process.argv);
  fs.mkdirSync(o.out, {recursive: true});
  const log = (s) => console.log(`     ${s}`);
  const server = await serve(o.site);
  server.site = o.site;
  const base = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vellaro-a11y-'));
  const args = [`--user-data-dir=${profile}`, '--no-first-run', '--disable-background-networking',
                '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--force-renderer-accessibility'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: chromium(o.chromium), headless: true, args, pipe: true});
  let failed = false;
  const step = async (name, fn) => {
    const start = Date.now();
    try {
      await fn();
      console.log(`ok   ${name} (${Date.now() - start} ms)`);
    } catch (e) {
      failed = true;
      console.log(`FAIL ${name}: ${e.message}`);
    }
  };
  try {
    await step('a whole test through the accessibility tree, in English', () => treeRoad(browser, base, 'en', 1, 1, o.out, log));
    await step('a whole test through the accessibility tree, in French', () => treeRoad(browser, base, 'fr', 2, 4, o.out, log));
    await step('a whole test by keyboard, in Turkish', () => keyboardRoad(browser, base, 'tr', 3, 2, o.out, log));
    await step('a whole test by keyboard, in English', () => keyboardRoad(browser, base, 'en', 4, 3, o.out, log));
    await step('a pinch zooms the page and taps nothing', () => pinchRoad(browser, base, log));
  } finally {
    await browser.close();
    server.dropConnections?.();
    server.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
  for (const line of axeReports) log(`axe: ${line}`);
  if (failed) process.exit(1);
}

await main();
