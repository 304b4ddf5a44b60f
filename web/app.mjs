// SPDX-License-Identifier: GPL-3.0-or-later
// What the three pages share besides their core client (core-client.mjs):
// the live region, Enter in a field, the link to a page's state and offline
// use. The pages compute nothing: every number shown comes from the core.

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

/** Enter in a field runs the command that belongs to it. */
export function enterRuns(field, command) {
  field.addEventListener('keydown', (event) => {
    if (event.key === 'Enter' && !event.isComposing) {
      event.preventDefault();
      command();
    }
  });
}

/** A link to a state of the page: when the page's address has the
 *  parameter `name` (quadsum.html?k=424), its value goes into `field` as if
 *  typed there, and `command` runs as if its button were clicked. The value
 *  is only ever a text field's value: the command reads it as it reads what
 *  is typed, and refuses it the same way. */
export function runFromLink(name, field, command) {
  const value = new URLSearchParams(location.search).get(name);
  if (value === null) return;
  field.value = value;
  command();
}

/** Offline use once loaded: the service worker keeps the site's files. */
export function registerServiceWorker() {
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register(new URL('./sw.js', import.meta.url)).catch(() => {});
  }
}
