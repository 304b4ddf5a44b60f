// SPDX-License-Identifier: GPL-3.0-or-later
// The worker that runs the core for a page, so that the page never freezes.
//
// Commands are handled one after the other, as a desktop window handles its
// events on its one thread. Only the stagnation run hands control back while
// it computes: after every report (every 10000 terms) the commands that have
// arrived meanwhile are handled before the run goes on. A stagnation command
// that arrives then starts a second run inside the first one, which runs to
// its end before the interrupted run continues; a command that fails shows
// its error box, and nothing goes on until the page says it was closed.
import createNlCore from './core/nlcore.mjs';

let separator = '.';
const cores = []; // cores[d]: the core of the run at depth d (and cores[0] for the rest)
const queue = [];
const runs = []; // the stagnation runs, innermost last
let waitingForErrorBox = false;
let working = false;

async function coreAt(depth) {
  while (cores.length <= depth) {
    const core = await createNlCore();
    core.setDecimalSeparator(separator);
    if (cores.length > 0 && cores[0].kernelName) {
      // Every instance sums with the same kernel.
      try {
        core.setKernel(cores[0].kernelName());
      } catch {
        /* a kernel that one instance has, all have */
      }
    }
    cores.push(core);
  }
  return cores[depth];
}

function reply(message, transfer) {
  self.postMessage(message, transfer || []);
}

function failed(id, cmd, error) {
  waitingForErrorBox = true;
  reply({ id, cmd, error: String(error) });
}

async function handle(message) {
  const { id, cmd } = message;
  const core = await coreAt(0);
  switch (cmd) {
    case 'init':
      separator = message.separator === ',' ? ',' : '.';
      for (const c of cores) c.setDecimalSeparator(separator);
      reply({ id, cmd, separator: core.decimalSeparator(), kernel: core.kernelName ? core.kernelName() : '' });
      break;
    case 'quadsum': {
      const result = core.quadsum(String(message.k));
      reply({ id, cmd, texts: result.texts, bits: result.bits, explanations: result.explanations, error: result.error });
      if (result.error) waitingForErrorBox = true;
      break;
    }
    case 'divergoOrder': {
      const result = core.divergoOrder(String(message.n));
      reply({ id, cmd, ...result });
      if (result.error) waitingForErrorBox = true;
      break;
    }
    case 'stagnation': {
      const depth = runs.length;
      const runCore = await coreAt(depth);
      runCore.stagnationStart();
      runs.push({ id, core: runCore, depth });
      reply({ id, cmd: 'stagnationStarted', depth });
      break;
    }
    case 'limitTables':
      reply({ id, cmd, table1: core.limitTable1(), table2: core.limitTable2() });
      break;
    case 'explainCell':
      // The explanation of one cell, made when the page asks for it.
      reply({ id, cmd, table: message.table, row: message.row, col: message.col, explanation: core.explainLimitCell(message.table, message.row, message.col) });
      break;
    case 'plot': {
      const plot = core.plot();
      const rgba = new Uint8Array(plot.rgba); // a copy the page may own
      reply({ id, cmd, width: plot.width, height: plot.height, rgba, labels: plot.labels }, [rgba.buffer]);
      break;
    }
    case 'setKernel':
      for (const c of cores) c.setKernel(message.name);
      reply({ id, cmd, kernel: core.kernelName() });
      break;
    case 'bench': {
      // Times one command with the kernel in use; the benchmark script
      // compares kernels in the same page.
      const start = performance.now();
      if (message.what === 'quadsum') core.quadsum(String(message.arg));
      else core.divergoOrder(String(message.arg));
      reply({ id, cmd, ms: performance.now() - start, kernel: core.kernelName() });
      break;
    }
    default:
      reply({ id, cmd, error: `unknown command ${cmd}` });
  }
}

// Handles what is pending, then moves the innermost stagnation run on by
// one report; repeats while there is something to do.
async function work() {
  if (working) return;
  working = true;
  try {
    for (;;) {
      while (queue.length > 0 && !waitingForErrorBox) {
        const message = queue.shift();
        try {
          await handle(message);
        } catch (error) {
          failed(message.id, message.cmd, error && error.message ? error.message : error);
        }
      }
      if (waitingForErrorBox || runs.length === 0) break;
      const run = runs[runs.length - 1];
      const report = run.core.stagnationStep();
      reply({
        id: run.id, cmd: 'stagnation', secteno: report.secteno, soucet: report.soucet, done: !!report.done, depth: run.depth,
        sectenoExplanation: report.sectenoExplanation, soucetExplanation: report.soucetExplanation,
      });
      if (report.done) runs.pop();
      // Lets the messages that arrived meanwhile in before the next step.
      await new Promise((resolve) => setTimeout(resolve, 0));
    }
  } finally {
    working = false;
  }
}

self.addEventListener('message', (event) => {
  const message = event.data;
  if (message.cmd === 'errorClosed') {
    waitingForErrorBox = false;
  } else {
    queue.push(message);
  }
  work();
});
