// The game's service worker: it keeps every file of the game so it plays
// offline after one visit. Online, each file is asked of the server first
// (a cheap "not modified" when nothing changed), so a new build is played
// as soon as it is served; the kept copy answers only when the network
// cannot.
'use strict';
var CACHE = 'pedalrush';
var FILES = ['./', 'index.html', 'pedalrush.js', 'pedalrush.wasm', 'pedalrush.data', 'pedalrush-late.data',
             'manifest.webmanifest',
             'icon-192.png', 'icon-512.png', 'audios/title.mp3', 'audios/pazuno.mp3', 'audios/pazuno2.mp3',
             'audios/pazuno3.mp3', 'audios/fever.mp3'];

self.addEventListener('install', function (e) {
  e.waitUntil(caches.open(CACHE).then(function (c) { return c.addAll(FILES); }).then(function () {
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function (e) {
  e.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', function (e) {
  var req = e.request;
  if (req.method !== 'GET' || new URL(req.url).origin !== self.location.origin) return;
  // The page's address carries the runner's options: one kept copy serves all.
  var key = new URL(req.url);
  key.search = '';
  e.respondWith(fetch(req, { cache: 'no-cache' }).then(function (res) {
    if (res.ok && res.status === 200) {
      var copy = res.clone();
      caches.open(CACHE).then(function (c) { return c.put(key.href, copy); });
    }
    return res;
  }, function () {
    return caches.match(key.href).then(function (hit) { return hit || Response.error(); });
  }));
});
