// SPDX-License-Identifier: GPL-3.0-or-later
// In the browser, through the pages' own core client and worker, the
// values behind the texts equal those of the native build: the native tool
// exactness_dump prints what the core gives natively, and a subset of its
// questions is put to the WebAssembly core (the test build) in chromium
// (node's test of the web core puts all of them).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { TEST_CORE, idle, launchBrowser, openPage, repoRoot, startServer } from './support.mjs';

function findDump() {
  const candidates = [
    process.env.NL_EXACTNESS_DUMP,
    ...['build', 'build-native', 'build-web/native', 'build-web-native'].map((d) => join(repoRoot, d, 'tests', 'web', 'exactness_dump')),
  ].filter(Boolean);
  return candidates.find((path) => existsSync(path));
}

const dumpPath = findDump();
let native = [];
let server;
let browser;
let page;

before(async () => {
  assert.ok(dumpPath, 'exactness_dump not found: build it (scripts/test-web.sh does) or set NL_EXACTNESS_DUMP');
  native = execFileSync(dumpPath, { maxBuffer: 1 << 28, encoding: 'utf8' }).trim().split('\n').map((line) => JSON.parse(line));
  server = await startServer();
  browser = await launchBrowser('en-US');
  page = await openPage(browser, server.url, 'quadsum.html');
  // Clients of the pages' own, one for each separator, asked directly; a
  // failure comes back to the caller alone.
  await page.evaluate(async (coreModule) => {
    const { createCoreClient } = await import('./core-client.mjs');
    const make = (separator) => createCoreClient({ separator, coreModule, errorBox: null, busy: null, ready: null });
    window.cores = { '.': make('.'), ',': make(',') };
    for (const core of Object.values(window.cores)) {
      const { loaded, error } = await core.ready;
      if (!loaded) throw new Error(error);
    }
  }, TEST_CORE);
});
after(async () => {
  await browser?.close();
  await server?.close();
});

// The two smallest of the dump's random inputs (up to 10^8; the larger ones
// take the browser's soft arithmetic a minute each, and node's test has them).
const smallestRandom = (kind) => native
  .filter((line) => line.kind === kind && /^[0-9]{6,}$/.test(line.input))
  .sort((a, b) => Number(a.input) - Number(b.input))
  .slice(0, 2);
const pick = (kind, inputs) => native.filter((line) => line.kind === kind && (!inputs || inputs.includes(line.input)));
// The lines of the explained kinds: the input is the separator, a space, the rest.
const explainedLines = (kind) => native.filter((line) => line.kind === kind).map((line) => ({ ...line, sep: line.input[0], arg: line.input.slice(2) }));

// A command of the client for `separator`, by its name, with its records
// as the dump prints them (without their explanations unless `explained`).
const ask = (separator, command, args, explained = true) => page.evaluate(async (sep, name, list, withExplanations) => {
  const result = await window.cores[sep][name](...list);
  if (!withExplanations && result && Array.isArray(result.records)) {
    result.records = result.records.map(({ field, text, bits }) => ({ field, text, bits }));
  }
  return result;
}, separator, command, args, explained);

describe('the browser computes what the native build computes', () => {
  test('quadsum: texts, bits and errors', async () => {
    const lines = [
      ...pick('quadsum', ['-1', '0', '1', '10', '100', '1037', '1038', '1100', '', 'abc', '$1F']),
      ...smallestRandom('quadsum'),
    ];
    assert.ok(lines.length >= 13);
    for (const line of lines) {
      const { records, error } = await ask('.', 'quadsum', [line.input], false);
      assert.deepEqual({ records, error }, { records: line.records, error: line.error }, `k = "${line.input}"`);
    }
  });

  test('divergo: both sums with their bits, and the refusals', async () => {
    const lines = [
      ...pick('divergo', ['-3', '0', '1', '22', '400', '', '1e6', '$F4240', '-2147483648', '-2147483647']),
      ...smallestRandom('divergo'),
    ];
    assert.ok(lines.length >= 14);
    for (const line of lines) {
      const { records, error } = await ask('.', 'divergoOrder', [line.input], false);
      assert.deepEqual({ records, error }, { records: line.records, error: line.error }, `N = "${line.input}"`);
    }
  });

  test('eulerlim: the tables under both separators, and the plot bitmap', async () => {
    for (const line of pick('tables')) {
      const { StringGrid1, StringGrid2 } = line;
      assert.deepEqual(await ask(line.input, 'limitTables', []), { StringGrid1, StringGrid2 }, `tables "${line.input}"`);
    }
    const plot = await page.evaluate(async () => {
      const r = await window.cores['.'].plot();
      let binary = '';
      for (let i = 0; i < r.rgba.length; i += 0x8000) binary += String.fromCharCode(...r.rgba.subarray(i, i + 0x8000));
      return { width: r.width, height: r.height, rgba: btoa(binary), labels: r.labels };
    });
    const expected = pick('plot')[0];
    assert.equal(plot.width, expected.width);
    assert.equal(plot.height, expected.height);
    assert.ok(plot.rgba === expected.rgba, 'the plot bitmap differs from the native one');
    assert.deepEqual(plot.labels, expected.labels);
  });

  test('the explanations of results and cells under both separators', async () => {
    const quadsum = explainedLines('quadsumExplained').filter((line) => ['10', '0'].includes(line.arg));
    const divergo = explainedLines('divergoExplained').filter((line) => ['22', 'x'].includes(line.arg));
    const cells = explainedLines('cellExplained');
    assert.equal(quadsum.length + divergo.length, 8);
    assert.ok(cells.length >= 20);
    for (const [lines, command] of [[quadsum, 'quadsum'], [divergo, 'divergoOrder']]) {
      for (const line of lines) {
        const { records, error } = await ask(line.sep, command, [line.arg]);
        assert.deepEqual({ records, error }, { records: line.records, error: line.error }, `${command} ${line.input}`);
      }
    }
    for (const line of cells) {
      const [grid, row, col] = line.arg.split(' ');
      const got = await ask(line.sep, 'explainCell', [grid, Number(row), Number(col)]);
      assert.deepEqual(got, line.explanation, `cell ${line.input}`);
    }
  });

  test('divergo: every report of the stagnation run, on the page and through the client', async () => {
    const expected = pick('stagnation')[0];
    const divergo = await openPage(browser, server.url, 'divergo.html');
    await divergo.evaluate(() => {
      window.reports = [];
      document.addEventListener('stagnationreport', (e) => window.reports.push(`${e.detail.secteno} ${e.detail.soucet}`));
    });
    await divergo.click('#Button1');
    await idle(divergo);
    assert.deepEqual(await divergo.evaluate(() => window.reports), expected.reports);
    await divergo.close();
    const run = await page.evaluate(async () => {
      const reports = [];
      const end = await window.cores['.'].stagnation(({ records }) => reports.push(records.map((r) => r.text).join(' ')));
      return { reports, records: end.records, done: end.done };
    });
    assert.deepEqual(run, { reports: expected.reports, records: expected.records, done: true });
  });
});
