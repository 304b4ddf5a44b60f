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
import { launchBrowser, openPage, startServer } from './support.mjs';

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
  const figures = await page.evaluate(async (arg, repeats) => {
    const worker = new Worker('./nlworker.mjs', { type: 'module' });
    let next = 1;
    const ask = (message) => new Promise((resolve, reject) => {
      const id = next++;
      const listener = (event) => {
        if (event.data.id !== id) return;
        worker.removeEventListener('message', listener);
        if (event.data.error) reject(new Error(event.data.error));
        else resolve(event.data);
      };
      worker.addEventListener('message', listener);
      worker.postMessage({ id, ...message });
    });
    const init = await ask({ cmd: 'init', separator: '.' });
    // Where the core's default is the plain loop itself, the portable
    // kernel is compared with it.
    const defaultKernel = init.kernel === 'plain' ? 'portable' : init.kernel;
    const result = { defaultKernel, rows: [] };
    for (const what of ['quadsum', 'divergo']) {
      const best = {};
      for (let r = 0; r < repeats; r += 1) {
        for (const kernel of [defaultKernel, 'plain']) {
          await ask({ cmd: 'setKernel', name: kernel });
          const { ms } = await ask({ cmd: 'bench', what, arg });
          best[kernel] = Math.min(best[kernel] ?? Infinity, ms);
        }
      }
      await ask({ cmd: 'setKernel', name: init.kernel });
      result.rows.push({ what, defaultMs: best[defaultKernel], plainMs: best.plain });
    }
    worker.terminate();
    return result;
  }, size, repeats);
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
