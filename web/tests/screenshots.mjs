// SPDX-License-Identifier: GPL-3.0-or-later
// Takes the pictures of the three pages for docs/: at a desktop width and
// at the width of a phone (390 CSS pixels), after their commands have run,
// in the engine of NL_ENGINE (its name in the file's, but for chromium);
// and, in chromium, quadsum with the panel of a result's exact value open.
import { join } from 'node:path';
import { engine, idle, launchBrowser, openPage, repoRoot, startServer } from './support.mjs';

const out = process.argv[2] || join(repoRoot, 'docs');
const server = await startServer();
const browser = await launchBrowser('cs-CZ');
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
} finally {
  await browser.close();
  await server.close();
}
