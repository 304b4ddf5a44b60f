// SPDX-License-Identifier: GPL-3.0-or-later
// The heavy commands in the browser with the core's default kernel against
// its plain reference loop, in the same page and the same worker:
//   node web/tests/bench.mjs [k_or_N] [repeats]
// Prints the time of each and the ratio plain / default (above 1: the
// default kernel is faster); where the default is the plain loop, the
// portable kernel stands in for it. At k = N = 10^8 it also runs the same
// commands natively (build/bench/benchmarks, the fastest kernel of this
// processor) before and after the browser, and prints browser / native with
// the faster native run. Not a test: a figure to read.
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { TEST_CORE, launchBrowser, openPage, startServer } from './support.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const nativeBenchmarks = path.join(root, 'build/bench/benchmarks');

// Milliseconds of processor time per command natively, at 10^8 (the
// benchmarks' quick size), or null where the benchmarks are not built.
function nativeMs() {
  if (!existsSync(nativeBenchmarks)) return null;
  const out = path.join(mkdtempSync(path.join(tmpdir(), 'nl-bench-')), 'native.json');
  execFileSync(nativeBenchmarks, ['--benchmark_filter=^quick/(quadsum|divergo)/own',
    '--benchmark_out_format=json', `--benchmark_out=${out}`], { stdio: 'ignore' });
  const result = {};
  for (const b of JSON.parse(readFileSync(out, 'utf8')).benchmarks) {
    result[b.name.split('/')[1]] = b.cpu_time;  // in ms: the benchmarks' unit
  }
  return result;
}

const size = process.argv[2] || '100000000';
const repeats = Number(process.argv[3] || 3);
const compareNative = size === '100000000';
const nativeBefore = compareNative ? nativeMs() : null;
const server = await startServer();
const browser = await launchBrowser('en-US');
try {
  const page = await openPage(browser, server.url, 'quadsum.html');
  const figures = await page.evaluate(async (arg, repeats, coreModule) => {
    // A client of the test module, which can change the kernel; the time of
    // each command is the worker's time in the core.
    const { createCoreClient } = await import('./core-client.mjs');
    const core = createCoreClient({ separator: '.', coreModule, errorBox: null, busy: null, ready: null });
    const loaded = await core.ready;
    if (!loaded.loaded) throw new Error(loaded.error);
    const kernel = await core.call('kernelName');
    // Where the core's default is the plain loop itself, the portable
    // kernel is compared with it.
    const defaultKernel = kernel === 'plain' ? 'portable' : kernel;
    const result = { defaultKernel, rows: [] };
    const commands = { quadsum: (a) => core.quadsum(a), divergo: (a) => core.divergoOrder(a) };
    for (const [what, command] of Object.entries(commands)) {
      const best = {};
      for (let r = 0; r < repeats; r += 1) {
        for (const name of [defaultKernel, 'plain']) {
          if (!(await core.setKernel(name))) throw new Error(`no kernel ${name}`);
          // quadsum's series 4 overflows from k = 1038 on: the time is that
          // of the first three series and the error, as in the window.
          const before = core.coreMs;
          await command(arg);
          best[name] = Math.min(best[name] ?? Infinity, core.coreMs - before);
        }
      }
      await core.setKernel(kernel);
      result.rows.push({ what, defaultMs: best[defaultKernel], plainMs: best.plain });
    }
    core.close();
    return result;
  }, size, repeats, TEST_CORE);
  const version = await browser.version();
  await browser.close();
  await server.close();
  const nativeAfter = nativeBefore ? nativeMs() : null;
  console.log(`${version}, k = N = ${size}, best of ${repeats}`);
  for (const row of figures.rows) {
    let line = `${row.what.padEnd(8)} default kernel (${figures.defaultKernel}) ${row.defaultMs.toFixed(0)} ms, ` +
      `plain ${row.plainMs.toFixed(0)} ms, default/plain ${(row.defaultMs / row.plainMs).toFixed(3)}`;
    if (nativeAfter) {
      const native = Math.min(nativeBefore[row.what], nativeAfter[row.what]);
      line += `, native ${native.toFixed(0)} ms, browser/native ${(row.defaultMs / native).toFixed(2)}`;
    }
    console.log(line);
  }
} catch (error) {
  await browser.close();
  await server.close();
  throw error;
}
