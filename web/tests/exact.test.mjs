// SPDX-License-Identifier: GPL-3.0-or-later
// The exact values behind the results on the pages: the tooltip and the
// accessible description of each explained field and cell, the panel
// "Přesná hodnota…" opened by keyboard and by mouse, closed with Escape
// (the focus goes back), its copy button, the explanation withdrawn once a
// field is typed into, the panel at the width of a phone, and axe-core with
// the panel open. The texts themselves are compared with the native ones by
// the exactness tests.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { axeViolations, idle, openPage, siteInBrowser, typeInto } from './support.mjs';

// The site's server and a Czech browser, for the tests of this file.
const site = siteInBrowser('cs-CZ');

/** The element's accessible description (chromium's own; elsewhere the DOM's). */
const description = (page, selector) => page.description(selector);

const activeId = (page) => page.evaluate(() => document.activeElement?.id ?? '');

const panelState = (page) => page.evaluate(() => {
  const panel = document.getElementById('ExactValuePanel');
  return panel
    ? { open: panel.open, title: document.getElementById('ExactValueTitle').textContent, text: document.getElementById('ExactValueText').value }
    : { open: false };
});

describe('exact values on the pages', () => {
  test('quadsum: description and tooltip, the panel by keyboard, Escape, copying, withdrawn after typing', async () => {
    const page = await openPage(site.browser, site.server.url, 'quadsum.html');
    // Nothing to explain before the first run: "???" has no value behind it.
    assert.equal(await page.$eval('#Edit1Exact', (b) => b.disabled), true);
    assert.equal(await description(page, '#Edit1'), '');
    await page.click('#Button3');
    await idle(page);

    const edit1 = await page.$eval('#Edit1', (e) => ({ title: e.title, value: e.value }));
    assert.equal(edit1.value, '0.80807895235139817');
    assert.match(edit1.title, /^Uloženo jako 80bitová rozšířená přesnost \(extended\)\n/);
    assert.match(edit1.title, /\nChyba proti π\/4: 0\.0227, tj\. 4\.18E17 jednotek v posledním místě \(ulp\)$/);
    assert.equal(await description(page, '#Edit1'), 'přesná hodnota 0.8080789523513981718319185…, chyba proti π/4 4.18E17 ulp');
    assert.match(await description(page, '#EditPi'), /^přesná hodnota 3\.14159265358979323/);

    // Tab from the field to its button, Enter opens the panel with the text.
    await page.focus('#Edit1');
    await page.keyboard.press('Tab');
    assert.equal(await activeId(page), 'Edit1Exact');
    assert.equal(await page.$eval('#Edit1Exact', (b) => b.getAttribute('aria-label')), 'Přesná hodnota… součet řady 1');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#ExactValuePanel[open]');
    assert.deepEqual(await panelState(page), { open: true, title: 'Přesná hodnota – součet řady 1', text: edit1.title });
    assert.equal(await activeId(page), 'ExactValueText');
    // Non-modal: the page behind stays usable.
    assert.equal(await page.$eval('#ExactValuePanel', (d) => d.matches(':modal')), false);

    // "Kopírovat" copies every digit (the full text), by the clipboard API
    // or, where the page may not use it, by the old copy command.
    await page.evaluate(() => {
      window.copied = [];
      navigator.clipboard.writeText = async (text) => { window.copied.push(['api', text]); };
      document.addEventListener('copy', () => window.copied.push(['command', document.activeElement.value]));
    });
    await page.click('#ExactValueCopy');
    await page.evaluate(() => Object.defineProperty(navigator, 'clipboard', { value: undefined, configurable: true }));
    await page.click('#ExactValueCopy');
    const copied = await page.evaluate(() => window.copied);
    assert.equal(copied.length, 2);
    assert.equal(copied[0][0], 'api');
    assert.deepEqual(copied[1], ['command', copied[0][1]]);
    const full = copied[0][1];
    assert.ok(full.startsWith('Uloženo jako 80bitová'), full);
    // The value's 63 digits, where the panel shows 60 and says how many follow.
    assert.match(full, /\nPřesná hodnota: 0\.808078952351398171831918515461978813618770800530910491943359\d{3}\n/);
    assert.match(edit1.title, /\nPřesná hodnota: 0\.808078952351398171831918515461978813618770800530910491943359… \(a další 3 číslice\)\n/);

    // Escape closes it; the focus is back on the button that opened it.
    await page.focus('#ExactValueText');
    await page.keyboard.press('Escape');
    await page.waitForSelector('#ExactValuePanel:not([open])');
    assert.equal(await activeId(page), 'Edit1Exact');

    // Typing into the field withdraws the explanation for good.
    await typeInto(page, 'Edit1', '0.8');
    const after = await page.$eval('#Edit1', (e) => ({ title: e.title, describedBy: e.getAttribute('aria-describedby'), disabled: document.getElementById('Edit1Exact').disabled }));
    assert.deepEqual(after, { title: '', describedBy: null, disabled: true });
    assert.equal(await description(page, '#Edit1'), '');
    await typeInto(page, 'Edit1', '0.80807895235139817');
    assert.equal(await page.$eval('#Edit1Exact', (b) => b.disabled), true);
    // The other fields keep theirs; a new run explains the field again.
    assert.equal(await page.$eval('#EditS1Exact', (b) => b.disabled), false);
    await page.click('#Button3');
    await idle(page);
    assert.equal(await page.$eval('#Edit1Exact', (b) => b.disabled), false);
    assert.deepEqual(await page.errors(), []);
    await page.close();
  });

  test('divergo: both sums against each other under ","; the stagnation run explained at its end only', async () => {
    const page = await openPage(site.browser, site.server.url, 'divergo.html');
    await typeInto(page, 'EditN', '1000');
    await page.click('#Button2');
    await idle(page);
    const left = await page.$eval('#EditZleva', (e) => e.title);
    assert.match(left, /^Uloženo jako 64bitová dvojitá přesnost \(double\)\n/);
    assert.match(left, /\nPřesná hodnota: 7,48547086055034327500834478996694087982177734375\n/);
    assert.match(left, /\nRozdíl proti součtu zprava: -?[0-9,E-]+, tj\. -?[0-9,E-]+ jednotek v posledním místě \(ulp\)$/);
    assert.match(await description(page, '#EditZprava'), /^přesná hodnota 7,48547086055034\d*…?, rozdíl proti součtu zleva -?[0-9,E-]+ ulp$/);

    // The run's reports on the way are not explained; its end is.
    await page.evaluate(() => {
      window.explainedOnTheWay = 0;
      document.addEventListener('stagnationreport', (e) => {
        if (!e.detail.done && document.getElementById('EditSoucet').title !== '') window.explainedOnTheWay += 1;
      });
    });
    await page.click('#Button1');
    await idle(page);
    assert.equal(await page.evaluate(() => window.explainedOnTheWay), 0);
    assert.match(await page.$eval('#EditSoucet', (e) => e.title), /^Uloženo jako 32bitová jednoduchá přesnost \(single\)\n[^]*\nPřesná hodnota: 15\.403682708740234375\n/);
    assert.equal(await description(page, '#EditSecteno'), 'přesná hodnota 2097152');

    // The panel by mouse; a second field's panel replaces the first's.
    await page.click('#EditSoucetExact');
    await page.waitForSelector('#ExactValuePanel[open]');
    assert.equal((await panelState(page)).title, 'Přesná hodnota – součet v jednoduché přesnosti');
    await page.click('#EditZlevaExact');
    assert.equal((await panelState(page)).title, 'Přesná hodnota – součet zleva');
    assert.equal(await page.evaluate(() => document.querySelectorAll('dialog.exact-panel').length), 1);
    assert.deepEqual(await axeViolations(page), []);
    await page.click('#ExactValueClose');
    await page.waitForSelector('#ExactValuePanel:not([open])');
    assert.equal(await activeId(page), 'EditZlevaExact');
    assert.deepEqual(await page.errors(), []);
    await page.close();
  });

  test('eulerlim: the cells, by arrow keys and Enter, by Shift+F10 and by the right mouse button', async () => {
    const page = await openPage(site.browser, site.server.url, 'eulerlim.html');
    await page.waitForFunction(() => document.documentElement.dataset.tables === 'filled');
    // Tab from "Graf" enters table 1 at its first cell.
    await page.focus('#Button1');
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.textContent), '10');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowDown');
    assert.equal(await page.evaluate(() => document.activeElement.textContent), '2,71814592682523');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#ExactValuePanel[open]');
    const panel = await panelState(page);
    assert.equal(panel.title, 'Přesná hodnota – tabulka 1, n = 10000, e');
    assert.match(panel.text, /^Uloženo jako 64bitová dvojitá přesnost \(double\)\n[^]*\nPřesná hodnota: 2,718145926825226155187920085154473781585693359375\n[^]*\nChyba proti e: -0,000136, tj\. -3,06E11 jednotek v posledním místě \(ulp\)$/);
    await page.keyboard.press('Escape');
    await page.waitForSelector('#ExactValuePanel:not([open])');
    assert.equal(await page.evaluate(() => document.activeElement.textContent), '2,71814592682523');
    // The current cell is described (its texts were asked for on the way).
    const current = await page.evaluate(() => {
      const c = document.activeElement;
      return `#${c.closest('table').id} tbody tr:nth-child(${c.parentElement.sectionRowIndex + 1}) > :nth-child(${c.cellIndex + 1})`;
    });
    await page.waitForFunction((s) => document.querySelector(s).hasAttribute('aria-describedby'), {}, current);
    assert.equal(await description(page, current), 'přesná hodnota 2,718145926825226155187920…, chyba proti e -3,06E11 ulp');

    // Shift+F10 on the n column: n is explained without a target.
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.down('Shift');
    await page.keyboard.press('F10');
    await page.keyboard.up('Shift');
    await page.waitForSelector('#ExactValuePanel[open]');
    assert.equal((await panelState(page)).title, 'Přesná hodnota – tabulka 1, n = 10000, n');
    assert.doesNotMatch((await panelState(page)).text, /Chyba proti/);
    await page.keyboard.press('Escape');

    // The right button on a cell of table 2 opens its panel; its tooltip
    // is there once the pointer has been over it.
    const cell = '#StringGrid2 tbody tr:nth-child(616) td';
    await page.$eval(cell, (c) => c.scrollIntoView({ block: 'center' }));
    await page.hover(cell);
    await page.waitForFunction((c) => document.querySelector(c).title !== '', {}, cell);
    await page.click(cell, { button: 'right' });
    await page.waitForSelector('#ExactValuePanel[open]');
    const right = await panelState(page);
    assert.equal(right.title, 'Přesná hodnota – tabulka 2, n = 1,846E19, e');
    assert.equal(right.text, await page.$eval(cell, (c) => c.title));
    assert.deepEqual(await axeViolations(page), []);
    assert.deepEqual(await page.errors(), []);
    await page.close();
  });

  test('at the width of a phone the panel fits the screen and axe-core finds nothing', async () => {
    const page = await openPage(site.browser, site.server.url, 'quadsum.html', { width: 390, height: 844 });
    await page.click('#Button3');
    await idle(page);
    // By keyboard: WebKitGTK's test browser, its window narrower than its
    // toolbar wants (below about 450 px), gets the mouse's press and release
    // on the buttons at its right edge but makes no click of them.
    await page.focus('#EditS4Exact');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#ExactValuePanel[open]');
    const box = await page.$eval('#ExactValuePanel', (d) => {
      const r = d.getBoundingClientRect();
      return { left: r.left, right: r.right, top: r.top, bottom: r.bottom, pageWidth: document.documentElement.scrollWidth };
    });
    assert.ok(box.left >= 0 && box.right <= 390 && box.top >= 0 && box.bottom <= 844, JSON.stringify(box));
    assert.ok(box.pageWidth <= 390, `the page scrolls sideways: ${box.pageWidth}`);
    assert.deepEqual(await axeViolations(page), []);
    await page.close();
  });
});
