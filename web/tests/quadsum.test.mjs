// SPDX-License-Identifier: GPL-3.0-or-later
// quadsum in the browser: the worked examples, the error box, keyboard use.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { idle, openPage, siteInBrowser, typeInto, valuesOf } from './support.mjs';
import { QUADSUM, UNSET } from './expected.mjs';

const FIELDS = ['Edit1', 'EditS1', 'Edit2', 'EditS2', 'Edit3', 'EditS3', 'Edit4', 'EditS4', 'EditPi'];
// The site's server and a Czech browser, for the tests of this file.
const site = siteInBrowser('cs-CZ');

async function errorBox(page) {
  await page.waitForSelector('#ErrorBox[open]', { timeout: 60000 });
  return page.evaluate(() => ({
    title: document.getElementById('ErrorTitle').textContent,
    message: document.getElementById('ErrorText').textContent,
  }));
}

describe('quadsum', () => {
  test('opens as the window does', async () => {
    const page = await openPage(site.browser, site.server.url, 'quadsum.html');
    assert.equal(await page.title(), 'Součty řad');
    assert.deepEqual(await valuesOf(page, ['EditK', ...FIELDS]), ['10', ...FIELDS.map(() => UNSET)]);
    const texts = await page.evaluate(() => [
      document.getElementById('Label1').textContent,
      document.getElementById('Button3').textContent,
      document.getElementById('Button1').textContent,
      document.getElementById('Label41').textContent,
      document.querySelector('label[for="EditK"]').id,
      document.querySelectorAll('math').length,
    ]);
    assert.deepEqual(texts, ['k=', 'Výpočet', 'Konec', 'π =', 'Label1', 8]);
    await page.close();
  });

  test('the worked examples, run after run in one page', async () => {
    const page = await openPage(site.browser, site.server.url, 'quadsum.html');
    // Every field starts at "???"; a failing run leaves the fields it did not
    // reach with the text of the last run that reached them.
    let shown = FIELDS.map(() => UNSET);
    for (const { k, texts, error } of QUADSUM) {
      await typeInto(page, 'EditK', k);
      await page.click('#Button3');
      if (error) {
        const box = await errorBox(page);
        assert.deepEqual(box, { title: 'quadsum', message: error }, `k = ${k}`);
        await page.click('#ErrorOk');
        await page.waitForSelector('#ErrorBox:not([open])');
      }
      await idle(page);
      shown = texts.map((text, i) => (text === null ? shown[i] : text));
      assert.deepEqual(await valuesOf(page, FIELDS), shown, `k = ${k}`);
    }
    assert.deepEqual(await page.errors(), []);
    await page.close();
  });

  test('k = 0 at the start leaves "???" where the run did not reach', async () => {
    const page = await openPage(site.browser, site.server.url, 'quadsum.html');
    await typeInto(page, 'EditK', '0');
    await page.click('#Button3');
    await errorBox(page);
    await page.keyboard.press('Enter');
    await page.waitForSelector('#ErrorBox:not([open])');
    const values = await valuesOf(page, FIELDS);
    assert.deepEqual(values.slice(5), [UNSET, UNSET, UNSET, UNSET]);
    // The focus is back where it was when the command was given.
    assert.equal(await page.evaluate(() => document.activeElement.id), 'Button3');
    await page.close();
  });

  test('keyboard only: Enter in k runs the command, Tab reaches every control', async () => {
    const page = await openPage(site.browser, site.server.url, 'quadsum.html');
    await typeInto(page, 'EditK', '100');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.getElementById('EditPi').value !== '???');
    await idle(page);
    assert.equal(await page.$eval('#Edit4', (e) => e.value), '0.78539816339744831');
    // The live region tells a screen reader that the run has ended.
    await page.waitForFunction(() => document.getElementById('Status').textContent.startsWith('Hotovo'));
    // Enter in a result field runs the command too.
    await typeInto(page, 'EditK', '1');
    await page.focus('#EditS2');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.getElementById('EditS2').value === '3.46410161513775459');
    // Tab from k reaches the buttons and every field, each followed by the
    // button of its exact value; Space presses a button.
    await page.focus('#EditK');
    const order = [];
    for (let i = 0; i < 21; i += 1) {
      await page.keyboard.press('Tab');
      order.push(await page.evaluate(() => document.activeElement.id));
    }
    for (const id of ['Button3', 'Button1', ...FIELDS]) assert.ok(order.includes(id), `${id} in ${order}`);
    for (const id of FIELDS) assert.equal(order[order.indexOf(id) + 1], `${id}Exact`, `${order}`);
    await typeInto(page, 'EditK', '10');
    await page.focus('#Button3');
    await page.keyboard.press('Space');
    await page.waitForFunction(() => document.getElementById('EditS4').value === '3.14159265358979170');
    await page.close();
  });

  test('"Konec" ends the program: the tab closes, or the page leaves for the list of programs', async () => {
    const page = await openPage(site.browser, site.server.url, 'quadsum.html');
    // Where the browser lets the page close its tab (firefox does for a tab
    // with nothing to go back to, as the test tools open theirs), it closes.
    const gone = await page.clickToLeave('#Button1');
    assert.match(gone, /^closed$|\/index\.html$/);
    await page.close();
  });

  test('commands given during a run are all carried out, in order', async () => {
    const page = await openPage(site.browser, site.server.url, 'quadsum.html');
    await typeInto(page, 'EditK', '1');
    await page.click('#Button3');
    await typeInto(page, 'EditK', '10');
    await page.click('#Button3');
    await idle(page);
    assert.equal(await page.$eval('#EditS4', (e) => e.value), '3.14159265358979170');
    await page.close();
  });
});
