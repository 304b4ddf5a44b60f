// SPDX-License-Identifier: GPL-3.0-or-later
// What the browser tests, the screenshots and the benchmark share: a small
// static server over the built site, and one small page API over three
// engines, chosen by NL_ENGINE:
//   chromium  Debian's chromium, through puppeteer-core (CDP)
//   firefox   Debian's firefox-esr, through puppeteer-core (WebDriver BiDi)
//   webkit    WebKitGTK's MiniBrowser, through WebKitWebDriver (W3C
//             WebDriver over node's fetch), on an Xvfb display of its own
// The tests use only the page API below (goto, evaluate, $eval, click,
// hover, focus, keyboard, waitForFunction, waitForSelector, screenshot,
// setViewport, description, addScript, errors), so that every test runs
// unchanged in every engine.
import { spawn } from 'node:child_process';
import { createServer } from 'node:http';
import { createServer as createNetServer } from 'node:net';
import { after, before } from 'node:test';
import { closeSync, mkdirSync, openSync, rmSync } from 'node:fs';
import { mkdir, mkdtemp, readFile, stat, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { dirname, extname, join, normalize, resolve, sep } from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const axePath = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

export const repoRoot = resolve(fileURLToPath(new URL('../..', import.meta.url)));
export const siteRoot = resolve(process.env.NL_SITE_DIR || join(repoRoot, 'build-web', 'site'));
// The test build of the core (with setKernel), served under /test-core/
// beside the site; a client of the tests names it as its core module.
export const testCoreRoot = resolve(process.env.NL_TEST_CORE_DIR || join(repoRoot, 'build-web', 'test-core'));
export const TEST_CORE = '../test-core/nlcore-test.mjs';
// Where WebKitWebDriver and the browsers it starts write what they say.
export const WEBKIT_LOG = resolve(process.env.NL_WEBKIT_LOG || join(repoRoot, 'build-web', 'webkit.log'));
export const engine = process.env.NL_ENGINE || 'chromium';
export const ENGINES = ['chromium', 'firefox', 'webkit'];
if (!ENGINES.includes(engine)) throw new Error(`NL_ENGINE=${engine}: not one of ${ENGINES.join(', ')}`);

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.txt': 'text/plain; charset=utf-8',
  '.gz': 'application/gzip',
  '.woff2': 'font/woff2',
  '.ttf': 'font/ttf',
};

/**
 * Serves the site on 127.0.0.1 at a free port, and the test core
 * (build-web/test-core) under /test-core/; records every path served.
 * Setting `offline` makes the server drop every connection, as a network
 * that is gone does.
 */
