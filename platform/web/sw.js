// The app's service worker: it keeps the page, the module, the title's pack and every game's pack
// once fetched, so that the app starts and plays the games already opened with the network off.
// Each build has its own cache; a new build takes over what it shares with the old one (the same
// content-named files) and drops the rest.
'use strict';
var BUILD = '@BUILD@';
var CACHE = 'escape-trio-' + BUILD;
// What the page needs before the title, kept as soon as this worker is installed.
var SHELL = @SHELL@;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.addAll(SHELL);
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return caches.open(CACHE).then(function (cache) {
      var olds = names.filter(function (n) { return n !== CACHE && n.indexOf('escape-trio-') === 0; });
      // Content-named files that the new build ships too come over; then the old caches go.
      return Promise.all(olds.map(function (old) {
        return caches.open(old).then(function (c) {
          return c.keys().then(function (requests) {
            return Promise.all(requests.map(function (r) {
              if (!named(r.url)) return null;
              return cache.match(r).then(function (have) {
                if (have) return null;
                return c.match(r).then(function (reply) { return reply && cache.put(r, reply); });
              });
            }));
          });
        });
      })).then(function () {
        return Promise.all(olds.map(function (old) { return caches.delete(old); }));
      });
    });
  }).then(function () { return self.clients.claim(); }));
});

// Whether the address is of a content-named file (NAME.HASH.EXT), whose bytes never change.
function named(url) {
  return /\.[0-9a-f]{12}\.[a-z]+$/.test(new URL(url).pathname);
}

// The page hands over each pack it fetched itself (before this worker took the page).
self.addEventListener('message', function (event) {
  var name = event.data && event.data.keep;
  if (typeof name !== 'string' || !named(new URL(name, self.registration.scope).href)) return;
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.match(name).then(function (have) { return have || cache.add(name); });
  }));
});

// Content-named files from the cache first; the page and the manifest from the network first, so
// that a new build shows at once, and from the cache when there is no network.
self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (named(request.url)) {
    event.respondWith(caches.open(CACHE).then(function (cache) {
      return cache.match(request).then(function (have) {
        return have || fetch(request).then(function (reply) {
          if (reply.ok) cache.put(request, reply.clone());
          return reply;
        });
      });
    }));
    return;
  }
  event.respondWith(fetch(request).then(function (reply) {
    if (reply.ok) {
      var copy = reply.clone();
      caches.open(CACHE).then(function (cache) { cache.put(request, copy); });
    }
    return reply;
  }, function () {
    return caches.open(CACHE).then(function (cache) {
      return cache.match(request, { ignoreSearch: true }).then(function (have) {
        return have || cache.match('./');
      });
    });
  }));
});
