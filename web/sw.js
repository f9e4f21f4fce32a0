// The service worker: keeps this build's files so the game starts without a
// connection after one visit, and serves them from there without asking the
// network. web/finish-site.py writes the build's list below (every file with its
// content hash), so each build is a new worker with a cache of its own. A new
// build's worker fills its cache in the background and takes over once no page
// of the old build is open (a running game never mixes two builds); then it
// removes the caches of the builds before it.
"use strict";

const BUILD = { version: "unstamped", files: {} };  // filled in by web/finish-site.py
const PREFIX = "roadguard-";
const CACHE = PREFIX + BUILD.version;

// A listed file's address as the page asks for it: with its hash as the version.
function addressOf(name) {
  const entry = BUILD.files[name];
  return entry && entry.hash ? name + "?v=" + entry.hash : name;
}

// The page itself under its folder's address; the rest as listed.
const ADDRESSES = ["./"].concat(
  Object.keys(BUILD.files).filter((name) => name !== "index.html").map(addressOf));

self.addEventListener("install", (event) => {
  // Straight from the server (or a fresh HTTP cache entry): never a stale page.
  event.waitUntil(caches.open(CACHE).then((cache) =>
    Promise.all(ADDRESSES.map((address) =>
      fetch(new Request(address, { cache: address === "./" ? "no-cache" : "default" }))
        .then((response) => {
          if (!response.ok) throw new Error(address + ": " + response.status);
          return cache.put(address, response);
        })))));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names
      .filter((name) => name.startsWith(PREFIX) && name !== CACHE)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  const scope = new URL(self.registration.scope);
  let key = null;
  if (request.mode === "navigate" && url.pathname.startsWith(scope.pathname)) {
    key = "./";  // the game's page, whichever address within the folder opened it
  } else if (url.pathname.startsWith(scope.pathname)) {
    key = url.pathname.slice(scope.pathname.length) + url.search;
  }
  if (key === null || !ADDRESSES.includes(key)) return;  // not ours: the network's
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(key))
    .then((hit) => hit || fetch(request)));
});
