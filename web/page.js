// The page around the game: checks for WebGL 2 before anything loads,
// downloads the program and its packed assets with one bar over all of them
// (a dropped connection is tried again; a download that keeps failing says so
// and offers a retry), starts the game on the canvas with its save in the
// browser's storage (web/pre.js), shows the save's troubles once in a notice,
// registers the service worker that keeps the game for offline starts, and
// offers a small hook (window.roadguard) through which tests read the game.
// Sound: browsers keep a page's audio suspended until the player touches it,
// so the first touch (or click, or key) resumes it; while the tab is hidden it
// is suspended again, and it resumes when the tab comes back.
"use strict";

(function () {
  const loading = document.getElementById("loading");
  const fill = loading.querySelector(".fill");
  const status = loading.querySelector(".status");
  const retry = loading.querySelector(".retry");
  const message = document.getElementById("message");
  const notice = document.getElementById("notice");
  const canvas = document.getElementById("canvas");

  function showMessage(text) {
    loading.hidden = true;
    canvas.hidden = true;
    message.textContent = text;
    message.hidden = false;
  }

  function progress(fraction, text) {
    const percent = Math.round(Math.max(0, Math.min(1, fraction)) * 100);
    fill.style.width = percent + "%";
    loading.setAttribute("aria-valuenow", String(percent));
    if (text) status.textContent = text;
  }

  // The build's files with their sizes and content hashes (web/finish-site.py writes
  // them into the page); without them the files load by plain name.
  let listed = {};
  try {
    const text = document.getElementById("roadguard-files").textContent;
    listed = (JSON.parse(text) || {}).files || {};
  } catch (e) {
    listed = {};
  }
  // A file's address: its hash in the query, so a new build is a new address and a
  // browser may keep each one for good.
  function urlOf(name) {
    const entry = listed[name];
    return entry && entry.hash ? name + "?v=" + entry.hash : name;
  }

  const probe = document.createElement("canvas").getContext("webgl2");
  if (!probe) {
    showMessage("Roadguard draws with WebGL 2, which this browser does not offer or has " +
                "switched off. Try a current browser, or turn on hardware acceleration " +
                "in its settings.");
    window.roadguard = { ready: Promise.reject(new Error("no WebGL 2")) };
    window.roadguard.ready.catch(() => {});
    return;
  }
  const lose = probe.getExtension("WEBGL_lose_context");
  if (lose) lose.loseContext();  // the probe's context is not needed any more

  // No pinch zoom or double-tap zoom anywhere on the page, even outside the canvas.
  for (const type of ["gesturestart", "gesturechange", "dblclick"]) {
    document.addEventListener(type, (e) => e.preventDefault(), { passive: false });
  }
  document.addEventListener("touchmove", (e) => e.preventDefault(), { passive: false });

  // Ask the browser to keep the save when it clears storage under pressure.
  if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});

  let resolveReady, rejectReady;
  const ready = new Promise((resolve, reject) => {
    resolveReady = resolve;
    rejectReady = reject;
  });
  ready.catch(() => {});

  // The save's troubles, each said once: a line at the top that fades after a while.
  const told = new Set();
  const notices = [];
  let noticeTimer = 0;
  function showNotice(kind, text) {
    if (kind === "saved") {
      if (!told.has("unsaved") || told.has("saved")) return;
      text = "Progress is being saved again.";
    }
    if (told.has(kind)) return;
    told.add(kind);
    notices.push({ kind: kind, text: text });
    notice.textContent = text;
    notice.hidden = false;
    clearTimeout(noticeTimer);
    noticeTimer = setTimeout(() => { notice.hidden = true; }, 8000);
  }

  const Module = {
    canvas: canvas,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    locateFile: (path) => urlOf(path),
    setStatus: () => {},
    roadguardNotice: showNotice,
    roadguardFirstFrame: () => {
      window.roadguard.firstFrameMs = performance.now();
      progress(1);
      loading.hidden = true;
      resolveReady();
      registerWorker();
    },
    roadguardFailed: (why) => {
      showMessage("Roadguard could not start: " + why + ".");
      rejectReady(new Error(why));
    },
    onAbort: (what) => {
      showMessage("Roadguard stopped with an error. Reload the page to try again.");
      rejectReady(new Error(String(what)));
    },
  };
  window.Module = Module;

  // The game's audio context, made by SDL when the game opens its sound device; none
  // before that or where the browser has no Web Audio.
  function audioContext() {
    return Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext : null;
  }
  let touched = false;  // the player has touched the page: the browser lets sound start
  function resumeAudio() {
    const context = audioContext();
    if (context && context.state === "suspended" && !document.hidden) context.resume().catch(() => {});
  }
  for (const type of ["pointerdown", "touchstart", "touchend", "mousedown", "keydown"]) {
    document.addEventListener(type, () => {
      touched = true;
      resumeAudio();
    }, { capture: true, passive: true });
  }
  document.addEventListener("visibilitychange", () => {
    const context = audioContext();
    if (!context) return;
    if (document.hidden) context.suspend().catch(() => {});
    else if (touched) resumeAudio();
  });

  // Leaving the page or hiding it: copy any change of the save to storage now.
  const flush = () => {
    if (Module.roadguardFlush) Module.roadguardFlush();
  };
  window.addEventListener("pagehide", flush);
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "hidden") flush();
  });

  // ---- downloads ----

  const attempts = 4;          // per file, before the page asks the player
  const firstPauseMs = 500;    // then 1 s, 2 s between attempts
  const downloads = [
    { name: "roadguard.wasm", got: 0, size: 0, bytes: null },
    { name: "roadguard.data", got: 0, size: 0, bytes: null },
    { name: "roadguard.js", got: 0, size: 0, bytes: null },
  ];
  for (const d of downloads) d.size = (listed[d.name] && listed[d.name].size) || 0;

  let failed = false;  // a download gave up: the status line says so until a retry

  function showProgress() {
    if (failed) return;
    let got = 0, size = 0;
    for (const d of downloads) {
      got += d.got;
      size += Math.max(d.size, d.got);
    }
    // The downloads fill 95 % of the bar; starting the game fills the rest.
    progress(size ? 0.95 * got / size : 0.05, "Loading…");
  }

  class DownloadError extends Error {
    constructor(text, final) {
      super(text);
      this.final = final;  // trying again at once would not help (not found, refused)
    }
  }

  // One attempt: the whole file, counting its bytes as they come.
  async function fetchOnce(d) {
    d.got = 0;
    const response = await fetch(urlOf(d.name));
    if (!response.ok) {
      throw new DownloadError(d.name + ": the server answered " + response.status,
                              response.status >= 400 && response.status < 500);
    }
    if (!d.size) d.size = Number(response.headers.get("Content-Length")) || 0;
    if (!response.body || !response.body.getReader) {
      const whole = new Uint8Array(await response.arrayBuffer());
      d.got = whole.length;
      return whole;
    }
    const reader = response.body.getReader();
    const parts = [];
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      d.got += value.length;
      showProgress();
    }
    const whole = new Uint8Array(d.got);
    let at = 0;
    for (const part of parts) {
      whole.set(part, at);
      at += part.length;
    }
    if (listed[d.name] && listed[d.name].size && whole.length !== listed[d.name].size)
      throw new DownloadError(d.name + ": the download ended early", false);
    return whole;
  }

  async function download(d) {
    let pause = firstPauseMs;
    for (let attempt = 1; ; attempt++) {
      try {
        d.bytes = await fetchOnce(d);
        showProgress();
        return;
      } catch (e) {
        d.got = 0;
        showProgress();
        const final = e instanceof DownloadError && e.final;
        if (final || attempt >= attempts) throw e;
        console.warn("roadguard: " + d.name + " failed (" + e.message + "); trying again");
        await new Promise((r) => setTimeout(r, pause));
        pause *= 2;
      }
    }
  }

  function startGame() {
    const wasm = downloads[0], data = downloads[1], js = downloads[2];
    Module.wasmBinary = wasm.bytes.buffer;
    Module.getPreloadedPackage = () => {
      const bytes = data.bytes;
      data.bytes = null;  // the packer copies the files out; no need to keep two
      return bytes.buffer.byteLength === bytes.length ? bytes.buffer : bytes.slice().buffer;
    };
    progress(0.95, "Starting…");
    const script = document.createElement("script");
    const source = URL.createObjectURL(new Blob([js.bytes], { type: "text/javascript" }));
    js.bytes = null;
    script.src = source;
    script.onload = () => URL.revokeObjectURL(source);
    document.body.appendChild(script);
  }

  // A file's download, started once: a retry while one still runs waits for that one.
  function ensure(d) {
    if (d.bytes) return Promise.resolve();
    if (!d.running) d.running = download(d).finally(() => { d.running = null; });
    return d.running;
  }

  async function load() {
    failed = false;
    retry.hidden = true;
    progress(0.05, "Loading…");
    showProgress();
    try {
      await Promise.all(downloads.map(ensure));
    } catch (e) {
      if (failed) return;  // another file's failure said so already
      failed = true;
      console.warn("roadguard: the download failed: " + e.message);
      const offline = navigator.onLine === false;
      status.textContent = offline
        ? "No connection. Connect to the internet and try again."
        : "The game could not be downloaded. Check the connection and try again.";
      retry.hidden = false;
      return;
    }
    startGame();
  }
  retry.addEventListener("click", load);
  // A connection that comes back while the page waits: try again by itself.
  window.addEventListener("online", () => {
    if (!retry.hidden) load();
  });

  // ---- offline ----

  // The worker keeps this build's files for starts without a connection. It is
  // registered once the game runs, so its first caching never slows the first start.
  function registerWorker() {
    if (!("serviceWorker" in navigator) || !Object.keys(listed).length) return;
    navigator.serviceWorker.register("sw.js").catch((e) => {
      console.warn("roadguard: no offline copy: " + e.message);
    });
  }

  // ---- for tests and tools ----

  // The running game as the command line's --dump and --report see it.
  function call(name, ...args) {
    if (!Module["_" + name]) throw new Error("the game is not running yet");
    return Module["_" + name](...args);
  }
  window.roadguard = {
    ready: ready,
    firstFrameMs: null,
    snapshot: () => JSON.parse(Module.UTF8ToString(call("roadguard_snapshot"))),
    report: () => JSON.parse(Module.UTF8ToString(call("roadguard_report"))),
    // Ends the level being played, as won (true) or lost; false when no level is loaded.
    endLevel: (won) => call("roadguard_end_level", won ? 1 : 0) === 1,
    // How many times the save has been copied to the browser's storage.
    persisted: () => Module.roadguardPersisted || 0,
    // How the save is kept: { kept, copying, failures, lastError, waiting }.
    saveState: () => (Module.roadguardSaveState ? Module.roadguardSaveState() : null),
    // The notices shown so far, in order: [{ kind, text }].
    notices: () => notices.slice(),
    // The renderer's own figures: { lost, restored, scale }.
    render: () => (Module._roadguard_render_state
      ? JSON.parse(Module.UTF8ToString(call("roadguard_render_state"))) : null),
    // The page's audio: "running", "suspended", "closed", or "none" without an audio context.
    audioState: () => (audioContext() ? audioContext().state : "none"),
  };

  load();
})();
