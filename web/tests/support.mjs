// SPDX-License-Identifier: GPL-3.0-or-later
// What the browser tests, the screenshots and the benchmark share: a small
// static server over the built site and Debian's chromium driven by
// puppeteer-core.
import { createServer } from 'node:http';
import { after, before } from 'node:test';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

export const repoRoot = resolve(fileURLToPath(new URL('../..', import.meta.url)));
export const siteRoot = resolve(process.env.NL_SITE_DIR || join(repoRoot, 'build-web', 'site'));
// The test build of the core (with setKernel), served under /test-core/
// beside the site; a client of the tests names it as its core module.
export const testCoreRoot = resolve(process.env.NL_TEST_CORE_DIR || join(repoRoot, 'build-web', 'test-core'));
export const TEST_CORE = '../test-core/nlcore-test.mjs';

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

/** Serves the site on 127.0.0.1 at a free port; records every path served. */
export async function startServer(root = siteRoot) {
  const requested = [];
  const server = createServer(async (request, response) => {
    try {
      let path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
      if (path.endsWith('/')) path += 'index.html';
      const base = path.startsWith('/test-core/') ? testCoreRoot : root;
      const file = normalize(join(base, path.startsWith('/test-core/') ? path.slice('/test-core'.length) : path));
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
    close: () => new Promise((ok) => server.close(ok)),
  };
}

/** Headless Debian chromium in the given language (its navigator.language). */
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

export async function launchBrowser(lang = 'cs-CZ') {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    // Headless chromium takes navigator.language from --accept-lang.
    args: [`--lang=${lang}`, `--accept-lang=${lang}`, '--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage', '--no-first-run'],
    env: { ...process.env, LANG: lang.replace('-', '_') + '.UTF-8', LANGUAGE: lang.replace('-', '_') },
  });
}

/** Opens a page of the site and waits until the core is loaded. */
export async function openPage(browser, baseUrl, name, { width = 1100, height = 900, language } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width, height });
  if (language) {
    // navigator.language of the page and of its worker.
    await page.evaluateOnNewDocument((lang) => {
      Object.defineProperty(Navigator.prototype, 'language', { get: () => lang, configurable: true });
    }, language);
  }
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  page.errors = errors;
  await page.goto(new URL(name, baseUrl).href, { waitUntil: 'load' });
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true', { timeout: 60000 });
  return page;
}

export const valueOf = (page, id) => page.$eval(`#${id}`, (e) => e.value);
export const valuesOf = (page, ids) => page.evaluate((list) => list.map((id) => document.getElementById(id).value), ids);

/** Waits until no command of the page is running. */
export async function idle(page, timeout = 120000) {
  await page.waitForFunction(() => !document.getElementById('Form1').hasAttribute('aria-busy'), { timeout, polling: 50 });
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
