// SPDX-License-Identifier: GPL-3.0-or-later
// The one way the pages (and the browser tests) reach the core: a client
// that owns the worker running it (nlworker.mjs), counts the commands that
// are running (the busy state), and shows a command's failure in the error
// box, telling the worker when the box is closed, since nothing goes on
// there until then.
//
//   const core = createCoreClient({ show: showRecords });
//   const { records, error } = await core.quadsum(kText);
//
// Every command resolves to what the core's function gives; its records
// have reached `show` by then, and a failure ({ error: message }, or the
// `error` of a result) has opened the error box. The core's functions take
// the decimal separator as their last argument where their texts depend on
// it; the client adds the one it was made with.

/** "," for a language that writes a decimal comma, else ".". */
export function decimalSeparatorOf(language) {
  try {
    const parts = new Intl.NumberFormat(language || 'en').formatToParts(1.5);
    const decimal = parts.find((p) => p.type === 'decimal');
    return decimal && decimal.value === ',' ? ',' : '.';
  } catch {
    return '.';
  }
}

export function browserDecimalSeparator() {
  return decimalSeparatorOf(navigator.language);
}

/** The message as the desktop's error box shows it: a full stop is added
 *  when the last character's code is above that of ".". */
export function withFullStop(message) {
  if (message.length > 0 && message.charCodeAt(message.length - 1) > 46) return message + '.';
  return message;
}

/** The page's error box: a modal dialog titled with the program's name,
 *  the message and one OK button. Resolves when it is closed; the focus
 *  goes back to where it was. */
export function showErrorBox(message) {
  const dialog = document.getElementById('ErrorBox');
  const text = document.getElementById('ErrorText');
  const previous = document.activeElement;
  text.textContent = withFullStop(message);
  return new Promise((resolve) => {
    dialog.addEventListener(
      'close',
      () => {
        if (previous && typeof previous.focus === 'function' && previous.isConnected) {
          previous.focus();
        }
        resolve();
      },
      { once: true },
    );
    dialog.showModal();
    document.getElementById('ErrorOk').focus();
  });
}

/** Marks the page's form busy (or not) while a command runs. */
export function showBusy(busy) {
  const form = document.getElementById('Form1');
  const progress = document.getElementById('Progress');
  if (!form || !progress) return;
  if (busy) {
    form.setAttribute('aria-busy', 'true');
    progress.hidden = false;
  } else {
    form.removeAttribute('aria-busy');
    progress.hidden = true;
  }
}

/** The page is ready for its commands: the core is loaded. */
export function markReady(separator) {
  document.documentElement.dataset.separator = separator;
  document.documentElement.dataset.ready = 'true';
}

const failureOf = (value) => (value && typeof value.error === 'string' && value.error !== '' ? value.error : '');

// The core's functions that the client offers as its methods, each with
// the arguments the caller gives; `withSeparator`: the client's separator
// follows them; `isBusy`: the page is busy until it ends; `orNull`: a
// failure resolves to null.
const COMMANDS = {
  // quadsum's "Výpočet" for the text of k: { records, error }.
  quadsum: { withSeparator: true, isBusy: true },
  // divergo's order of summation for the text of N: { records, error }.
  divergoOrder: { withSeparator: true, isBusy: true },
  // eulerlim's tables: { StringGrid1: rows, StringGrid2: rows }.
  limitTables: { withSeparator: true },
  // eulerlim's plot: { width, height, rgba, labels }.
  plot: { isBusy: true },
  // (grid, row, col): the explanation of a cell of grid "StringGrid1" or
  // "StringGrid2", or null.
  explainCell: { withSeparator: true, orNull: true },
  // (field, input, pixelRatio, width, height): the tab "Průběh chyby" of a
  // result's panel for the input of the command that wrote the field ("" for
  // the stagnation run's sum; for a table cell, the grid and "row col"), or
  // null: { width, height, rgba, cells, headings, rows, tsv, description,
  // caption, note }.
  history: { withSeparator: true, orNull: true },
  // The test module only, (name): true if the fast-sum kernel of that name
  // runs here and is now used.
  setKernel: {},
};

