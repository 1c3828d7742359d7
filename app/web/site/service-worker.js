// Keeps the page's own files, so that it opens and runs offline. The network comes first, so a
// new version is taken as soon as it is served; the kept copy answers when there is none.
// Nothing but the page's own files is ever asked for.
"use strict";

const kCache = "pixanote";
const kFiles = ["./", "index.html", "page.js", "worker.js", "folder_in_memory.js", "style.css",
                "pixanote-web.js", "pixanote-web.wasm", "manifest.webmanifest", "icon-192.png",
                "icon-512.png", "LICENSE.txt"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kFiles)).then(() =>
                                                                                  self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(self.clients.claim());
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin)
    return;
  event.respondWith((async () => {
    const cache = await caches.open(kCache);
    try {
      const response = await fetch(request);
      if (response.ok)
        await cache.put(request, response.clone());
      return response;
    } catch (offline) {
      const kept = await cache.match(request, {ignoreSearch: true});
      if (kept)
        return kept;
      throw offline;
    }
  })());
});
