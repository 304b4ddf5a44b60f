// SPDX-License-Identifier: GPL-3.0-or-later
// Links to a state: quadsum.html?k=424 and divergo.html?n=22 open the page
// with the value in its field and run the command. What the page then
// shows, error box included, is what it shows when the same text is typed
// into the field and the command's button is clicked.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { idle, openPage, siteInBrowser, typeInto } from './support.mjs';

const site = siteInBrowser('cs-CZ');

const HOSTILE = '"><img src=x onerror="window.pwned=1"><script>window.pwned=2</script>&amp;';
const COMMAND = { 'quadsum.html': { field: 'EditK', button: '#Button3' }, 'divergo.html': { field: 'EditN', button: '#Button2' } };

// The page, the address's query, and the text the field then holds (null:
// the link names no field of the page, nothing runs); `error` the message of
// the error box the command shows ('' for none).
const LINKS = [
  { page: 'quadsum.html', query: 'k=424', text: '424', error: '' },
  // Read leniently: the digits before the first other character.
  { page: 'quadsum.html', query: 'k=12abc', text: '12abc', error: '' },
  // A "+" in an address is a blank; a blank before the digits is skipped.
  { page: 'quadsum.html', query: 'k=+42', text: ' 42', error: '' },
  { page: 'quadsum.html', query: 'k=0', text: '0', error: 'Floating point division by zero.' },
  { page: 'quadsum.html', query: `k=${encodeURIComponent(HOSTILE)}`, text: HOSTILE, error: 'Floating point division by zero.' },
  { page: 'quadsum.html', query: 'n=22', text: null, error: '' },
  { page: 'divergo.html', query: 'n=22', text: '22', error: '' },
  { page: 'divergo.html', query: 'n=%2B1000000', text: '+1000000', error: '' },
  { page: 'divergo.html', query: 'n=%241F', text: '$1F', error: '' },
  // Read strictly: refused with the text in the message.
  { page: 'divergo.html', query: 'n=1e6', text: '1e6', error: "'1e6' is not a valid integer value." },
  { page: 'divergo.html', query: 'n=', text: '', error: "'' is not a valid integer value." },
  { page: 'divergo.html', query: 'n=-2147483648', text: '-2147483648', error: "'-2147483648' is not a valid integer value." },
  { page: 'divergo.html', query: `n=${encodeURIComponent(HOSTILE)}`, text: HOSTILE, error: `'${HOSTILE}' is not a valid integer value.` },
];

/** What the page shows once its command has ended: every field's text and
 *  the message of the error box, which is then closed. */
async function shown(page) {
  const state = await page.evaluate(() => ({
    boxOpen: document.getElementById('ErrorBox').open,
  }));
  let error = '';
  if (state.boxOpen) {
    error = await page.$eval('#ErrorText', (e) => e.textContent);
    await page.click('#ErrorOk');
    await page.waitForSelector('#ErrorBox:not([open])');
  }
  await idle(page);
  const fields = await page.evaluate(() => Object.fromEntries([...document.querySelectorAll('input')].map((e) => [e.id, e.value])));
  return { fields, error };
}

// Waits until the command has ended or shows its error box.
const settled = (page) => page.waitForFunction(
  () => document.getElementById('ErrorBox').open || !document.getElementById('Form1').hasAttribute('aria-busy'),
  { timeout: 60000, polling: 50 },
);

describe('a link to a state runs the command as typing the value does', () => {
  for (const { page: name, query, text, error } of LINKS) {
    test(`${name}?${decodeURIComponent(query)}`, async () => {
      const linked = await openPage(site.browser, site.server.url, `${name}?${query}`);
      await settled(linked);
      const byLink = await shown(linked);
      const { field, button } = COMMAND[name];
      if (text !== null) assert.equal(byLink.fields[field], text);
      assert.equal(byLink.error, error);
      // Only ever a field's value: nothing of it became part of the page.
      assert.deepEqual(await linked.evaluate(() => [document.querySelectorAll('img, script:not([src])').length, typeof window.pwned,
        document.getElementById('ErrorText').children.length]), [0, 'undefined', 0]);
      assert.deepEqual(await linked.errors(), []);
      await linked.close();

      const typed = await openPage(site.browser, site.server.url, name);
      if (text !== null) {
        await typeInto(typed, field, text);
        await typed.click(button);
        await settled(typed);
      }
      assert.deepEqual(byLink, await shown(typed));
      await typed.close();
    });
  }

  test('divergo.html?n=22 shows the first N whose two sums differ', async () => {
    const page = await openPage(site.browser, site.server.url, 'divergo.html?n=22');
    await idle(page);
    assert.deepEqual(await page.evaluate(() => ['EditZleva', 'EditZprava'].map((id) => document.getElementById(id).value)),
      ['3,69081325021727', '3,69081325021728']);
    await page.close();
  });
});