/**
 * The client. Options:
 *  - `separator`: "," or "." (default: that of the browser's language);
 *  - `coreModule`: the core module's URL, relative to this file (default
 *    the site's core; the tests name the test module, which has setKernel);
 *  - `show(records, command)`: puts the records of each result and report
 *    in place; `command` is { method, args, client } of the command that
 *    formed them (args with the separator), so that a field can ask the
 *    client for more about its result later;
 *  - `errorBox(message)`: shows a failure, resolves when it is closed
 *    (default the page's error box; null: the caller alone sees it);
 *  - `busy(flag)`: shows the busy state (default the page's form);
 *  - `ready(separator)`: the core is loaded (default marks the page).
 */
export function createCoreClient({
  separator = browserDecimalSeparator(),
  coreModule,
  show = () => {},
  errorBox = showErrorBox,
  busy = showBusy,
  ready = markReady,
} = {}) {
  const worker = new Worker(new URL('./nlworker.mjs', import.meta.url), { type: 'module' });
  const waiting = new Map(); // id -> { resolve, onReport, busy, command }
  let nextId = 1;
  let running = 0;
  let coreMs = 0;
  let loaded;
  const loading = new Promise((resolve) => {
    loaded = resolve;
  });

  function setRunning(change) {
    const before = running;
    running += change;
    if (busy && (before === 0) !== (running === 0)) busy(running > 0);
  }

  // A failure opens the box; the worker waits until it is closed.
  // A box that cannot open counts as closed, so that the worker goes on.
  function fail(message) {
    let closed;
    try {
      closed = errorBox ? errorBox(message) : undefined;
    } catch (error) {
      console.error('error box', error);
    }
    Promise.resolve(closed)
      .catch((error) => console.error('error box', error))
      .then(() => worker.postMessage({ errorClosed: true }));
  }

  worker.addEventListener('message', (event) => {
    const message = event.data;
    if ('loaded' in message) {
      if (message.loaded && ready) ready(separator);
      loaded(message);
      if (!message.loaded) fail(message.error);
      return;
    }
    const request = waiting.get(message.id);
    if (!request) return;
    coreMs += message.ms || 0;
    const value = 'result' in message ? message.result : { error: message.error };
    if (value && Array.isArray(value.records)) show(value.records, request.command);
    const error = failureOf(value);
    // A report of a run on its way.
    if (request.onReport && !error) {
      const report = { ...value, depth: message.depth };
      request.onReport(report);
      if (!value.done) return;
    }
    waiting.delete(message.id);
    if (request.busy) setRunning(-1);
    if (error) fail(error);
    request.resolve(value);
  });
  worker.addEventListener('error', (event) => {
    console.error('worker error', event.message);
  });
  worker.postMessage({ load: coreModule ? new URL(coreModule, import.meta.url).href : null });

  // One command: `method` of the core with `args`, or with `run` the object
  // of that class made with `args`, whose step() the worker calls until it
  // says done, handing each report to `onReport`.
  function request(fields, { isBusy = false, onReport = null } = {}) {
    const id = nextId++;
    if (isBusy) setRunning(1);
    return new Promise((resolve) => {
      const command = { method: fields.method ?? fields.run, args: fields.args, client };
      waiting.set(id, { resolve, onReport, busy: isBusy, command });
      worker.postMessage({ id, ...fields });
    });
  }
  const call = (method, args, options) => request({ method, args }, options);

  const client = {
    separator,
    /** Resolves when the core is loaded: { loaded, error }. */
    ready: loading,
    /** Milliseconds the worker has spent in the core's functions so far. */
    get coreMs() {
      return coreMs;
    },
    /** divergo's stagnation run: `onReport({ records, done, depth })` at
     *  every report; resolves to the final one. */
    stagnation: (onReport = () => {}) =>
      request({ run: 'StagnationRun', args: [separator] }, { isBusy: true, onReport }),
    /** Any function of the core with exactly these arguments. */
    call: (method, ...args) => call(method, args),
    /** Ends the worker. */
    close: () => worker.terminate(),
  };
  for (const [method, { withSeparator, isBusy, orNull }] of Object.entries(COMMANDS)) {
    client[method] = (...args) => {
      const answer = call(method, withSeparator ? [...args, separator] : args, { isBusy });
      return orNull ? answer.then((value) => (failureOf(value) ? null : value)) : answer;
    };
  }
  return client;
}
