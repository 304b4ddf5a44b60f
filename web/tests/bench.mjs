// SPDX-License-Identifier: GPL-3.0-or-later
// The heavy commands in the browser with the core's default kernel against
// its plain reference loop, in the same page and the same worker:
//   node web/tests/bench.mjs [k_or_N] [repeats]
// Prints the time of each and the ratio plain / default (above 1: the
// default kernel is faster); where the default is the plain loop, the
// portable kernel stands in for it. Not a test: a figure to read.
import { launchBrowser, openPage, startServer } from './support.mjs';

const size = process.argv[2] || '100000000';
const repeats = Number(process.argv[3] || 3);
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
  console.log(`chromium ${await browser.version()}, k = N = ${size}, best of ${repeats}`);
  for (const row of figures.rows) {
    console.log(`${row.what.padEnd(8)} default kernel (${figures.defaultKernel}) ${row.defaultMs.toFixed(0)} ms, ` +
      `plain ${row.plainMs.toFixed(0)} ms, ratio plain/default ${(row.plainMs / row.defaultMs).toFixed(2)}`);
  }
} finally {
  await browser.close();
  await server.close();
}
