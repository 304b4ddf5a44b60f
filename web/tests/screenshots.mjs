// SPDX-License-Identifier: GPL-3.0-or-later
// Takes the pictures of the three pages for docs/: at a desktop width and
// at the width of a phone (390 CSS pixels), after their commands have run,
// in the engine of NL_ENGINE (its name in the file's, but for chromium);
// in chromium, quadsum with the panel of a result's exact value open; and
// the history tab of eulerlim's value cell and of divergo's stagnation sum
// (at 2x too in chromium, and at 390 pixels).
import { join } from 'node:path';
import { engine, idle, launchBrowser, openPage, repoRoot, startServer } from './support.mjs';

const out = process.argv[2] || join(repoRoot, 'docs');

// The value cell of table 1's third row (n = 10^7), its panel opened by
// keyboard.
async function openCell(page) {
  await page.waitForFunction(() => document.documentElement.dataset.tables === 'filled');
  await page.focus('#Button1');
  await page.keyboard.press('Tab');
  for (const key of ['ArrowRight', 'ArrowDown', 'ArrowDown', 'Enter']) await page.keyboard.press(key);
}

// The sum at the end of the stagnation run, after the order of summation
// as in the page's own picture.
async function openStagnationSum(page) {
  await page.click('#Button2');
  await page.click('#Button1');
  await idle(page);
  await page.click('#EditSoucetExact');
}
const server = await startServer();
const browser = await launchBrowser('cs-CZ', { screenshots: true });
try {
  for (const [label, width, height, scale] of [['', 1100, 760, 1], ['-390', 390, 844, 2]]) {
    for (const name of ['eulerlim', 'quadsum', 'divergo']) {
      const page = await openPage(browser, server.url, `${name}.html`, { width, height });
      await page.setViewport({ width, height, deviceScaleFactor: scale });
      if (name === 'eulerlim') {
        await page.waitForFunction(() => document.documentElement.dataset.tables === 'filled');
        await page.click('#Button1');
        await page.waitForFunction(() => document.getElementById('Image1').dataset.drawn === 'true', { timeout: 60000 });
        await page.evaluate(() => window.scrollTo(0, 0));
      } else if (name === 'quadsum') {
        await page.click('#Button3');
        await idle(page);
      } else {
        await page.click('#Button2');
        await page.click('#Button1');
        await idle(page);
      }
      await page.evaluate(() => document.activeElement && document.activeElement.blur());
      await page.evaluate(() => document.fonts.ready.then(() => undefined));
      const file = join(out, `web-${name}${engine === 'chromium' ? '' : `-${engine}`}${label}.png`);
      await page.screenshot({ path: file, fullPage: true });
      console.log(file);
      if (name === 'quadsum' && label === '' && engine === 'chromium') {
        // The panel of a result's exact value, opened beside the page.
        await page.click('#EditS4Exact');
        await page.waitForSelector('#ExactValuePanel[open]');
        const panelFile = join(out, 'web-quadsum-exact.png');
        await page.screenshot({ path: panelFile });
        console.log(panelFile);
      }
      await page.close();
    }
  }
  // The tab "Průběh chyby" of eulerlim's value cell and of the stagnation
  // run's sum, at 1x, (in chromium) at 2x, and at the width of a phone.
  const historySizes = [[1100, 900, 1, ''], ...(engine === 'chromium' ? [[1100, 900, 2, '-2x']] : []), [390, 844, 2, '-390']];
  for (const [width, height, scale, label] of historySizes) {
    for (const [name, shot, open, shown] of [
      ['eulerlim', 'eulerlim-history', openCell, 'StringGrid1 3 1'],
      ['divergo', 'divergo-stagnation-history', openStagnationSum, 'EditSoucet '],
    ]) {
      const page = await openPage(browser, server.url, `${name}.html`, { width, height });
      await page.setViewport({ width, height, deviceScaleFactor: scale });
      await open(page);
      await page.waitForSelector('#ExactValuePanel[open]');
      await page.click('#ExactHistoryTab');
      await page.waitForFunction(
        (what) => document.getElementById('ExactHistoryPage').dataset.shown === what &&
          document.getElementById('ExactHistoryPlot').dataset.drawn === 'true', { timeout: 120000 }, shown);
      await page.evaluate(() => document.activeElement && document.activeElement.blur());
      const file = join(out, `web-${shot}${engine === 'chromium' ? '' : `-${engine}`}${label}.png`);
      await page.screenshot({ path: file });
      console.log(file);
      await page.close();
    }
  }
} finally {
  await browser.close();
  await server.close();
}
