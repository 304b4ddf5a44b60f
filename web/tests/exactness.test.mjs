// SPDX-License-Identifier: GPL-3.0-or-later
// The WebAssembly core against the native build, byte for byte: every line
// of the native tool exactness_dump (built with the tests) is asked again of
// the module and must come back the same, texts and the bits behind them.
//
//   node --test web/tests/exactness.test.mjs
//
// Environment: NL_CORE_MODULE the test build of the module for node
// (default build-web/test-core/nlcore-test-node.mjs), NL_EXACTNESS_DUMP the native
// tool (default build/tests/web/exactness_dump), NL_EXACTNESS_LONG=1 adds
// k, N = 2147483647 and larger random inputs.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { fileURLToPath, pathToFileURL } from 'node:url';
import path from 'node:path';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const modulePath = process.env.NL_CORE_MODULE ?? path.join(root, 'build-web/test-core/nlcore-test-node.mjs');
const dumpPath = process.env.NL_EXACTNESS_DUMP ?? path.join(root, 'build/tests/web/exactness_dump');
const longRun = process.env.NL_EXACTNESS_LONG === '1';

// The loader of emscripten 3.1.6 reaches node's modules through the CommonJS
// names even in its ES module form; the wasm bytes are handed over directly.
globalThis.require ??= createRequire(import.meta.url);
globalThis.__dirname ??= path.dirname(path.resolve(modulePath));
globalThis.__filename ??= path.resolve(modulePath);
const { default: createNlCore } = await import(pathToFileURL(path.resolve(modulePath)).href);
const core = await createNlCore({ wasmBinary: readFileSync(path.resolve(modulePath).replace(/\.mjs$/, '.wasm')) });

const lines = execFileSync(dumpPath, longRun ? ['--long'] : [], { maxBuffer: 1 << 28, encoding: 'utf8' })
  .split('\n')
  .filter((line) => line !== '')
  .map((line) => JSON.parse(line));
const ofKind = (kind) => lines.filter((line) => line.kind === kind);

// Compares every line of a kind and reports the first few that differ.
function compareAll(kind, answer, expectedCount) {
  const expected = ofKind(kind);
  assert.ok(expected.length >= expectedCount, `${kind}: ${expected.length} lines, expected at least ${expectedCount}`);
  const differing = [];
  for (const line of expected) {
    const actual = { kind, input: line.input, ...answer(line) };
    if (JSON.stringify(actual) !== JSON.stringify(line)) differing.push({ expected: line, actual });
  }
  assert.deepStrictEqual(differing.slice(0, 3), [], `${differing.length} of ${expected.length} ${kind} lines differ`);
}

// The records without their explanations (which have lines of their own
// kinds), the texts and bits under ".".
const plain = ({ records, error }) => ({ records: records.map(({ field, text, bits }) => ({ field, text, bits })), error });
const quadsumAnswer = (line) => plain(core.quadsum(line.input, '.'));
const divergoAnswer = (line) => plain(core.divergoOrder(line.input, '.'));
// The input of an explained line: the separator, a space, the rest.
const explained = (kind, answer, expectedCount) =>
  compareAll(kind, (line) => answer(line.input.slice(2), line.input[0]), expectedCount);

test('quadsum: records for k from -5 to 1100, odd texts and random k', () => {
  compareAll('quadsum', quadsumAnswer, 1106 + 200);
  // The records are formed one by one, and an error ends them after the
  // fields formed so far: five fields before the cube root of 0, six
  // before series 4 overflows.
  const fields = ['Edit1', 'EditS1', 'Edit2', 'EditS2', 'Edit3', 'EditS3', 'Edit4', 'EditS4', 'EditPi'];
  for (const [k, count, error] of [['10', 9, ''], ['0', 5, 'Floating point division by zero.'],
    ['1038', 6, 'Floating point overflow.']]) {
    const { records, error: message } = core.quadsum(k, ',');
    assert.deepEqual(records.map((r) => r.field), fields.slice(0, count), `k = ${k}`);
    assert.equal(message, error, `k = ${k}`);
    assert.ok(records.every((r) => r.explanation !== null && /^[0-9A-F]{4}:[0-9A-F]{16}$/.test(r.bits)));
  }
});

test('divergo: records for N from -3 to 400, refused texts and random N', () => {
  compareAll('divergo', divergoAnswer, 404 + 200);
  const ok = core.divergoOrder('22', ',');
  assert.deepEqual(ok.records.map((r) => r.field), ['EditZleva', 'EditZprava']);
  assert.match(ok.records[0].text, /^3,69/);
  assert.match(ok.records[0].bits, /^[0-9A-F]{16}$/);
  const refused = core.divergoOrder('x', '.');
  assert.deepEqual(refused, { records: [], error: "'x' is not a valid integer value." });
});

