// SPDX-License-Identifier: GPL-3.0-or-later
// The core client's own paths that the pages reach only when something is
// wrong: a failure thrown in the worker comes back as { error }, opens the
// error box, and holds every later command until the box is closed; a core
// that does not load says so, and its commands fail the same way.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { TEST_CORE, openPage, siteInBrowser } from './support.mjs';

const site = siteInBrowser('en-US');

// In the page: a client whose error box records each message and stays
// open until window.closeBox() is called.
async function clientPage(coreModule) {
  const page = await openPage(site.browser, site.server.url, 'quadsum.html');
  await page.evaluate(async (module) => {
    const { createCoreClient } = await import('./core-client.mjs');
    window.boxes = [];
    window.core = createCoreClient({
      separator: '.',
      coreModule: module,
      busy: null,
      ready: null,
      errorBox: (message) => new Promise((resolve) => {
        window.boxes.push(message);
        window.closeBox = resolve;
      }),
    });
    window.loaded = await window.core.ready;
  }, coreModule);
  return page;
}

describe('the core client', () => {
  test('a thrown failure opens the box; the next command waits until it is closed', async () => {
    const page = await clientPage(TEST_CORE);
    const failure = await page.evaluate(() => window.core.call('noSuchFunction'));
    assert.deepEqual(failure, { error: 'Unknown function noSuchFunction' });
    const held = await page.evaluate(async () => {
      window.done = null;
      window.core.quadsum('10').then((r) => { window.done = r; });
      await new Promise((ok) => setTimeout(ok, 300));
      return window.done;
    });
    assert.equal(held, null, 'the command ran while the box was open');
    await page.evaluate(() => window.closeBox());
    await page.waitForFunction(() => window.done !== null);
    const after = await page.evaluate(() => [window.done.error, window.done.records.at(-1).field, window.boxes]);
    assert.deepEqual(after, ['', 'EditPi', ['Unknown function noSuchFunction']]);
    // A separator the core refuses is a thrown failure too.
    const refused = await page.evaluate(async (coreModule) => {
      const { createCoreClient } = await import('./core-client.mjs');
      const odd = createCoreClient({ separator: ';', coreModule, busy: null, ready: null, errorBox: null });
      return odd.divergoOrder('22');
    }, TEST_CORE);
    assert.match(refused.error, /separator/);
    await page.close();
  });

  test('a core that does not load: the box says so, and commands fail', async () => {
    const page = await clientPage('./core/no-such-core.mjs');
    assert.equal(await page.evaluate(() => window.loaded.loaded), false);
    assert.equal(await page.evaluate(() => window.boxes.length), 1);
    await page.evaluate(() => window.closeBox());
    const failure = await page.evaluate(() => window.core.quadsum('10'));
    assert.deepEqual(failure, { error: 'The core is not loaded' });
    await page.close();
  });
});
