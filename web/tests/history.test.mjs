// SPDX-License-Identifier: GPL-3.0-or-later
// The tab "Průběh chyby" of a result's panel: opened by keyboard (the arrow
// keys between the tabs) and by mouse, its rows against the fields' own
// texts (the row for n = 10^j shows what the field shows after "Výpočet"
// with k = 10^j, the last row the field itself), the picture as the core
// drew it outside its texts, its accessible description, "Kopírovat", the
// history withdrawn with the explanation once the field is typed into, and
// axe-core with the tab open; the stagnation run's sum over its reports and
// a table's value column along n. The core's picture against the native one
// is compared bit for bit by the exactness tests.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { axeViolations, idle, openPage, siteInBrowser, typeInto, valueOf } from './support.mjs';

const site = siteInBrowser('cs-CZ');

const activeId = (page) => page.evaluate(() => document.activeElement?.id ?? '');

/** What the tab shows: the tabs' states, the rows and the picture. */
const historyState = (page) => page.evaluate(() => {
  const tab = (id) => {
    const t = document.getElementById(id);
    return { selected: t.getAttribute('aria-selected'), tabIndex: t.tabIndex, role: t.getAttribute('role') };
  };
  const canvas = document.getElementById('ExactHistoryPlot');
  const description = document.getElementById(canvas.getAttribute('aria-describedby'));
  return {
    tablist: !document.querySelector('#ExactValuePanel .exact-tabs').hidden,
    value: tab('ExactValueTab'),
    history: tab('ExactHistoryTab'),
    valueHidden: document.getElementById('ExactValuePage').hidden,
    historyHidden: document.getElementById('ExactHistoryPage').hidden,
    headings: [...document.querySelectorAll('#ExactHistoryRows thead th')].map((c) => c.textContent),
    rows: [...document.querySelectorAll('#ExactHistoryRows tbody tr')].map((r) => [...r.cells].map((c) => c.textContent)),
    role: canvas.getAttribute('role'),
    label: canvas.getAttribute('aria-label'),
    description: description ? description.textContent : null,
    // The bitmap's width and height, its width on the screen in CSS pixels
    // (border aside), and the screen's pixel ratio.
    size: [canvas.width, canvas.height, canvas.getBoundingClientRect().width - 2, window.devicePixelRatio],
  };
});

const waitForHistory = (page, shown) => page.waitForFunction(
  (what) => document.getElementById('ExactHistoryPage').dataset.shown === what &&
    document.getElementById('ExactHistoryPlot').dataset.drawn === 'true', { timeout: 120000 }, shown);

/** The canvas against the core's own picture (asked of a core client of
 *  its own): the pixels that differ outside the boxes of the text cells
 *  (their glyphs' extent and a pixel around), and how many pixels lie
 *  inside them. */
const picturePixels = (page, field, input) => page.evaluate(async (f, k) => {
  const { createCoreClient } = await import('./core-client.mjs');
  const client = createCoreClient({ errorBox: null, busy: null, ready: null });
  const canvas = document.getElementById('ExactHistoryPlot');
  const picture = await client.history(f, k, Number(canvas.dataset.ratio), 560, 320);
  client.close();
  const context = canvas.getContext('2d');
  const drawn = context.getImageData(0, 0, canvas.width, canvas.height).data;
  const inText = new Uint8Array(picture.width * picture.height);
  const align = { TopLeft: 0, TopCentre: 0.5, TopRight: 1, MiddleRight: 1 };
  for (const cell of picture.cells) {
    context.font = `${cell.pixelSize}px "NL Sans"`;
    const m = context.measureText(cell.text);
    const height = Math.ceil(m.fontBoundingBoxAscent) + Math.ceil(m.fontBoundingBoxDescent);
    const top = cell.anchor === 'MiddleRight' ? cell.y - height / 2 : cell.y;
    const left = cell.x - align[cell.anchor] * m.width;
    for (let y = Math.floor(top) - 2; y <= Math.ceil(top + height) + 2; ++y) {
      for (let x = Math.floor(left) - 2; x <= Math.ceil(left + m.width) + 2; ++x) {
        if (x >= 0 && y >= 0 && x < picture.width && y < picture.height) inText[y * picture.width + x] = 1;
      }
    }
  }
  let differing = 0;
  let masked = 0;
  for (let p = 0; p < inText.length; ++p) {
    if (inText[p]) {
      masked += 1;
      continue;
    }
    for (let c = 0; c < 4; ++c) if (drawn[4 * p + c] !== picture.rgba[4 * p + c]) { differing += 1; break; }
  }
  return { differing, masked, total: inText.length, size: [picture.width, picture.height], cells: picture.cells.length };
}, field, input);