export async function startServer(root = siteRoot) {
  const requested = [];
  const state = { offline: false };
  const server = createServer(async (request, response) => {
    if (state.offline) {
      request.socket.destroy();
      return;
    }
    try {
      let path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
      if (path.endsWith('/')) path += 'index.html';
      let base = root;
      let inside = path;
      if (path.startsWith('/test-core/')) {
        base = testCoreRoot;
        inside = path.slice('/test-core'.length);
      }
      const file = normalize(join(base, inside));
      if (file !== base && !file.startsWith(base + sep)) throw new Error('outside');
      if (!(await stat(file)).isFile()) throw new Error('not a file');
      const body = await readFile(file);
      response.writeHead(200, { 'Content-Type': TYPES[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
      response.end(body);
      requested.push(path);
    } catch {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('not found');
    }
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}/`,
    requested,
    get offline() { return state.offline; },
    set offline(value) {
      state.offline = value;
      if (value) server.closeAllConnections();
    },
    close: () => new Promise((ok) => { server.closeAllConnections(); server.close(ok); }),
  };
}

/**
 * Starts the site's server and a browser with the given language before the
 * tests of a file, and closes both after them. The returned object holds
 * `server` and `browser` once the tests run.
 */
export function siteInBrowser(lang) {
  const site = { server: null, browser: null };
  before(async () => {
    site.server = await startServer();
    site.browser = await launchBrowser(lang);
  });
  after(async () => {
    await site.browser?.close();
    await site.server?.close();
  });
  return site;
}

/**
 * The engine of NL_ENGINE in the given language (its navigator.language).
 * `browser.inLanguage(other)` gives a second browser of the same engine in
 * another language, started once and closed with this one. `screenshots`:
 * a browser for the pictures of the pages (WebKit then composes its layers
 * as it does on a desktop, see WebDriverBrowser.launch).
 */
export async function launchBrowser(lang = 'cs-CZ', { screenshots = false } = {}) {
  const browser = engine === 'webkit' ? await WebDriverBrowser.launch(lang, { screenshots }) : await PuppeteerBrowser.launch(lang);
  const others = new Map([[lang, browser]]);
  const close = browser.close.bind(browser);
  browser.inLanguage = async (other) => {
    if (!others.has(other)) others.set(other, await launchBrowser(other, { screenshots }));
    return others.get(other);
  };
  browser.close = async () => {
    for (const [l, b] of others) if (l !== lang) await b.close();
    await close();
  };
  return browser;
}

/**
 * Opens a page of the site and waits until the core is loaded. `language`
 * opens it in a browser started in that language.
 */
export async function openPage(browser, baseUrl, name, { width = 1100, height = 900, language, ready = true } = {}) {
  const owner = language ? await browser.inLanguage(language) : browser;
  const page = await owner.newPage();
  await page.setViewport({ width, height });
  await page.goto(new URL(name, baseUrl).href);
  if (ready) await page.waitForFunction(() => document.documentElement.dataset.ready === 'true', { timeout: 60000 });
  return page;
}

export const valueOf = (page, id) => page.$eval(`#${id}`, (e) => e.value);
export const valuesOf = (page, ids) => page.evaluate((list) => list.map((id) => document.getElementById(id).value), ids);

/** Waits until no command of the page is running. */
export async function idle(page, timeout = 120000) {
  await page.waitForFunction(() => !document.getElementById('Form1').hasAttribute('aria-busy'), { timeout, polling: 50 });
}

/**
 * Runs the commands of a page (quadsum "Výpočet"; divergo the order of
 * summation and, with `stagnation`, the stagnation run; eulerlim "Graf" once
 * its tables are filled), so that its fields show their results.
 */
export async function runCommands(page, name, { stagnation = false } = {}) {
  if (name === 'quadsum.html') {
    await page.click('#Button3');
    await idle(page);
  } else if (name === 'divergo.html') {
    await page.click('#Button2');
    await idle(page);
    if (stagnation) {
      await page.click('#Button1');
      await idle(page);
    }
  } else if (name === 'eulerlim.html') {
    await page.waitForFunction(() => document.documentElement.dataset.tables === 'filled');
    await page.click('#Button1');
    await page.waitForFunction(() => document.getElementById('Image1').dataset.drawn === 'true', { timeout: 60000 });
  }
}

/** Replaces the text of a field by typing, as a user would. */
export async function typeInto(page, id, text) {
  await page.focus(`#${id}`);
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyA');
  await page.keyboard.up('Control');
  await page.keyboard.press('Delete');
  if (text !== '') await page.keyboard.type(text);
}

/** What axe-core finds wrong on the page, one line for each rule broken. */
export async function axeViolations(page) {
  await page.addScript(axePath);
  const result = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
  return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

/**
 * The accessible description of an element as the DOM defines it
 * (aria-describedby, then aria-description, then the tooltip), for the
 * engines whose accessibility tree the test tools cannot read.
 */
function domDescription(selector) {
  const element = document.querySelector(selector);
  const squash = (text) => text.replace(/\s+/g, ' ').trim();
  const ids = element.getAttribute('aria-describedby');
  if (ids) return squash(ids.split(/\s+/).map((id) => document.getElementById(id)?.textContent ?? '').join(' '));
  if (element.hasAttribute('aria-description')) return squash(element.getAttribute('aria-description'));
  return squash(element.title ?? '');
}

/**
 * Clicks and waits until the page has gone: closed (a browser lets a
 * script close a tab it opened itself), or left for another page and loaded
 * it. Gives "closed" or the new address. Asking the page meanwhile may meet
 * the old document going away.
 */
async function clickToLeave(page, selector) {
  const before = await page.url();
  await page.click(selector);
  const end = Date.now() + 30000;
  for (;;) {
    if (await page.isClosed()) return 'closed';
    try {
      const now = await page.evaluate(() => (document.readyState === 'complete' ? location.href : ''));
      if (now && now !== before) return now;
    } catch { /* between the two documents, or closing */ }
    if (Date.now() > end) throw new Error(`${before} did not go`);
    await sleep(50);
  }
}

// ------------------------------------------------ chromium, firefox: puppeteer

class PuppeteerBrowser {
  static async launch(lang) {
    const env = { ...process.env, LANG: lang.replace('-', '_') + '.UTF-8', LANGUAGE: lang.replace('-', '_') };
    const browser = engine === 'firefox'
      ? await puppeteer.launch({
        browser: 'firefox',
        executablePath: process.env.FIREFOX || '/usr/bin/firefox-esr',
        headless: true,
        // Firefox's navigator.language is the first of its accepted languages.
        // The pages share one content process: the tests open one site at a
        // time, and a process per site and per tab cost processor time only.
        extraPrefsFirefox: {
          'intl.accept_languages': lang, 'intl.locale.requested': lang, 'fission.autostart': false, 'dom.ipc.processCount': 1,
        },
        env,
      })
      : await puppeteer.launch({
        executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
        headless: true,
        // Headless chromium takes navigator.language from --accept-lang.
        args: [`--lang=${lang}`, `--accept-lang=${lang}`, '--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage', '--no-first-run'],
        env,
      });
    return new PuppeteerBrowser(browser);
  }

  constructor(browser) { this.browser = browser; }
  async newPage() { return new PuppeteerPage(await this.browser.newPage()); }
  version() { return this.browser.version(); }
  close() { return this.browser.close(); }
}

class PuppeteerPage {
  constructor(page) {
    this.page = page;
    this.pageErrors = [];
    page.on('pageerror', (error) => this.pageErrors.push(String(error)));
    // Puppeteer's BiDi keyboard knows the space bar only as " ".
    const name = (key) => (key === 'Space' ? ' ' : key);
    this.keyboard = {
      down: (key) => page.keyboard.down(name(key)),
      up: (key) => page.keyboard.up(name(key)),
      press: (key) => page.keyboard.press(name(key)),
      type: (text) => page.keyboard.type(text),
    };
  }

  goto(url) { return this.page.goto(url, { waitUntil: 'load' }); }
  reload() { return this.page.reload({ waitUntil: 'load' }); }
  title() { return this.page.title(); }
  url() { return this.page.url(); }
  evaluate(fn, ...args) { return this.page.evaluate(fn, ...args); }
  $eval(selector, fn, ...args) { return this.page.$eval(selector, fn, ...args); }
  waitForFunction(fn, options = {}, ...args) { return this.page.waitForFunction(fn, { timeout: 30000, ...options }, ...args); }
  async waitForSelector(selector, options = {}) { await this.page.waitForSelector(selector, { timeout: 30000, ...options }); }
  click(selector, options) { return this.page.click(selector, options); }
  hover(selector) { return this.page.hover(selector); }
  focus(selector) { return this.page.focus(selector); }
  clickToLeave(selector) { return clickToLeave(this, selector); }
  async isClosed() { return this.page.isClosed(); }
  async description(selector) {
    if (engine !== 'chromium') return this.page.evaluate(domDescription, selector);
    const node = await this.page.accessibility.snapshot({ root: await this.page.$(selector), interestingOnly: false });
    return node?.description ?? '';
  }
  /** A table as the accessibility tree gives it to a screen reader: its
   *  role and the names of the cells of each row, headings first; null in
   *  the engines whose tree the test tools cannot read. */
  async accessibleTable(selector) {
    if (engine !== 'chromium') return null;
    const root = await this.page.accessibility.snapshot({ root: await this.page.$(selector), interestingOnly: false });
    if (!root) return { role: null, rows: [] };
    const below = (node, roles) => (node.children ?? []).flatMap((child) =>
      roles.includes(child.role) ? [child] : below(child, roles));
    const cellRoles = ['cell', 'gridcell', 'columnheader', 'rowheader'];
    return { role: root.role, rows: below(root, ['row']).map((row) => below(row, cellRoles).map((cell) => cell.name)) };
  }
  async addScript(path) { await this.page.addScriptTag({ path }); }
  async screenshot({ path, fullPage = false }) { await this.page.screenshot({ path, fullPage }); }
  setViewport(viewport) { return this.page.setViewport(viewport); }
  async errors() { return [...this.pageErrors]; }
  async close() { if (!this.page.isClosed()) await this.page.close(); }
}

// ------------------------------------------------ webkit: W3C WebDriver

const MINIBROWSER = process.env.MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';
// W3C WebDriver's codes of the keys the tests press.
const KEYS = {
  Enter: '\uE007', Tab: '\uE004', Escape: '\uE00C', Delete: '\uE017', Backspace: '\uE003',
  Shift: '\uE008', Control: '\uE009', Alt: '\uE00A', Meta: '\uE03D', Space: ' ', F10: '\uE03A',
  ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015',
  Home: '\uE011', End: '\uE010', PageUp: '\uE00E', PageDown: '\uE00F',
};
const keyCode = (key) => KEYS[key] ?? (/^Key[A-Z]$/.test(key) ? key.slice(3).toLowerCase() : key);

let xvfb = null;
/** One Xvfb display for every WebKit browser of this process; it does not
 *  reset between browsers (-noreset), so a browser started as the previous
 *  one leaves is never refused. */
async function display() {
  if (!xvfb) {
    xvfb = new Promise((ok, fail) => {
      const child = spawn('Xvfb', ['-displayfd', '1', '-screen', '0', '2200x4000x24', '-nolisten', 'tcp', '-noreset'], { stdio: ['ignore', 'pipe', 'ignore'] });
      let out = '';
      child.stdout.on('data', (chunk) => {
        out += chunk;
        if (out.includes('\n')) ok({ child, name: `:${out.trim()}` });
      });
      child.on('error', fail);
      child.on('exit', (code) => fail(new Error(`Xvfb ended (${code})`)));
    });
  }
  return (await xvfb).name;
}

let webkitBrowsers = 0;
/** Ends the display and the GTK style once the last WebKit browser is closed. */
async function webkitClosed() {
  webkitBrowsers -= 1;
  if (webkitBrowsers > 0) return;
  if (xvfb) (await xvfb).child.kill();
  xvfb = null;
  if (gtkConfigDir) rmSync(gtkConfigDir, { recursive: true, force: true });
  gtkConfigDir = null;
}

let gtkConfigDir = null;
/**
 * A GTK style that lets MiniBrowser's toolbar shrink to nothing, so that
 * its window can be as narrow as a phone (its own toolbar stops it at about
 * 450 px).
 */
async function gtkConfig() {
  if (!gtkConfigDir) {
    gtkConfigDir = await mkdtemp(join(tmpdir(), 'nl-webkit-'));
    await mkdir(join(gtkConfigDir, 'gtk-3.0'));
    await writeFile(join(gtkConfigDir, 'gtk-3.0', 'gtk.css'),
      '* { min-width: 0; min-height: 0; padding: 0; margin: 0; font-size: 1px; border-width: 0; }\n');
  }
  return gtkConfigDir;
}

async function freePort() {
  const server = createNetServer();
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  const { port } = server.address();
  await new Promise((ok) => server.close(ok));
  return port;
}

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

class WebDriverBrowser {
  static async launch(lang, { screenshots = false } = {}) {
    const port = await freePort();
    const locale = lang.replace('-', '_');
    // WebKitGTK takes navigator.language from the locale of its process.
    // Skia paints on the CPU: a virtual display has no GPU, and Skia's GPU
    // painting threads on Mesa's software rasterizer crash the page process
    // now and then (a segmentation fault in swrast_dri.so on the
    // SkiaGPUWorker thread while a page redraws fast, as in a stagnation run).
    // For the tests, the page does not compose its layers through OpenGL
    // either: on Mesa's software rasterizer that took nearly half of the
    // engine's processor time in them, and the pages are the same. The
    // screenshots keep compositing: without it, WebKitWebDriver's screenshot
    // command went unanswered once the window had been resized.
    const env = {
      ...process.env,
      DISPLAY: await display(),
      XDG_CONFIG_HOME: await gtkConfig(),
      LANG: `${locale}.UTF-8`,
      LANGUAGE: locale,
      WEBKIT_SKIA_ENABLE_CPU_RENDERING: '1',
      ...(screenshots ? {} : { WEBKIT_DISABLE_COMPOSITING_MODE: '1' }),
    };
    delete env.LC_ALL;
    webkitBrowsers += 1;
    // What the driver and the browser say (a crashed page process among it)
    // goes to one log beside the site, for test-web.sh to show.
    mkdirSync(dirname(WEBKIT_LOG), { recursive: true });
    const log = openSync(WEBKIT_LOG, 'a');
    const driver = spawn(process.env.WEBKIT_WEBDRIVER || 'WebKitWebDriver', [`--port=${port}`], { env, stdio: ['ignore', log, log] });
    closeSync(log);
    const base = `http://127.0.0.1:${port}`;
    for (let i = 0; ; i += 1) {
      try {
        if ((await fetch(`${base}/status`)).ok) break;
      } catch { /* not listening yet */ }
      if (i > 100) throw new Error('WebKitWebDriver did not start');
      await sleep(100);
    }
    const browser = new WebDriverBrowser(base, driver);
    const session = await browser.send('POST', '/session', {
      capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation'] } } },
    });
    browser.session = `/session/${session.sessionId}`;
    browser.capabilities = session.capabilities;
    await browser.command('POST', '/timeouts', { script: 600000, pageLoad: 120000, implicit: 0 });
    browser.home = await browser.command('GET', '/window');
    browser.current = browser.home;
    return browser;
  }

  constructor(base, driver) {
    this.base = base;
    this.driver = driver;
    this.queue = Promise.resolve();
  }

  async send(method, path, body) {
    const response = await fetch(this.base + path, {
      method,
      headers: { 'Content-Type': 'application/json; charset=utf-8' },
      body: body === undefined ? (method === 'POST' ? '{}' : undefined) : JSON.stringify(body),
    });
    const answer = await response.json();
    if (!response.ok || (answer.value && answer.value.error)) {
      const error = new Error(`WebDriver ${method} ${path}: ${answer.value?.error}: ${answer.value?.message}`);
      error.code = answer.value?.error;
      throw error;
    }
    return answer.value;
  }

  command(method, path, body) { return this.send(method, this.session + path, body); }

  /** Runs commands for one window at a time: the session has one current window. */
  inWindow(handle, work) {
    const run = this.queue.then(async () => {
      if (this.current !== handle) {
        await this.command('POST', '/window', { handle });
        this.current = handle;
      }
      return work();
    });
    this.queue = run.catch(() => {});
    return run;
  }

  async newPage() {
    // A window, not a tab: WebKitGTK draws a screenshot only of a view shown.
    const { handle } = await this.inWindow(this.home, () => this.command('POST', '/window/new', { type: 'window' }));
    return new WebDriverPage(this, handle);
  }

  async version() { return `WebKitGTK ${this.capabilities.browserVersion}`; }

  async close() {
    try {
      await this.command('DELETE', '');
    } catch { /* the browser may be gone already */ }
    this.driver.kill();
    await webkitClosed();
  }
}

/** Wraps a function and its arguments as an async script WebDriver runs. */
function asyncScript(fn, args) {
  return {
    script: `const done = arguments[arguments.length - 1];
      Promise.resolve().then(() => (${fn.toString()})(...arguments[0]))
        .then((value) => { let json; try { json = JSON.stringify(value); } catch { /* not data */ } done({ json }); },
              (error) => done({ error: String(error && error.stack || error) }));`,
    args: [args],
  };
}

class WebDriverPage {
  constructor(browser, handle) {
    this.browser = browser;
    this.handle = handle;
    this.held = [];
    const page = this;
    // Modifiers held down stay down around every key pressed meanwhile.
    this.keyboard = {
      down: async (key) => { page.held.push(keyCode(key)); },
      up: async (key) => { page.held = page.held.filter((k) => k !== keyCode(key)); },
      press: (key) => page.keys([keyCode(key)]),
      type: (text) => page.keys([...text]),
    };
  }

  run(method, path, body) { return this.browser.inWindow(this.handle, () => this.browser.command(method, path, body)); }

  async keys(codes) {
    const actions = [];
    for (const k of this.held) actions.push({ type: 'keyDown', value: k });
    for (const k of codes) actions.push({ type: 'keyDown', value: k }, { type: 'keyUp', value: k });
    for (const k of [...this.held].reverse()) actions.push({ type: 'keyUp', value: k });
    await this.run('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
    await this.run('DELETE', '/actions');
  }

  async goto(url) {
    await this.run('POST', '/url', { url });
    await this.collectErrors();
  }

  async reload() {
    await this.run('POST', '/refresh');
    await this.collectErrors();
  }

  // WebDriver has no event for a page's uncaught errors: the page gathers
  // them itself from its load on (an error before that stops the page from
  // becoming ready, which openPage sees).
  async collectErrors() {
    await this.evaluate(() => {
      window.nlTestErrors = [];
      window.addEventListener('error', (e) => window.nlTestErrors.push(String(e.error ?? e.message)));
      window.addEventListener('unhandledrejection', (e) => window.nlTestErrors.push(String(e.reason)));
    });
  }

  errors() { return this.evaluate(() => window.nlTestErrors ?? []); }
  title() { return this.run('GET', '/title'); }
  url() { return this.run('GET', '/url'); }

  async evaluate(fn, ...args) {
    const result = await this.run('POST', '/execute/async', asyncScript(fn, args));
    if (result.error) throw new Error(`in the page: ${result.error}`);
    return result.json === undefined || result.json === null ? undefined : JSON.parse(result.json);
  }

  $eval(selector, fn, ...args) {
    const wrapped = `(selector, ...args) => {
      const element = document.querySelector(selector);
      if (!element) throw new Error('no element ' + selector);
      return (${fn})(element, ...args);
    }`;
    return this.evaluate(wrapped, selector, ...args);
  }

  async waitForFunction(fn, { timeout = 30000, polling = 50 } = {}, ...args) {
    const end = Date.now() + timeout;
    for (;;) {
      const value = await this.evaluate(fn, ...args);
      if (value) return value;
      if (Date.now() > end) throw new Error(`waitForFunction timed out after ${timeout} ms: ${fn}`);
      await sleep(polling);
    }
  }

  waitForSelector(selector, { timeout = 30000 } = {}) {
    return this.waitForFunction((s) => document.querySelector(s) !== null, { timeout }, selector);
  }

  async element(selector) {
    // Scrolled into view first, as a pointer needs it.
    await this.$eval(selector, (e) => {
      const r = e.getBoundingClientRect();
      if (r.top < 0 || r.left < 0 || r.bottom > innerHeight || r.right > innerWidth) e.scrollIntoView({ block: 'center', inline: 'center' });
    });
    const found = await this.run('POST', '/element', { using: 'css selector', value: selector });
    return { [ELEMENT]: found[ELEMENT] };
  }

  async pointer(selector, buttons) {
    const origin = await this.element(selector);
    const actions = [{ type: 'pointerMove', duration: 0, origin, x: 0, y: 0 }];
    for (const button of buttons) actions.push({ type: 'pointerDown', button }, { type: 'pointerUp', button });
    await this.run('POST', '/actions', { actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions }] });
    await this.run('DELETE', '/actions');
  }

  async click(selector, { button = 'left' } = {}) {
    if (button !== 'left') return this.pointer(selector, [{ middle: 1, right: 2 }[button]]);
    const element = await this.element(selector);
    await this.run('POST', `/element/${element[ELEMENT]}/click`);
  }
  hover(selector) { return this.pointer(selector, []); }
  focus(selector) { return this.$eval(selector, (e) => e.focus()); }

  async clickToLeave(selector) {
    const gone = await clickToLeave(this, selector);
    if (gone === 'closed') this.closed = true;
    else await this.collectErrors();
    return gone;
  }

  async isClosed() {
    return this.closed || !(await this.browser.inWindow(this.browser.home, () => this.browser.command('GET', '/window/handles'))).includes(this.handle);
  }

  description(selector) { return this.evaluate(domDescription, selector); }
  accessibleTable() { return null; }

  async addScript(path) {
    const source = await readFile(path, 'utf8');
    await this.evaluate((text) => {
      const script = document.createElement('script');
      script.textContent = text;
      document.head.append(script);
    }, source);
  }

  /** The window sized so that the viewport is width x height CSS pixels. */
  async setViewport({ width, height }) {
    this.viewport = { width, height };
    let outer = { width, height };
    for (let i = 0; i < 3; i += 1) {
      await this.run('POST', '/window/rect', { x: 0, y: 0, ...outer });
      const inner = await this.evaluate(() => ({ width: innerWidth, height: innerHeight }));
      if (inner.width === width && inner.height === height) return;
      outer = { width: outer.width + width - inner.width, height: outer.height + height - inner.height };
    }
  }

  async screenshot({ path, fullPage = false }) {
    const viewport = this.viewport;
    if (fullPage && viewport) {
      const height = await this.evaluate(() => document.documentElement.scrollHeight);
      await this.setViewport({ width: viewport.width, height: Math.max(height, viewport.height) });
      await sleep(300);
    }
    const png = await this.run('GET', '/screenshot');
    await writeFile(path, Buffer.from(png, 'base64'));
    if (fullPage && viewport) await this.setViewport(viewport);
  }

  async close() {
    if (this.closed) return;
    this.closed = true;
    await this.run('DELETE', '/window');
    this.browser.current = null;
    await this.browser.inWindow(this.browser.home, async () => {});
  }
}
