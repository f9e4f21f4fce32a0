// Runs before the game's main: the save folder /save lives in the browser's
// IndexedDB (emscripten's IDBFS), read in before main opens the save, and
// copied back whenever the game writes it (Module.roadguardPersist, called by
// the game after a frame that changed a file there). Copies never overlap:
// a write during a copy starts one more copy after it.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir("/save");
  FS.mount(IDBFS, {}, "/save");
  addRunDependency("roadguard-save");
  FS.syncfs(true, function (err) {
    if (err) console.warn("roadguard: the saved game could not be read:", err);
    removeRunDependency("roadguard-save");
  });
});

Module.roadguardPersisted = 0;  // copies finished, for tests to wait on
(function () {
  let copying = false;
  let again = false;
  Module.roadguardPersist = function () {
    if (copying) {
      again = true;
      return;
    }
    copying = true;
    FS.syncfs(false, function (err) {
      copying = false;
      if (err) console.warn("roadguard: the game could not be saved:", err);
      else Module.roadguardPersisted++;
      if (again) {
        again = false;
        Module.roadguardPersist();
      }
    });
  };
})();
