// SPDX-License-Identifier: GPL-3.0-or-later
// divergo in the browser: the order of summation with its error box, the
// stagnation run with its reports, and commands given during a run.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { idle, openPage, siteInBrowser, typeInto, valuesOf } from './support.mjs';
import { ORDER, REFUSED_N, STAGNATION, withSeparator } from './expected.mjs';

// The site's server and a Czech browser, for the tests of this file.
const site = siteInBrowser('cs-CZ');

/** Starts recording the reports of the stagnation runs in the page. */
async function recordReports(page) {
  await page.evaluate(() => {
    window.reports = [];
    document.addEventListener('stagnationreport', (e) => window.reports.push(e.detail));
  });
}

const reportsOf = (page) => page.evaluate(() => window.reports);
const endsOf = async (page) => (await reportsOf(page)).filter((r) => r.done).length;

describe('divergo', () => {
  test('opens as the window does', async () => {
    const page = await openPage(site.browser, site.server.url, 'divergo.html');
    assert.equal(await page.title(), 'Harmonická řada');
    assert.deepEqual(await valuesOf(page, ['EditN', 'EditZleva', 'EditZprava', 'EditSecteno', 'EditSoucet']),
      ['1000000', 'EditZleva', 'EditZprava', '', '']);
    const texts = await page.evaluate(() => ['Button1', 'Button2', 'Label4', 'Label4b', 'Label1', 'Label1b', 'Label5', 'Label2', 'Label3']
      .map((id) => document.getElementById(id).textContent));
    assert.deepEqual(texts, ['Je harm. řada konvergentní?', 'Je sčítání komutativní?', 'Sečti', 'členů', 'Sečteno', 'členů', 'Součet', '------->', '<-------']);
    await page.close();
  });

  test('the order of summation, under "," (cs-CZ)', async () => {
    const page = await openPage(site.browser, site.server.url, 'divergo.html');
    assert.equal(await page.evaluate(() => navigator.language), 'cs-CZ');
    for (const [n, left, right] of ORDER) {
      await typeInto(page, 'EditN', n);
      await page.click('#Button2');
      await idle(page);
      assert.deepEqual(await valuesOf(page, ['EditZleva', 'EditZprava']),
        [withSeparator(left, ','), withSeparator(right, ',')], `N = "${n}"`);
    }
    assert.deepEqual(await page.errors(), []);
    await page.close();
  });

  test('a refused N shows the error box and keeps both sums', async () => {
    const page = await openPage(site.browser, site.server.url, 'divergo.html');
    await typeInto(page, 'EditN', '10');
    await page.keyboard.press('Enter');
    await idle(page);
    const kept = await valuesOf(page, ['EditZleva', 'EditZprava']);
    assert.deepEqual(kept, ['2,92896825396825', '2,92896825396825']);
    for (const n of REFUSED_N) {
      await typeInto(page, 'EditN', n);
      await page.keyboard.press('Enter');
      await page.waitForSelector('#ErrorBox[open]');
      const box = await page.evaluate(() => [
        document.getElementById('ErrorTitle').textContent,
        document.getElementById('ErrorText').textContent,
        document.activeElement.id,
      ]);
      assert.deepEqual(box, ['divergo', `'${n}' is not a valid integer value.`, 'ErrorOk'], `N = "${n}"`);
      // Keyboard only: Enter on OK closes the box, the focus goes back to N.
      await page.keyboard.press('Enter');
      await page.waitForSelector('#ErrorBox:not([open])');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'EditN');
      await idle(page);
      assert.deepEqual(await valuesOf(page, ['EditZleva', 'EditZprava']), kept, `N = "${n}"`);
    }
    await page.close();
  });

  test('the stagnation run reports every 10000 terms and stops at 2^21', async () => {
    const page = await openPage(site.browser, site.server.url, 'divergo.html');
    await recordReports(page);
    await page.click('#Button1');
    assert.equal(await page.$eval('#Form1', (e) => e.getAttribute('aria-busy')), 'true');
    await idle(page);
    const reports = await reportsOf(page);
    const shown = reports.map((r) => [r.secteno, r.soucet]);
    assert.equal(reports.length, STAGNATION.reports + 1);
    assert.ok(reports.slice(0, -1).every((r, i) => !r.done && r.secteno === String((i + 1) * 10000)));
    assert.ok(reports.at(-1).done);
    assert.deepEqual(shown[0], STAGNATION.first);
    assert.deepEqual(shown[1], STAGNATION.second);
    assert.deepEqual(shown[99], STAGNATION.million);
    assert.deepEqual(shown[STAGNATION.reports - 1], STAGNATION.last);
    assert.deepEqual(shown.at(-1), STAGNATION.end);
    // FormatFixed writes "." whatever the language.
    assert.deepEqual(await valuesOf(page, ['EditSecteno', 'EditSoucet']), STAGNATION.end);
    await page.close();
  });

  test('a second run started during a run runs inside it; both end alike', async () => {
    const page = await openPage(site.browser, site.server.url, 'divergo.html');
    await recordReports(page);
    await page.click('#Button1');
    await page.waitForFunction(() => window.reports.length >= 3);
    await page.click('#Button1');
    await page.waitForFunction(() => window.reports.filter((r) => r.done).length === 2, { timeout: 120000 });
    await idle(page);
    const reports = await reportsOf(page);
    // The inner run counts from the start again, ends, and then the outer
    // run goes on from where it stood.
    const innerStart = reports.findIndex((r) => r.depth === 1);
    assert.ok(innerStart >= 3);
    assert.equal(reports[innerStart].secteno, '10000');
    const innerEnd = reports.findIndex((r) => r.done);
    assert.equal(reports[innerEnd].depth, 1);
    assert.equal(reports[innerEnd + 1].depth, 0);
    assert.equal(Number(reports[innerEnd + 1].secteno), Number(reports[innerStart - 1].secteno) + 10000);
    assert.deepEqual(await valuesOf(page, ['EditSecteno', 'EditSoucet']), STAGNATION.end);
    assert.equal(await endsOf(page), 2);
    await page.close();
  });

  test('a refused N during a run: the run waits for the box to close', async () => {
    const page = await openPage(site.browser, site.server.url, 'divergo.html');
    await recordReports(page);
    await typeInto(page, 'EditN', '1e6');
    await page.click('#Button1');
    await page.waitForFunction(() => window.reports.length >= 2);
    await page.click('#Button2');
    await page.waitForSelector('#ErrorBox[open]');
    const seen = (await reportsOf(page)).length;
    await new Promise((ok) => setTimeout(ok, 500));
    assert.ok((await reportsOf(page)).length <= seen + 1, 'the run went on while the box was open');
    await page.click('#ErrorOk');
    await idle(page);
    assert.deepEqual(await valuesOf(page, ['EditSecteno', 'EditSoucet']), STAGNATION.end);
    assert.deepEqual(await valuesOf(page, ['EditZleva', 'EditZprava']), ['EditZleva', 'EditZprava']);
    await page.close();
  });

  test('the order of summation during a run is carried out inside it', async () => {
    const page = await openPage(site.browser, site.server.url, 'divergo.html');
    await recordReports(page);
    await typeInto(page, 'EditN', '22');
    await page.click('#Button1');
    await page.waitForFunction(() => window.reports.length >= 2);
    await page.click('#Button2');
    await page.waitForFunction(() => document.getElementById('EditZprava').value !== 'EditZprava');
    assert.ok(!(await reportsOf(page)).some((r) => r.done), 'the sums waited for the end of the run');
    assert.deepEqual(await valuesOf(page, ['EditZleva', 'EditZprava']), ['3,69081325021727', '3,69081325021728']);
    await idle(page);
    assert.deepEqual(await valuesOf(page, ['EditSecteno', 'EditSoucet']), STAGNATION.end);
    await page.close();
  });
});
