// SPDX-License-Identifier: GPL-3.0-or-later
// What the three pages share: the decimal separator of the browser's
// language, the worker that runs the core, the error box of the desktop
// programs, the live region and the busy state. The pages compute nothing:
// every number shown comes from the core.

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

/** The worker that owns the core; `onMessage` receives its replies. */
export function startWorker(onMessage) {
  const worker = new Worker(new URL('./nlworker.mjs', import.meta.url), { type: 'module' });
  worker.addEventListener('message', (event) => {
    const message = event.data;
    if (message.cmd === 'init') {
      // The core is loaded: the page is ready for its commands.
      document.documentElement.dataset.separator = message.separator;
      document.documentElement.dataset.ready = 'true';
      return;
    }
    onMessage(message);
  });
  worker.addEventListener('error', (event) => {
    console.error('worker error', event.message);
  });
  worker.postMessage({ cmd: 'init', separator: browserDecimalSeparator() });
  return worker;
}

/** The error box: a modal dialog titled with the program's name, the
 *  message and one OK button. Resolves when it is closed; the focus goes
 *  back to where it was. */
export function showError(message) {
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

/** Tells screen readers what has happened. */
export function announce(text) {
  const region = document.getElementById('Status');
  // A changed text is what a live region reads; clear first so that the same
  // message is read again.
  region.textContent = '';
  setTimeout(() => {
    region.textContent = text;
  }, 50);
}

/** Marks the form busy (or not) while the worker computes. */
export function setBusy(busy) {
  const form = document.getElementById('Form1');
  const progress = document.getElementById('Progress');
  if (busy) {
    form.setAttribute('aria-busy', 'true');
    progress.hidden = false;
  } else {
    form.removeAttribute('aria-busy');
    progress.hidden = true;
  }
}

/** Enter in a field runs the command that belongs to it. */
export function enterRuns(field, command) {
  field.addEventListener('keydown', (event) => {
    if (event.key === 'Enter' && !event.isComposing) {
      event.preventDefault();
      command();
    }
  });
}

/** Offline use once loaded: the service worker keeps the site's files. */
export function registerServiceWorker() {
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register(new URL('./sw.js', import.meta.url)).catch(() => {});
  }
}
