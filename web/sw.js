// The page's service worker: keeps one build whole so a second visit loads without the network.
// Every file of a build lives under its own version's folder, so a page only ever asks for files
// of its own build, and each build is cached under its own name, all of it or none.
const kCache = '@CACHE_NAME@';
const kFiles = @FILES@;

// A new build takes over as soon as it is cached whole. A page of the previous build still open has
// all its files already (the page loads everything before the game starts), and its folder's
// name is its own, so nothing of the two builds mixes.
self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kFiles)).then(() => self.skipWaiting()));
});

// Then the older builds go.
self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('threadline-') && n !== kCache)
                                      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    // The page from the network when there is one, so a new build shows on the next visit; its
    // files have new URLs and come from the network too. Offline, the cached build's page.
    event.respondWith(fetch(request).catch(() => caches.open(kCache)
      .then((cache) => cache.match('./'))
      .then((page) => page || Response.error())));
    return;
  }
  event.respondWith(caches.open(kCache)
    .then((cache) => cache.match(request))
    .then((hit) => hit || fetch(request)));
});
