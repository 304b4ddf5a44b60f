// SPDX-License-Identifier: GPL-3.0-or-later
// The site as a whole: every page passes axe-core, names its licences,
// stays within 1 MB compressed, takes the decimal separator from the
// browser's language, and can be installed and used offline.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { axeViolations, idle, launchBrowser, openPage, runCommands, siteInBrowser, siteRoot, startServer, typeInto, valuesOf } from './support.mjs';

const PAGES = ['index.html', 'eulerlim.html', 'quadsum.html', 'divergo.html'];
// The site's server and a Czech browser, for the tests of this file.
const site = siteInBrowser('cs-CZ');

// The list of programs has no core to wait for.
const open = (name, options) => openPage(site.browser, site.server.url, name, { ...options, ready: name !== 'index.html' });


describe('the site', () => {
  for (const width of [1100, 390]) {
    for (const name of PAGES) {
      test(`axe-core finds nothing on ${name} at ${width} px`, async () => {
        const page = await open(name, { width });
        assert.deepEqual(await axeViolations(page), []);
        // The results in place, for axe to see them too.
        await runCommands(page, name);
        assert.deepEqual(await axeViolations(page), []);
        await page.close();
      });
    }
  }

  test('axe-core finds nothing in an open error box', async () => {
    const page = await open('divergo.html');
    await typeInto(page, 'EditN', 'x');
    await page.click('#Button2');
    await page.waitForSelector('#ErrorBox[open]');
    assert.deepEqual(await axeViolations(page), []);
    await page.close();
  });

  for (const name of PAGES) {
    test(`${name} names its licences and links them and the source`, async () => {
      const page = await open(name);
      const footer = await page.$eval('footer.licence', (f) => ({
        text: f.textContent,
        links: [...f.querySelectorAll('a')].map((a) => a.getAttribute('href')),
      }));
      assert.match(footer.text, /GPL-3\.0-or-later/);
      assert.match(footer.text, /MPFR a GMP pod licencí LGPL-3\.0-or-later/);
      for (const href of footer.links) {
        assert.ok(!/^[a-z]+:|^\//.test(href), `${href} is relative`);
        const response = await fetch(new URL(href, site.server.url));
        assert.equal(response.status, 200, href);
      }
      await page.close();
    });
  }

  test('each page loads at most 1 MB, compressed', async () => {
    const sizes = {};
    for (const name of PAGES) {
      const local = await startServer();
      const page = await openPage(site.browser, local.url, name, { ready: name !== 'index.html' });
      // Until nothing more is asked for during half a second.
      for (let seen = -1; seen !== local.requested.length;) {
        seen = local.requested.length;
        await new Promise((ok) => setTimeout(ok, 500));
      }
      // The fonts included: the pages take them from the site, never from
      // the machine.
      const paths = new Set(local.requested);
      let total = 0;
      for (const path of paths) {
        const file = join(siteRoot, path.endsWith('/') ? `${path}index.html` : path);
        total += gzipSync(await readFile(file), { level: 9 }).length;
      }
      sizes[name] = total;
      await page.close();
      await local.close();
    }
    console.log('gzip bytes a page loads:', JSON.stringify(sizes));
    for (const [name, bytes] of Object.entries(sizes)) assert.ok(bytes <= 1024 * 1024, `${name}: ${bytes}`);
  });

  for (const [language, separator, left] of [['cs-CZ', ',', '14,3927267228648'], ['en-US', '.', '14.3927267228648'], ['de-DE', ',', '14,3927267228648'], ['en-GB', '.', '14.3927267228648']]) {
    test(`navigator.language ${language} gives "${separator}"`, async () => {
      const page = await openPage(site.browser, site.server.url, 'divergo.html', { language });
      assert.equal(await page.evaluate(() => document.documentElement.dataset.separator), separator);
      await page.click('#Button2');
      await idle(page);
      assert.equal((await valuesOf(page, ['EditZleva']))[0], left);
      await page.close();
    });
  }

  test('a browser started in en-US writes "."', async () => {
    const english = await launchBrowser('en-US');
    try {
      const page = await openPage(english, site.server.url, 'eulerlim.html');
      assert.equal(await page.evaluate(() => navigator.language), 'en-US');
      await page.waitForFunction(() => document.documentElement.dataset.tables === 'filled');
      assert.equal(await page.$eval('#StringGrid1 tbody tr td', (td) => td.textContent), '2.5937424601');
    } finally {
      await english.close();
    }
  });

  test('the manifest makes the site installable, the service worker keeps it offline', async () => {
    const manifest = JSON.parse(await readFile(join(siteRoot, 'manifest.webmanifest'), 'utf8'));
    assert.equal(manifest.display, 'standalone');
    assert.ok(manifest.icons.some((i) => i.type === 'image/png' && parseInt(i.sizes, 10) >= 192));
    for (const icon of manifest.icons) assert.equal((await fetch(new URL(icon.src, site.server.url))).status, 200, icon.src);

    // A browser of its own, as a first visit: no worker of the tests before.
    const browser = await launchBrowser('cs-CZ');
    const page = await openPage(browser, site.server.url, 'quadsum.html');
    await page.evaluate(() => navigator.serviceWorker.ready);
    // The first load happened before the worker controlled the page.
    await page.reload();
    await page.waitForFunction(() => document.documentElement.dataset.ready === 'true', { timeout: 60000 });
    // The server gone, as a network that is.
    site.server.offline = true;
    try {
      await page.reload();
      await page.waitForFunction(() => document.documentElement.dataset.ready === 'true', { timeout: 60000 });
      await page.click('#Button3');
      await idle(page);
      assert.equal(await page.$eval('#EditPi', (e) => e.value), '3.14159265358979324');
    } finally {
      site.server.offline = false;
      await browser.close();
    }
  });
});
