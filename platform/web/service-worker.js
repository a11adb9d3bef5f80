// KALDO's service worker: keeps the page's files in a cache of this build, so that the page, once
// opened, starts and works with the network off. tools/make_web_worker.py writes the cache's name
// (the version and a hash of the files) and the list of files in; a new build is a new worker
// with a cache of its own. It takes over when no page of the old build is open any more (or when
// a page asks it to), and then deletes the old caches: a page never runs on files of two builds.
'use strict';
const CACHE = '@CACHE@';
const FILES = @FILES@;
const PREFIX = 'kaldo-';

self.addEventListener('install', (event) => {
  // From the server itself, not from the browser's HTTP cache (which may hold the old build).
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(FILES.map((name) => new Request(name, { cache: 'reload' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith(PREFIX) && n !== CACHE)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// A page that is told a new build is ready may ask for it now (it reloads when it has it).
self.addEventListener('message', (event) => {
  if (event.data === 'kaldo-update') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The page under any query (index.html?batch=NAME) is the same page.
  const ignoreSearch = request.mode === 'navigate';
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(request, { ignoreSearch }))
    .then((kept) => kept || fetch(request)));
});
