// The page around the game: checks for WebGL 2 before anything loads, shows a
// loading bar while the program and its packed assets arrive, starts the game
// on the canvas with its save in the browser's persistent storage, and offers
// a small hook (window.roadguard) through which tests read the running game.
"use strict";

(function () {
  const loading = document.getElementById("loading");
  const fill = loading.querySelector(".fill");
  const status = loading.querySelector(".status");
  const message = document.getElementById("message");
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

  const probe = document.createElement("canvas").getContext("webgl2");
  if (!probe) {
    showMessage("Roadguard draws with WebGL 2, which this browser does not offer or has " +
                "switched off. Try a current browser, or turn on hardware acceleration " +
                "in its settings.");
    window.roadguard = { ready: Promise.reject(new Error("no WebGL 2")) };
    window.roadguard.ready.catch(() => {});
    return;
  }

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

  const Module = {
    canvas: canvas,
    arguments: ["--save", "/save/save.db"],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    // The packed assets' download reports "Downloading data... (loaded/total)".
    setStatus: (text) => {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || "");
      if (m) progress(0.1 + 0.85 * (Number(m[1]) / Math.max(1, Number(m[2]))), "Loading…");
      else if (text) progress(0.95, "Starting…");
    },
    roadguardFirstFrame: () => {
      window.roadguard.firstFrameMs = performance.now();
      progress(1);
      loading.hidden = true;
      resolveReady();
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
  progress(0.05, "Loading…");

  // Leaving the page: copy any change of the save to storage now.
  window.addEventListener("pagehide", () => {
    if (Module.roadguardPersist) Module.roadguardPersist();
  });

  // For tests and tools: the running game as the command line's --dump and --report see it.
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
  };

  const script = document.createElement("script");
  script.src = "roadguard.js";
  script.onerror = () => showMessage("Roadguard could not be loaded. Check the connection and reload.");
  document.body.appendChild(script);
})();
