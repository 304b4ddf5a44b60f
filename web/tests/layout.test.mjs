// SPDX-License-Identifier: GPL-3.0-or-later
// The pages' layout, at a desktop width and at the width of a phone, once
// their commands have filled every field, table and the plot: every text in
// the fonts the site brings, no formula broken over two lines, no field
// whose text is wider than the field, no box that needs a sideways scroll
// bar, no page wider than the window. Run in each engine (NL_ENGINE), these
// are what makes the pages look alike in all of them.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { openPage, runCommands, siteInBrowser } from './support.mjs';

const site = siteInBrowser('cs-CZ');

/** Runs the page's commands, so that every field holds its longest text. */
async function fill(page, name) {
  await runCommands(page, name, { stagnation: true });
  await page.evaluate(() => document.fonts.ready.then(() => undefined));
}

/** Everything wrong with the page's layout, one line each. */
function layoutFaults() {
  const faults = [];
  const nameOf = (e) => e.id || `${e.tagName.toLowerCase()}.${e.className}`;
  // Fonts: the first family of every element that holds text is one the
  // site brings, and its face is loaded.
  const bundled = new Set(['"NL Sans"', 'NL Sans', '"NL Math"', 'NL Math']);
  for (const e of document.querySelectorAll('body *')) {
    const ownText = [...e.childNodes].some((n) => n.nodeType === Node.TEXT_NODE && n.textContent.trim() !== '');
    const isField = e.matches('input[type="text"], textarea');
    if (!ownText && !isField) continue;
    if (e.closest('[hidden], .visually-hidden, dialog:not([open])')) continue;
    const family = getComputedStyle(e).fontFamily.split(',')[0].trim();
    if (!bundled.has(family)) faults.push(`${nameOf(e)}: font ${family}`);
  }
  for (const face of document.fonts) {
    if (face.status === 'error') faults.push(`font ${face.family} failed to load`);
  }
  // Formulas: the children of each formula share one line.
  for (const math of document.querySelectorAll('math')) {
    const rows = [...math.children].flatMap((c) => (c.tagName.toLowerCase() === 'mrow' ? [...c.children] : [c]));
    const rects = rows.map((c) => c.getBoundingClientRect()).filter((r) => r.height > 0);
    const top = Math.max(...rects.map((r) => r.top));
    const bottom = Math.min(...rects.map((r) => r.bottom));
    if (top >= bottom) faults.push(`${nameOf(math.parentElement)}: formula on more than one line`);
  }
  // Fields: the text fits inside, padding included.
  const canvas = document.createElement('canvas').getContext('2d');
  for (const field of document.querySelectorAll('input[type="text"]')) {
    const style = getComputedStyle(field);
    canvas.font = `${style.fontSize} ${style.fontFamily}`;
    const text = canvas.measureText(field.value).width;
    const room = field.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    if (text > room + 0.5) faults.push(`${field.id}: text ${text.toFixed(1)} px in ${room.toFixed(1)} px`);
  }
  // Boxes that would scroll sideways.
  for (const e of document.querySelectorAll('body *')) {
    const overflow = getComputedStyle(e).overflowX;
    if ((overflow === 'auto' || overflow === 'scroll') && e.scrollWidth > e.clientWidth) {
      faults.push(`${nameOf(e)}: ${e.scrollWidth} px wide in ${e.clientWidth} px`);
    }
  }
  // The page itself.
  if (document.documentElement.scrollWidth > window.innerWidth) {
    faults.push(`page ${document.documentElement.scrollWidth} px wide in a window of ${window.innerWidth} px`);
  }
  return faults;
}

describe('layout', () => {
  for (const width of [1100, 390]) {
    for (const name of ['quadsum.html', 'divergo.html', 'eulerlim.html']) {
      test(`${name} at ${width} px`, async () => {
        const page = await openPage(site.browser, site.server.url, name, { width, height: 900 });
        await fill(page, name);
        assert.deepEqual(await page.evaluate(layoutFaults), []);
        await page.close();
      });
    }
  }

  test('the panel of an exact value shows its longest line whole at 1100 px', async () => {
    const page = await openPage(site.browser, site.server.url, 'quadsum.html', { width: 1100, height: 900 });
    await fill(page, 'quadsum.html');
    await page.focus('#EditS4Exact');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#ExactValuePanel[open]');
    assert.deepEqual(await page.evaluate(layoutFaults), []);
    const text = await page.$eval('#ExactValueText', (t) => ({ scroll: t.scrollWidth, client: t.clientWidth }));
    assert.ok(text.scroll <= text.client, JSON.stringify(text));
    await page.close();
  });
});
