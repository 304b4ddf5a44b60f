// SPDX-License-Identifier: GPL-3.0-or-later
// In the browser, through the pages' own worker, the values behind the
// texts equal those of the native build: the native tool exactness_dump
// prints what the core gives natively, and a subset of its questions is put
// to the WebAssembly core in chromium (node's test of the web core puts all
// of them).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { idle, launchBrowser, openPage, repoRoot, startServer } from './support.mjs';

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
  // A worker of the pages' own, asked directly.
  await page.evaluate(() => {
    const worker = new Worker('./nlworker.mjs', { type: 'module' });
    let next = 1;
    window.ask = (message) => new Promise((resolve) => {
      const id = next++;
      const listener = (event) => {
        if (event.data.id !== id) return;
        worker.removeEventListener('message', listener);
        resolve(event.data);
      };
      worker.addEventListener('message', listener);
      worker.postMessage({ id, ...message });
    });
    window.errorClosed = () => worker.postMessage({ cmd: 'errorClosed' });
  });
  await page.evaluate(() => window.ask({ cmd: 'init', separator: '.' }));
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

describe('the browser computes what the native build computes', () => {
  test('quadsum: texts, bits and errors', async () => {
    const lines = [
      ...pick('quadsum', ['-1', '0', '1', '10', '100', '1037', '1038', '1100', '', 'abc', '$1F']),
      ...smallestRandom('quadsum'),
    ];
    assert.ok(lines.length >= 13);
    for (const line of lines) {
      const got = await page.evaluate(async (k) => {
        const r = await window.ask({ cmd: 'quadsum', k });
        if (r.error) window.errorClosed();
        return r;
      }, line.input);
      assert.deepEqual({ texts: got.texts, bits: got.bits, error: got.error }, { texts: line.texts, bits: line.bits, error: line.error }, `k = "${line.input}"`);
    }
  });

  test('divergo: both sums with their bits, and the refusals', async () => {
    const lines = [
      ...pick('divergo', ['-3', '0', '1', '22', '400', '', '1e6', '$F4240', '-2147483648', '-2147483647']),
      ...smallestRandom('divergo'),
    ];
    assert.ok(lines.length >= 14);
    for (const line of lines) {
      const got = await page.evaluate(async (n) => {
        const r = await window.ask({ cmd: 'divergoOrder', n });
        if (r.error) window.errorClosed();
        return r;
      }, line.input);
      for (const key of ['left', 'right', 'leftBits', 'rightBits', 'error']) {
        assert.equal(got[key], line[key], `N = "${line.input}": ${key}`);
      }
    }
  });

  test('eulerlim: the tables under both separators, and the plot bitmap', async () => {
    for (const separator of ['.', ',']) {
      const got = await page.evaluate(async (sep) => {
        await window.ask({ cmd: 'init', separator: sep });
        return window.ask({ cmd: 'limitTables' });
      }, separator);
      assert.deepEqual(got.table1, pick('table1', [separator])[0].rows, `table 1 "${separator}"`);
      assert.deepEqual(got.table2, pick('table2', [separator])[0].rows, `table 2 "${separator}"`);
    }
    const plot = await page.evaluate(async () => {
      const r = await window.ask({ cmd: 'plot' });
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
    // The dump's explained lines: the input is the separator, a space, the rest.
    const explainedLines = (kind) => native.filter((line) => line.kind === kind).map((line) => ({ ...line, sep: line.input[0], arg: line.input.slice(2) }));
    const quadsum = explainedLines('quadsumExplained').filter((line) => ['10', '0'].includes(line.arg));
    const divergo = explainedLines('divergoExplained').filter((line) => ['22', 'x'].includes(line.arg));
    const cells = explainedLines('cellExplained');
    assert.equal(quadsum.length + divergo.length, 8);
    assert.ok(cells.length >= 20);
    try {
      for (const separator of ['.', ',']) {
        await page.evaluate((sep) => window.ask({ cmd: 'init', separator: sep }), separator);
        for (const line of quadsum.filter((l) => l.sep === separator)) {
          const got = await page.evaluate(async (k) => {
            const r = await window.ask({ cmd: 'quadsum', k });
            if (r.error) window.errorClosed();
            return r.explanations;
          }, line.arg);
          assert.deepEqual(got, line.explanations, `quadsum ${line.input}`);
        }
        for (const line of divergo.filter((l) => l.sep === separator)) {
          const got = await page.evaluate(async (n) => {
            const r = await window.ask({ cmd: 'divergoOrder', n });
            if (r.error) window.errorClosed();
            return { leftExplanation: r.leftExplanation, rightExplanation: r.rightExplanation };
          }, line.arg);
          assert.deepEqual(got, { leftExplanation: line.leftExplanation, rightExplanation: line.rightExplanation }, `divergo ${line.input}`);
        }
        for (const line of cells.filter((l) => l.sep === separator)) {
          const [table, row, col] = line.arg.split(' ').map(Number);
          const got = await page.evaluate((cell) => window.ask({ cmd: 'explainCell', ...cell }), { table, row, col });
          assert.deepEqual(got.explanation, line.explanation, `cell ${line.input}`);
        }
      }
    } finally {
      await page.evaluate(() => window.ask({ cmd: 'init', separator: '.' }));
    }
  });

  test('divergo page: every report of the stagnation run', async () => {
    const divergo = await openPage(browser, server.url, 'divergo.html');
    await divergo.evaluate(() => {
      window.reports = [];
      document.addEventListener('stagnationreport', (e) => window.reports.push(`${e.detail.secteno} ${e.detail.soucet}`));
    });
    await divergo.click('#Button1');
    await idle(divergo);
    assert.deepEqual(await divergo.evaluate(() => window.reports), pick('stagnation')[0].reports);
    await divergo.close();
  });
});