test('every fast-sum kernel of the module gives the same records', () => {
  const original = core.kernelName();
  const kernels = core.kernels();
  // WebAssembly has the plain steps, the portable and the Dekker kernel.
  assert.deepEqual([...kernels].sort(), ['dekker', 'plain', 'portable']);
  assert.throws(() => core.setKernel('wasm'), RangeError);
  try {
    for (const name of kernels) {
      assert.equal(core.setKernel(name), true, `kernel ${name} is listed but cannot be set`);
      assert.equal(core.kernelName(), name);
      // The small inputs and every twentieth line up to 10^6 (the plain
      // loops take the module about a second per 10^7 terms), under each
      // kernel.
      const subset = (kind, limit) =>
        ofKind(kind).filter((line, index) => /^-?\d+$/.test(line.input) &&
          (Math.abs(Number(line.input)) <= limit || (index % 20 === 0 && Math.abs(Number(line.input)) <= 1e6)));
      for (const [kind, answer] of [['quadsum', quadsumAnswer], ['divergo', divergoAnswer]]) {
        for (const line of subset(kind, 1100)) {
          assert.deepStrictEqual({ kind, input: line.input, ...answer(line) }, line, `kernel ${name}`);
        }
      }
    }
  } finally {
    core.setKernel(original);
  }
});

test('limit tables under "." and ","', () => {
  compareAll('tables', (line) => core.limitTables(line.input), 2);
  const tables = core.limitTables(',');
  assert.deepEqual(tables.StringGrid1[0], ['n', 'e']);
  assert.equal(tables.StringGrid1.length, 15);
  assert.equal(tables.StringGrid2.length, 800);
  assert.match(tables.StringGrid1[1][1], /^2,5937424601/);
  // The separator is an argument: no other value is taken for one.
  for (const sep of ['', ';', ',,', undefined]) assert.throws(() => core.limitTables(sep));
});

test('explanations of the results and of table cells under "." and ","', () => {
  // A few results, complete runs and runs ended by an error, with the same
  // texts as the windows' tooltips, panels and descriptions.
  explained('quadsumExplained', (k, sep) => core.quadsum(k, sep), 10);
  explained('divergoExplained', (n, sep) => core.divergoOrder(n, sep), 8);
  explained('cellExplained', (cell, sep) => {
    const [grid, row, col] = cell.split(' ');
    return { explanation: core.explainCell(grid, Number(row), Number(col), sep) };
  }, 26);
  // The fixture is what it says: explanations where texts were written, in
  // the window's separator (quadsum's texts use "." in any locale).
  const k10 = ofKind('quadsumExplained').find((line) => line.input === ', 10');
  assert.equal(k10.records.length, 9);
  assert.equal(k10.records[8].field, 'EditPi');
  assert.match(k10.records[8].explanation.text, /^Uloženo jako 80bitová rozšířená přesnost \(extended\)\n/);
  assert.match(k10.records[8].explanation.short, /^přesná hodnota 3\.14159265358979323/);
  const k0 = ofKind('quadsumExplained').find((line) => line.input === '. 0');
  assert.equal(k0.records.length, 5);
  const n22 = ofKind('divergoExplained').find((line) => line.input === ', 22');
  assert.match(n22.records[0].explanation.text, /\nRozdíl proti součtu zprava: [^\n]*,/);
  const header = ofKind('cellExplained').find((line) => line.input === '. StringGrid1 0 1');
  assert.equal(header.explanation, null);
  const cell = ofKind('cellExplained').find((line) => line.input === ', StringGrid1 1 1');
  assert.match(cell.explanation.text, /Chyba proti e: /);
  assert.ok(cell.explanation.full.length > cell.explanation.text.length - 200);
});

test('the plot after "Graf": every pixel and every label', () => {
  const [expected] = ofKind('plot');
  const plot = core.plot();
  assert.equal(plot.width, 1000);
  assert.equal(plot.height, 500);
  assert.ok(plot.rgba instanceof Uint8Array);
  assert.equal(plot.rgba.length, 1000 * 500 * 4);
  assert.equal(plot.width, expected.width);
  assert.equal(plot.height, expected.height);
  const pixels = Buffer.from(plot.rgba.buffer, plot.rgba.byteOffset, plot.rgba.byteLength).toString('base64');
  if (pixels !== expected.rgba) {
    const want = Buffer.from(expected.rgba, 'base64');
    const at = want.findIndex((byte, i) => byte !== plot.rgba[i]);
    assert.fail(`pixels differ, first at byte ${at} (x ${(at / 4) % 1000 | 0}, y ${(at / 4000) | 0})`);
  }
  assert.deepStrictEqual(plot.labels, expected.labels);
});

// The FNV-1a hash of bytes, as the native tool writes it.
function fnv1a(bytes) {
  let hash = 2166136261;
  for (const byte of bytes) hash = Math.imul(hash ^ byte, 16777619) >>> 0;
  return hash.toString(16).padStart(8, '0');
}