describe('the history of a result', () => {
  test('quadsum: by keyboard, the rows against the fields, the picture, copying, withdrawn after typing', async () => {
    const page = await openPage(site.browser, site.server.url, 'quadsum.html');
    // The texts of Edit1 and EditS2 after "Výpočet" with k = 1, 10, 100.
    const fieldsAt = {};
    for (const k of ['1', '10', '100', '1000']) {
      await typeInto(page, 'EditK', k);
      await page.click('#Button3');
      await idle(page);
      fieldsAt[k] = [await valueOf(page, 'Edit1'), await valueOf(page, 'EditS2')];
    }
    // k = 1000 is the last command: its fields have their history up to it.
    await page.focus('#Edit1Exact');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#ExactValuePanel[open]');
    assert.equal(await activeId(page), 'ExactValueText');
    let state = await historyState(page);
    assert.equal(state.tablist, true);
    assert.deepEqual([state.value.selected, state.history.selected, state.value.tabIndex, state.history.tabIndex],
      ['true', 'false', 0, -1]);
    assert.deepEqual([state.valueHidden, state.historyHidden], [false, true]);
    assert.equal(state.history.role, 'tab');
    // Shift+Tab back to the selected tab, the right arrow to the history.
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    assert.equal(await activeId(page), 'ExactValueTab');
    await page.keyboard.press('ArrowRight');
    assert.equal(await activeId(page), 'ExactHistoryTab');
    await waitForHistory(page, 'Edit1 1000');
    state = await historyState(page);
    assert.deepEqual([state.value.selected, state.history.selected, state.value.tabIndex, state.history.tabIndex],
      ['false', 'true', -1, 0]);
    assert.deepEqual([state.valueHidden, state.historyHidden], [true, false]);
    assert.equal(state.headings[0], 'n');
    assert.equal(state.headings.length, state.rows[0].length);
    // Every power of ten up to k, the last row k itself: the field's texts.
    for (const k of ['1', '10', '100', '1000']) {
      const row = state.rows.find((r) => r[0] === k);
      assert.ok(row, `no row for n = ${k}`);
      assert.equal(row[1], fieldsAt[k][0], `n = ${k}`);
    }
    assert.equal(state.rows.at(-1)[0], '1000');
    assert.equal(state.rows.at(-1)[1], await valueOf(page, 'Edit1'));
    // The picture: an image described by the core's sentence, its bitmap at
    // the screen's resolution in the 1x size.
    assert.equal(state.role, 'img');
    assert.equal(state.label, 'graf průběhu chyby');
    assert.ok(state.description && state.description.length > 20, state.description);
    // What a screen reader is given: the picture's description, and the
    // rows cell by cell (read from the accessibility tree where the engine
    // lets the tools read it).
    assert.equal(await page.description('#ExactHistoryPlot'), state.description);
    const tree = await page.accessibleTable('#ExactHistoryRows');
    if (tree) {
      assert.equal(tree.role, 'table');
      assert.equal(tree.rows.length, state.rows.length + 1);
      assert.deepEqual(tree.rows[0], state.headings);
      assert.deepEqual(tree.rows[1], state.rows[0]);
      assert.deepEqual(tree.rows.at(-1), state.rows.at(-1));
    }
    const ratio = state.size[3];
    assert.deepEqual(state.size.slice(0, 3), [Math.round(560 * ratio), Math.round(320 * ratio), 560]);
    const pixels = await picturePixels(page, 'Edit1', '1000');
    assert.equal(pixels.differing, 0, JSON.stringify(pixels));
    assert.ok(pixels.cells > 0 && pixels.masked < pixels.total / 3, JSON.stringify(pixels));

    // The left arrow back to the value, and again to the history (shown at
    // once, not computed again).
    await page.keyboard.press('ArrowLeft');
    assert.equal(await activeId(page), 'ExactValueTab');
    assert.equal((await historyState(page)).valueHidden, false);
    await page.keyboard.press('End');
    assert.equal(await activeId(page), 'ExactHistoryTab');

    // "Kopírovat" copies the rows as tab-separated text.
    await page.evaluate(() => {
      window.copied = [];
      navigator.clipboard.writeText = async (text) => { window.copied.push(text); };
    });
    await page.click('#ExactHistoryCopy');
    const [tsv] = await page.evaluate(() => window.copied);
    assert.equal(tsv, [state.headings, ...state.rows].map((r) => `${r.join('\t')}\n`).join(''));

    // Another field: its own history.
    await page.keyboard.press('Escape');
    await page.click('#EditS2Exact');
    await page.waitForSelector('#ExactValuePanel[open]');
    await page.click('#ExactHistoryTab');
    await waitForHistory(page, 'EditS2 1000');
    state = await historyState(page);
    for (const k of ['1', '10', '100', '1000']) assert.equal(state.rows.find((r) => r[0] === k)[1], fieldsAt[k][1]);

    // Typing into the field withdraws its explanation and its history.
    await typeInto(page, 'EditS2', '3');
    state = await historyState(page);
    assert.equal(state.tablist, false);
    assert.equal(state.valueHidden, false);
    assert.equal(await page.$eval('#EditS2Exact', (b) => b.disabled), true);
    assert.deepEqual(await page.errors(), []);
    await page.close();
  });

  test('at the width of a phone, and wider again: the picture drawn to fit, a pixel of it to a pixel of the screen', async () => {
    const page = await openPage(site.browser, site.server.url, 'quadsum.html', { width: 390, height: 900 });
    await typeInto(page, 'EditK', '1000');
    await page.click('#Button3');
    await idle(page);
    await page.click('#Edit1Exact');
    await page.waitForSelector('#ExactValuePanel[open]');
    await page.click('#ExactHistoryTab');
    await waitForHistory(page, 'Edit1 1000');
    // The bitmap has as many pixels as the screen shows of it; the core drew
    // it at that size, so that it equals the core's own picture.
    const sharp = async () => {
      const [width, height, shown, screen] = (await historyState(page)).size;
      assert.ok(Math.abs(width - shown * screen) < 1e-6, JSON.stringify({ width, shown, screen }));
      const pixels = await picturePixels(page, 'Edit1', '1000');
      assert.equal(pixels.differing, 0, JSON.stringify(pixels));
      assert.deepEqual(pixels.size, [width, height]);
      return shown;
    };
    const narrow = await sharp();
    const room = await page.evaluate(() => {
      const tab = document.getElementById('ExactHistoryPage');
      return { inside: tab.clientWidth - 20, right: document.getElementById('ExactHistoryPlot').getBoundingClientRect().right };
    });
    assert.ok(narrow < 560 && narrow + 2 <= room.inside && room.right <= 390, JSON.stringify({ narrow, room }));
    await page.setViewport({ width: 1100, height: 900 });
    await page.waitForFunction(() => document.getElementById('ExactHistoryPlot').width === Math.round(560 * (window.devicePixelRatio || 1)));
    assert.equal(await sharp(), 560);
    assert.deepEqual(await page.errors(), []);
    await page.close();
  });

  test('divergo: by mouse, both sums along N, axe-core with the tab open', async () => {
    const page = await openPage(site.browser, site.server.url, 'divergo.html');
    await typeInto(page, 'EditN', '100000');
    await page.click('#Button2');
    await idle(page);
    for (const [field, other] of [['EditZprava', 'EditZleva'], ['EditZleva', 'EditZprava']]) {
      await page.click(`#${field}Exact`);
      await page.waitForSelector('#ExactValuePanel[open]');
      await page.click('#ExactHistoryTab');
      await waitForHistory(page, `${field} 100000`);
      const state = await historyState(page);
      assert.equal(state.history.selected, 'true');
      // The field's text in the page's separator, the last row N itself;
      // both errors are listed.
      assert.deepEqual(state.rows.at(-1).slice(0, 2), ['100000', await valueOf(page, field)]);
      assert.ok(state.headings.length >= 4, state.headings.join(' | '));
      assert.notEqual(await valueOf(page, field), await valueOf(page, other));
      const pixels = await picturePixels(page, field, '100000');
      assert.equal(pixels.differing, 0, JSON.stringify(pixels));
      if (field === 'EditZleva') assert.deepEqual(await axeViolations(page), []);
      await page.click('#ExactValueClose');
      await page.waitForSelector('#ExactValuePanel:not([open])');
    }
    assert.deepEqual(await page.errors(), []);
    await page.close();
  });

  test('divergo: the stagnation run\'s sum over its reports, none for the count or on the way', async () => {
    const page = await openPage(site.browser, site.server.url, 'divergo.html');
    // The sum at every report, as the field showed it on the way; a report
    // on the way is not explained, so it has no panel and no history.
    await page.evaluate(() => {
      window.reports = [];
      document.addEventListener('stagnationreport', (event) => {
        window.reports.push({ ...event.detail, panel: !document.getElementById('EditSoucetExact').disabled });
      });
    });
    await page.click('#Button1');
    await idle(page);
    const reports = await page.evaluate(() => window.reports);
    assert.deepEqual(reports.map((r) => r.done), [...reports.slice(1).map(() => false), true]);
    assert.deepEqual(reports.map((r) => r.panel), reports.map((r) => r.done));
    await page.click('#EditSoucetExact');
    await page.waitForSelector('#ExactValuePanel[open]');
    await page.click('#ExactHistoryTab');
    await waitForHistory(page, 'EditSoucet ');
    const state = await historyState(page);
    // One row for each report; the last is the field itself.
    assert.equal(state.rows.length, reports.length);
    assert.deepEqual(state.rows.map((r) => r.slice(0, 2)), reports.map((r) => [r.secteno, r.soucet]));
    assert.deepEqual(state.rows.at(-1).slice(0, 2), [await valueOf(page, 'EditSecteno'), await valueOf(page, 'EditSoucet')]);
    assert.ok(state.description && state.description.includes('single'), state.description);
    const pixels = await picturePixels(page, 'EditSoucet', '');
    assert.equal(pixels.differing, 0, JSON.stringify(pixels));
    assert.ok(pixels.cells > 0 && pixels.masked < pixels.total / 3, JSON.stringify(pixels));
    await page.click('#ExactValueClose');
    await page.waitForSelector('#ExactValuePanel:not([open])');
    // The count of terms is explained but has no history, as in the window.
    await page.click('#EditSectenoExact');
    await page.waitForSelector('#ExactValuePanel[open]');
    assert.equal((await historyState(page)).tablist, false);
    assert.deepEqual(await page.errors(), []);
    await page.close();
  });

  test('eulerlim: a value cell\'s column along n, the table\'s own texts; none for n', async () => {
    const page = await openPage(site.browser, site.server.url, 'eulerlim.html');
    await page.waitForFunction(() => document.documentElement.dataset.tables === 'filled');
    const tableTexts = (id) => page.evaluate((t) => [...document.getElementById(t).tBodies[0].rows]
      .map((r) => [...r.cells].map((c) => c.textContent)), id);
    // Table 1 by keyboard: Enter on the value cell of its third row.
    await page.focus('#Button1');
    await page.keyboard.press('Tab');
    for (const key of ['ArrowRight', 'ArrowDown', 'ArrowDown']) await page.keyboard.press(key);
    await page.keyboard.press('Enter');
    await page.waitForSelector('#ExactValuePanel[open]');
    assert.equal((await historyState(page)).tablist, true);
    await page.click('#ExactHistoryTab');
    await waitForHistory(page, 'StringGrid1 3 1');
    let state = await historyState(page);
    assert.deepEqual(state.headings.slice(0, 2), ['n', '(1+1/n)^n']);
    // Every row of the table, in its order and with the page's separator.
    const table1 = await tableTexts('StringGrid1');
    assert.deepEqual(state.rows.map((r) => r.slice(0, 2)), table1);
    assert.match(state.rows[0][1], /^2,5937424601/);
    assert.match(state.description, /^Graf chyby .*n od 10 do 1E40/);
    let pixels = await picturePixels(page, 'StringGrid1', '3 1');
    assert.equal(pixels.differing, 0, JSON.stringify(pixels));
    assert.ok(pixels.cells > 0 && pixels.masked < pixels.total / 3, JSON.stringify(pixels));
    assert.deepEqual(await axeViolations(page), []);
    await page.keyboard.press('Escape');
    await page.waitForSelector('#ExactValuePanel:not([open])');

    // The column of n has only its value.
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#ExactValuePanel[open]');
    assert.match(await page.$eval('#ExactValueTitle', (t) => t.textContent), /, n$/);
    assert.equal((await historyState(page)).tablist, false);
    await page.keyboard.press('Escape');

    // Table 2 by the right button: its 799 rows.
    const cell = '#StringGrid2 tbody tr:nth-child(616) td';
    await page.$eval(cell, (c) => c.scrollIntoView({ block: 'center' }));
    await page.click(cell, { button: 'right' });
    await page.waitForSelector('#ExactValuePanel[open]');
    await page.click('#ExactHistoryTab');
    await waitForHistory(page, 'StringGrid2 616 1');
    state = await historyState(page);
    assert.deepEqual(state.rows.map((r) => r.slice(0, 2)), await tableTexts('StringGrid2'));
    pixels = await picturePixels(page, 'StringGrid2', '616 1');
    assert.equal(pixels.differing, 0, JSON.stringify(pixels));
    assert.deepEqual(await page.errors(), []);
    await page.close();
  });
});
