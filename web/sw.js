// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the site's files so that the pages work offline once loaded. The
// files are taken from the network when it answers (so a new build is seen
// at once) and from the cache when it does not.
const CACHE = 'numlessons-v1';
const FILES = [
  './', 'index.html', 'eulerlim.html', 'quadsum.html', 'divergo.html', 'style.css',
  'app.mjs', 'core-client.mjs', 'exact.mjs', 'eulerlim.mjs', 'quadsum.mjs', 'divergo.mjs', 'nlworker.mjs',
  'core/nlcore.mjs', 'core/nlcore.wasm', 'manifest.webmanifest',
  'icons/eulerlim.svg', 'icons/quadsum.svg', 'icons/divergo.svg',
  'icons/eulerlim-256.png', 'icons/quadsum-256.png', 'icons/divergo-256.png',
];

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches.open(CACHE).then((cache) =>
      Promise.all(FILES.map((file) => cache.add(new Request(file, { cache: 'reload' })).catch(() => {}))),
    ),
  );
  self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys().then((keys) => Promise.all(keys.filter((k) => k !== CACHE).map((k) => caches.delete(k)))),
  );
  self.clients.claim();
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    fetch(request)
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          caches.open(CACHE).then((cache) => cache.put(request, copy));
        }
        return response;
      })
      .catch(() => caches.match(request, { ignoreSearch: true })),
  );
});