test('histories of results: the picture bit for bit, its texts and rows', () => {
  const historyOf = (line) => {
    const [sep, ratio, field, ...rest] = line.input.split(' ');
    const h = core.history(field, rest.join(' '), Number(ratio), 560, 320, sep);
    if (h === null) return { history: null };
    const { width, height, rgba, cells, headings, rows, tsv, description, caption, note } = h;
    assert.ok(rgba instanceof Uint8Array);
    assert.equal(rgba.length, width * height * 4);
    return { history: { width, height, hash: fnv1a(rgba), cells, headings, rows, tsv, description, caption, note } };
  };
  compareAll('history', historyOf, 21);
  // The fixture holds what it says: the picture at the ratio asked for, the
  // rows up to the k of the command, the last one the field's text.
  const line = (input) => ofKind('history').find((l) => l.input === input).history;
  const edit1 = line('. 1 Edit1 1000');
  assert.deepEqual([edit1.width, edit1.height], [560, 320]);
  assert.deepEqual([line('. 2 Edit3 100000').width, line(', 1.5 EditS2 10').width], [1120, 840]);
  const last = edit1.rows.at(-1);
  assert.equal(last[0], '1000');
  assert.equal(last[1], core.quadsum('1000', '.').records[0].text);
  for (const n of ['1', '10', '100']) {
    assert.equal(edit1.rows.find((r) => r[0] === n)[1], core.quadsum(n, '.').records[0].text, `n = ${n}`);
  }
  const left = line(', 1 EditZleva 1000');
  assert.equal(left.rows.at(-1)[1], core.divergoOrder('1000', ',').records[0].text);
  assert.match(left.rows.at(-1)[1], /^7,48/);
  assert.ok(edit1.cells.length > 0 && edit1.description !== '');
  // The stagnation run's sum: a row at each report, the last the end's.
  const soucet = line(', 1 EditSoucet ');
  assert.equal(soucet.rows.length, 210);
  assert.deepEqual(soucet.rows.at(-1).slice(0, 2), ['2097152', '15.40368271']);
  // A table's value column: its cells' texts in the separator asked for.
  const tables = core.limitTables(',');
  assert.deepEqual(line(', 1 StringGrid1 3 1').rows.map((r) => r.slice(0, 2)), tables.StringGrid1.slice(1));
  assert.deepEqual(line(', 1.5 StringGrid2 616 1').rows.map((r) => r.slice(0, 2)), tables.StringGrid2.slice(1));
  assert.equal(line('. 2 StringGrid1 14 1').rows[0][1], core.limitTables('.').StringGrid1[1][1]);
  for (const input of ['. 1 Edit2 0', '. 1 EditZleva x', '. 1 EditSoucet 10', '. 1 EditSecteno ', '. 1 StringGrid1 3 0',
    '. 1 StringGrid1 0 1', '. 1 StringGrid2 800 1', '. 1 StringGrid1 3 1 1']) assert.equal(line(input), null, input);
  assert.throws(() => core.history('Edit1', '10', 1, 560, 320, ';'), RangeError);
});

test('stagnation runs: every report and the end, two runs at once in one instance', () => {
  const [expected] = ofKind('stagnation');
  // A second run starts at the outer run's third report and goes to its end
  // there, as a click at a report starts a nested run in the window.
  const outer = new core.StagnationRun('.');
  const reports = [];
  const nested = [];
  let step;
  try {
    for (;;) {
      step = outer.step();
      assert.deepEqual(step.records.map((r) => r.field), ['EditSecteno', 'EditSoucet']);
      reports.push(`${step.records[0].text} ${step.records[1].text}`);
      if (step.done) break;
      // A report on the way is not explained, as in the window.
      assert.deepEqual(step.records.map((r) => r.explanation), [null, null]);
      assert.ok(reports.length <= expected.reports.length, 'the run does not end');
      if (reports.length === 3) {
        const inner = new core.StagnationRun(',');
        try {
          for (let s = inner.step(); ; s = inner.step()) {
            nested.push(`${s.records[0].text} ${s.records[1].text}`);
            if (s.done) break;
          }
        } finally {
          inner.delete();
        }
      }
    }
  } finally {
    outer.delete();
  }
  assert.deepStrictEqual(reports, expected.reports);
  assert.deepStrictEqual(nested, expected.reports);
  assert.equal(reports.at(-1), '2097152 15.40368271');
  // The end is explained: the count as an integer, the sum as a single.
  assert.deepStrictEqual(step.records, expected.records);
  assert.match(step.records[1].explanation.text, /^Uloženo jako 32bitová jednoduchá přesnost \(single\)\n/);
  assert.equal(step.records[1].bits, '4176757C');
});

test('digests of random operations of the arithmetic layer', () => {
  compareAll('ops', (line) => {
    const [seed, count] = line.input.split(' ').map(Number);
    return { digest: core.opsDigest(seed, count) };
  }, 3);
});
