// SPDX-License-Identifier: GPL-3.0-or-later
// eulerlim in the browser: both tables as the window fills them, under both
// separators, and "Graf" putting the core's bitmap into the canvas.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { idle, openPage, siteInBrowser } from './support.mjs';
import { TABLE1, TABLE1_ROWS, TABLE2, TABLE2_ROWS, withSeparator } from './expected.mjs';

// The site's server and a Czech browser, for the tests of this file.
const site = siteInBrowser('cs-CZ');

async function tables(page) {
  await page.waitForFunction(() => document.documentElement.dataset.tables === 'filled');
  return page.evaluate(() => ['StringGrid1', 'StringGrid2'].map((id) => {
    const table = document.getElementById(id);
    return {
      header: [...table.tHead.rows[0].cells].map((c) => [c.tagName, c.textContent]),
      rows: [...table.tBodies[0].rows].map((r) => [r.cells[0].tagName, r.cells[0].textContent, r.cells[1].textContent]),
    };
  }));
}

describe('eulerlim', () => {
  for (const [language, separator] of [['cs-CZ', ','], ['en-US', '.']]) {
    test(`both tables under "${separator}" (${language})`, async () => {
      const page = await openPage(site.browser, site.server.url, 'eulerlim.html', { language });
      assert.equal(await page.title(), 'Eulerovo číslo');
      const [grid1, grid2] = await tables(page);
      for (const grid of [grid1, grid2]) assert.deepEqual(grid.header, [['TH', 'n'], ['TH', 'e']]);
      assert.equal(grid1.rows.length, TABLE1_ROWS);
      assert.equal(grid2.rows.length, TABLE2_ROWS);
      for (const [grid, expected] of [[grid1, TABLE1], [grid2, TABLE2]]) {
        for (const [row, n, e] of expected) {
          assert.deepEqual(grid.rows[row - 1], ['TH', withSeparator(n, separator), withSeparator(e, separator)], `row ${row}`);
        }
      }
      // Every row of table 2 from 616 on holds "1".
      assert.ok(grid2.rows.slice(615).every((r) => r[2] === '1'));
      await page.close();
    });
  }

  test('"Graf" puts the core\'s bitmap, 1000 x 500, into the canvas', async () => {
    const page = await openPage(site.browser, site.server.url, 'eulerlim.html');
    assert.equal(await page.$eval('#Button1', (b) => b.textContent), 'Graf');
    await page.focus('#Button1');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.getElementById('Image1').dataset.drawn === 'true', { timeout: 60000 });
    await idle(page);
    const check = await page.evaluate(async () => {
      const canvas = document.getElementById('Image1');
      const shown = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      // The core's own bitmap, from a core of the page's own.
      const { default: createNlCore } = await import('./core/nlcore.mjs');
      const core = await createNlCore();
      const plot = core.plot();
      // Away from the labels every pixel is the core's.
      const covered = new Uint8Array(plot.width * plot.height);
      for (const l of plot.labels) {
        for (let y = Math.max(0, l.y - 2); y < Math.min(plot.height, l.y + 20); y += 1) {
          for (let x = Math.max(0, l.x - 2); x < Math.min(plot.width, l.x + 12 * l.text.length + 4); x += 1) covered[y * plot.width + x] = 1;
        }
      }
      let differing = 0;
      let ink = 0;
      for (let p = 0; p < plot.width * plot.height; p += 1) {
        if (covered[p]) continue;
        const o = p * 4;
        if (plot.rgba[o] !== 255 || plot.rgba[o + 1] !== 255 || plot.rgba[o + 2] !== 255) ink += 1;
        if (shown[o] !== plot.rgba[o] || shown[o + 1] !== plot.rgba[o + 1] || shown[o + 2] !== plot.rgba[o + 2]) differing += 1;
      }
      return { width: canvas.width, height: canvas.height, differing, ink, labels: plot.labels.length };
    });
    assert.equal(check.width, 1000);
    assert.equal(check.height, 500);
    assert.ok(check.ink > 1000, 'the curves and axes are drawn');
    assert.ok(check.labels > 0);
    assert.equal(check.differing, 0);
    assert.deepEqual(await page.errors(), []);
    await page.close();
  });
});
