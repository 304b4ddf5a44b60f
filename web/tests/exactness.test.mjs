// SPDX-License-Identifier: GPL-3.0-or-later
// The WebAssembly core against the native build, byte for byte: every line
// of the native tool exactness_dump (built with the tests) is asked again of
// the module and must come back the same, texts and the bits behind them.
//
//   node --test web/tests/exactness.test.mjs
//
// Environment: NL_CORE_MODULE the module for node (default
// build-web/core/web/core/nlcore-node.mjs), NL_EXACTNESS_DUMP the native
// tool (default build/tests/web/exactness_dump), NL_EXACTNESS_LONG=1 adds
// N = 2147483647 to the divergo inputs.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { fileURLToPath, pathToFileURL } from 'node:url';
import path from 'node:path';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const modulePath = process.env.NL_CORE_MODULE ?? path.join(root, 'build-web/core/web/core/nlcore-node.mjs');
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

// The texts and bits; the explanations have lines of their own kinds.
const quadsumAnswer = (line) => {
  const { texts, bits, error } = core.quadsum(line.input);
  return { texts, bits, error };
};
const divergoAnswer = (line) => {
  const { left, right, leftBits, rightBits, error } = core.divergoOrder(line.input);
  return { left, right, leftBits, rightBits, error };
};
// The input of an explained line: the separator, a space, the rest.
function explained(kind, answer, expectedCount) {
  compareAll(kind, (line) => {
    core.setDecimalSeparator(line.input[0]);
    try {
      return answer(line.input.slice(2));
    } finally {
      core.setDecimalSeparator('.');
    }
  }, expectedCount);
}

test('quadsum: texts and bits for k from -5 to 1100, odd texts and random k', () => {
  core.setDecimalSeparator('.');
  compareAll('quadsum', quadsumAnswer, 1106 + 200);
});

test('divergo: texts and bits for N from -3 to 400, refused texts and random N', () => {
  core.setDecimalSeparator('.');
  compareAll('divergo', divergoAnswer, 404 + 200);
});

test('every fast-sum kernel of the module gives the same texts and bits', () => {
  core.setDecimalSeparator('.');
  const original = core.kernelName();
  try {
    for (const name of ['plain', 'portable', 'wasm', 'wasm-dekker', 'dekker']) {
      if (!core.setKernel(name)) continue;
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
  for (const which of [1, 2]) {
    compareAll(`table${which}`, (line) => {
      core.setDecimalSeparator(line.input);
      return { rows: which === 1 ? core.limitTable1() : core.limitTable2() };
    }, 2);
  }
  core.setDecimalSeparator('.');
  assert.equal(core.decimalSeparator(), '.');
});

test('explanations of the results and of table cells under "." and ","', () => {
  // A few results, complete runs and runs ended by an error, with the same
  // texts as the windows' tooltips, panels and descriptions.
  explained('quadsumExplained', (k) => ({ explanations: core.quadsum(k).explanations }), 10);
  explained('divergoExplained', (n) => {
    const { leftExplanation, rightExplanation } = core.divergoOrder(n);
    return { leftExplanation, rightExplanation };
  }, 8);
  explained('cellExplained', (cell) => ({ explanation: core.explainLimitCell(...cell.split(' ').map(Number)) }), 26);
  // The fixture is what it says: explanations where texts were written, in
  // the window's separator (quadsum's texts use "." in any locale).
  const k10 = ofKind('quadsumExplained').find((line) => line.input === ', 10');
  assert.equal(k10.explanations.length, 9);
  assert.match(k10.explanations[8].text, /^Uloženo jako 80bitová rozšířená přesnost \(extended\)\n/);
  assert.match(k10.explanations[8].short, /^přesná hodnota 3\.14159265358979323/);
  const k0 = ofKind('quadsumExplained').find((line) => line.input === '. 0');
  assert.deepEqual(k0.explanations.map((e) => e !== null), [true, true, true, true, true, false, false, false, false]);
  const n22 = ofKind('divergoExplained').find((line) => line.input === ', 22');
  assert.match(n22.leftExplanation.text, /\nRozdíl proti součtu zprava: [^\n]*,/);
  const header = ofKind('cellExplained').find((line) => line.input === '. 1 0 1');
  assert.equal(header.explanation, null);
  const cell = ofKind('cellExplained').find((line) => line.input === ', 1 1 1');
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

test('stagnation run: every report and the end', () => {
  const [expected] = ofKind('stagnation');
  core.stagnationStart();
  const reports = [];
  let step;
  for (;;) {
    step = core.stagnationStep();
    reports.push(`${step.secteno} ${step.soucet}`);
    if (step.done) break;
    // A report on the way is not explained, as in the window.
    assert.equal(step.sectenoExplanation, null);
    assert.equal(step.soucetExplanation, null);
    assert.ok(reports.length <= expected.reports.length, 'the run does not end');
  }
  assert.deepStrictEqual(reports, expected.reports);
  assert.equal(reports.at(-1), '2097152 15.40368271');
  // The final report is: the count as an integer, the sum as a single.
  assert.deepStrictEqual(step.sectenoExplanation, expected.sectenoExplanation);
  assert.deepStrictEqual(step.soucetExplanation, expected.soucetExplanation);
  assert.match(step.soucetExplanation.text, /^Uloženo jako 32bitová jednoduchá přesnost \(single\)\n/);
});

test('digests of random operations of the arithmetic layer', () => {
  compareAll('ops', (line) => {
    const [seed, count] = line.input.split(' ').map(Number);
    return { digest: core.opsDigest(seed, count) };
  }, 3);
});
