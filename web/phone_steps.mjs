// The browser test's steps for the page as a phone app: a touch that never sticks, installable,
// offline after one visit, a new build taken on the next start, the page's words, the download,
// the first frame against the floor page, and Lighthouse. Used by browser_test.mjs; the page's
// reads (`evaluate`, `waitUntil`) by a11y_test.mjs too.
import fs from 'node:fs';
import path from 'node:path';

import lighthouse from 'lighthouse';

import {makeServiceWorker} from './make_sw.mjs';
import {serve} from './serve.mjs';

const GUI = {w: 600, h: 1080};
export const SIZES = [{width: 390, height: 844, deviceScaleFactor: 3}, {width: 360, height: 640, deviceScaleFactor: 2}];

export function expect(cond, what) {
  if (!cond) throw new Error(what);
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The page is read and waited on through CDP's Runtime.evaluate without userGesture: puppeteer's
// own evaluate counts as a user gesture, which would hide what the page does without one.
// `what` is an expression, or a function called in the page with `args` (sent as JSON).
export async function evaluate(cdp, what, ...args) {
  const expression = typeof what === 'function' ? `(${what})(...${JSON.stringify(args)})` : what;
  const r = await cdp.send('Runtime.evaluate', {expression, returnByValue: true, awaitPromise: true});
  if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.exception?.description || r.exceptionDetails.text}`);
  return r.result.value;
}

// Waits until `what` (as for evaluate) holds; a read that fails (a navigation on its way) is tried
// again on the next document.
export async function waitUntil(cdp, what, timeout = 30000) {
  const end = Date.now() + timeout;
  for (;;) {
    try {
      if (await evaluate(cdp, what)) return;
    } catch {
      // a navigation is on its way: the next try reads the new document
    }
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(100);
  }
}

// A touch point in CSS pixels for (x, y) in GUI units, on the app's page (browser_test.mjs's App).
export async function touchPoint(app, x, y) {
  const b = await app.canvasBox();
  return {x: b.x + (x * b.width) / GUI.w, y: b.y + (y * b.height) / GUI.h};
}

// The offline worker is in charge of the page (after its first visit).
export async function waitForWorker(app) {
  await app.js(`(async () => {
    const reg = await navigator.serviceWorker.ready;
    while (!reg.active || reg.active.state !== 'activated') await new Promise((r) => setTimeout(r, 100));
    return true;
  })()`);
}

// DevTools' installability errors for the page (none is installable).
export async function installabilityErrors(page) {
  const cdp = await page.createCDPSession();
  const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
  await cdp.detach();
  return installabilityErrors.map((e) => e.errorId + (e.errorArguments?.length ? ` ${JSON.stringify(e.errorArguments)}` : ''));
}

// A copy of the site as a changed build: another page and a worker made again for it.
export async function changedBuild(site, dir) {
  fs.rmSync(dir, {recursive: true, force: true});
  fs.cpSync(site, dir, {recursive: true});
  for (const f of fs.readdirSync(dir)) if (/\.(br|gz)$/.test(f)) fs.rmSync(path.join(dir, f));
  const index = path.join(dir, 'index.html');
  fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<head>', '<head>\n<meta name="vellaro-build" content="2">'));
  for (const f of fs.readdirSync(dir)) if (/^(sw|workbox-.*)\.js$/.test(f)) fs.rmSync(path.join(dir, f));
  await makeServiceWorker(dir);
}

export function buildMark(app) {
  return app.js(`document.querySelector('meta[name="vellaro-build"]')?.content || '1'`);
}

// The floor: a bare page drawing one full-screen texture (web/floor), in a folder of its own.
export async function floorServer(root, out) {
  const dir = path.join(out, 'floor');
  fs.mkdirSync(dir, {recursive: true});
  fs.copyFileSync(path.join(root, 'web/floor/index.html'), path.join(dir, 'index.html'));
  fs.copyFileSync(path.join(root, 'assets/pictures/screens/fondo_room_portada.png'), path.join(dir, 'background.png'));
  return serve(dir);
}

// Milliseconds from the navigation's start to the first frame, on a fresh context with nothing
// cached, the median of `runs`; and the bytes the server sent for the app's load (one run).
export async function firstFrame(browser, url, ready, runs = 3) {
  const times = [];
  for (let i = 0; i < runs; ++i) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true});
    await page.goto(url, {waitUntil: 'load'});
    await page.waitForFunction(ready, {timeout: 60000});
    times.push(await page.evaluate(ready));
    await context.close();
  }
  times.sort((a, b) => a - b);
  return times[Math.floor(times.length / 2)];
}

// Milliseconds from the navigation's start to the first frame with the offline worker in charge
// (after one visit in the same context), the median of `runs` reloads.
export async function firstFrameWithWorker(browser, url, runs = 3) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true});
  await page.goto(url, {waitUntil: 'load'});
  const cdp = await page.createCDPSession();
  const ask = (expression) => evaluate(cdp, expression);
  await ask(`navigator.serviceWorker.ready.then(() => true)`);
  const times = [];
  for (let i = 0; i < runs; ++i) {
    await page.reload({waitUntil: 'load'});
    for (let t = 0; t < 600 && !(await ask('!!navigator.serviceWorker.controller && !!window.Module?.vellaroFirstFrameMs').catch(() => false)); ++t) await sleep(100);
    times.push(await ask('window.Module.vellaroFirstFrameMs'));
  }
  await context.close();
  times.sort((a, b) => a - b);
  return times[Math.floor(times.length / 2)];
}

// Lighthouse's mobile audit (its own defaults: a mid-range phone on a throttled network,
// simulated) in a Chromium of its own. Returns the four scores and a few figures.
export async function runLighthouse(puppeteer, executablePath, profile, url) {
  const args = [`--user-data-dir=${profile}`, '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--remote-debugging-port=0'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath, headless: true, args});
  try {
    const port = Number(new URL(browser.wsEndpoint()).port);
    const result = await lighthouse(url, {port, output: 'json', logLevel: 'error',
      onlyCategories: ['performance', 'accessibility', 'best-practices', 'seo']});
    const lhr = result.lhr;
    const scores = Object.fromEntries(Object.entries(lhr.categories).map(([k, c]) => [k, c.score]));
    const figure = (id) => lhr.audits[id]?.displayValue || '';
    const failing = [];
    for (const [k, c] of Object.entries(lhr.categories)) {
      if (k === 'performance') continue;
      for (const ref of c.auditRefs) {
        const a = lhr.audits[ref.id];
        if (ref.weight > 0 && a.score !== null && a.score < 1) failing.push(`${k}: ${ref.id} (${a.title})`);
      }
    }
    // A run Lighthouse could not score names why (its performance score is then null).
    const error = lhr.runtimeError?.message || lhr.audits['largest-contentful-paint']?.errorMessage || '';
    return {scores, failing, error, figures: {fcp: figure('first-contentful-paint'), lcp: figure('largest-contentful-paint'),
      tbt: figure('total-blocking-time'), si: figure('speed-index')}};
  } finally {
    await browser.close();
  }
}

// Prints docs/PERFORMANCE.md's browser section (`text`, starting with its heading) and, only when
// VELLARO_WRITE_PERFORMANCE=1, puts it in place of the one there (up to the next "## " heading):
// a test run leaves the checkout as it was. Returns what was done, for the log.
export function writePerformance(file, text) {
  console.log(text);
  if (process.env.VELLARO_WRITE_PERFORMANCE !== '1')
    return `${path.basename(file)}: browser section printed above, not written (VELLARO_WRITE_PERFORMANCE=1 writes it)`;
  const doc = fs.readFileSync(file, 'utf8');
  const start = doc.search(/^## The browser build$/m);
  expect(start >= 0, `${file} has no browser section`);
  const next = doc.slice(start + 1).search(/^## /m);
  const rest = next >= 0 ? `\n${doc.slice(start + 1 + next)}` : '';
  fs.writeFileSync(file, doc.slice(0, start) + text.replace(/\n*$/, '\n') + rest);
  return `${path.basename(file)}: browser section written`;
}
