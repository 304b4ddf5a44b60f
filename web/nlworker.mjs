// SPDX-License-Identifier: GPL-3.0-or-later
// The worker that runs the core for a page (core-client.mjs speaks to it),
// so that the page never freezes. It knows no command: a message names the
// core's function and its arguments, or a class of the core whose object
// is a run made of steps.
//
// Commands are handled one after the other, as a desktop window handles its
// events on its one thread. Only a run hands control back while it computes:
// after every step (the stagnation run's report, every 10000 terms) the
// commands that have arrived meanwhile are handled before the run goes on.
// A run started then runs inside the first one, to its end, before the
// interrupted run continues. A command that fails is reported to the page,
// which shows its error box, and nothing goes on until the page says that
// the box was closed.
//
// Messages: { load: url } first (null: the site's core); then
// { id, method, args } -> { id, result, ms } or, when it throws, { id, error };
// { id, run, args } -> { id, result: step, depth, ms } at every step until
// the step says done; { errorClosed: true }.

let core = null;
let loading = null;
const queue = [];
const runs = []; // the runs under way, innermost last
let waitingForErrorBox = false;
let working = false;

function load(url) {
  loading = import(url || './core/nlcore.mjs')
    .then((module) => module.default())
    .then((instance) => {
      core = instance;
      self.postMessage({ loaded: true });
    })
    .catch((error) => {
      self.postMessage({ loaded: false, error: messageOf(error) });
    });
}

const messageOf = (error) => String(error && error.message ? error.message : error);
const failed = (value) => !!value && typeof value.error === 'string' && value.error !== '';

// Replies with a result; its typed arrays go as copies whose memory the
// page then owns (never a view of the core's own memory).
function reply(message, result) {
  const transfer = [];
  if (result && typeof result === 'object' && !Array.isArray(result)) {
    for (const [key, value] of Object.entries(result)) {
      if (ArrayBuffer.isView(value)) {
        result[key] = value.slice();
        transfer.push(result[key].buffer);
      }
    }
  }
  self.postMessage({ ...message, result }, transfer);
  if (failed(result)) waitingForErrorBox = true;
}

function timed(work) {
  const start = performance.now();
  const value = work();
  return { value, ms: performance.now() - start };
}

function handle(message) {
  const { id } = message;
  if (!core) throw new Error('The core is not loaded');
  if (message.run) {
    const { value: run, ms } = timed(() => new core[message.run](...message.args));
    runs.push({ id, run, ms });
    return;
  }
  const fn = core[message.method];
  if (typeof fn !== 'function') throw new Error(`Unknown function ${message.method}`);
  const { value, ms } = timed(() => fn(...message.args));
  reply({ id, ms }, value);
}

// Moves the innermost run on by one step.
function step() {
  const depth = runs.length - 1;
  const current = runs[depth];
  const { value, ms } = timed(() => current.run.step());
  if (value.done || failed(value)) {
    runs.pop();
    current.run.delete();
  }
  reply({ id: current.id, depth, ms: ms + current.ms }, value);
  current.ms = 0;
}

// Handles what is pending, then moves the innermost run on by one step;
// repeats while there is something to do.
async function work() {
  if (working) return;
  working = true;
  try {
    await loading;
    for (;;) {
      while (queue.length > 0 && !waitingForErrorBox) {
        const message = queue.shift();
        try {
          handle(message);
        } catch (error) {
          self.postMessage({ id: message.id, error: messageOf(error) });
          waitingForErrorBox = true;
        }
      }
      if (waitingForErrorBox || runs.length === 0) break;
      try {
        step();
      } catch (error) {
        const { id, run } = runs.pop();
        try {
          run.delete();
        } catch {
          /* already gone with the failure */
        }
        self.postMessage({ id, error: messageOf(error) });
        waitingForErrorBox = true;
      }
      // Lets the messages that arrived meanwhile in before the next step.
      await new Promise((resolve) => setTimeout(resolve, 0));
    }
  } finally {
    working = false;
  }
}

self.addEventListener('message', (event) => {
  const message = event.data;
  if ('load' in message) {
    load(message.load);
  } else if (message.errorClosed) {
    waitingForErrorBox = false;
  } else {
    queue.push(message);
  }
  work();
});
