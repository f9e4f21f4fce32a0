// Runs before the game's main: the save folder /save, kept in the browser's
// IndexedDB. Before main opens the save, its files are read from there into
// the in-memory folder; after every frame that changed a file there the game
// calls Module.roadguardPersist, which copies the changed files back.
//
// Storage fails in many ways on a phone, and none of them may stop the game:
//   - no IndexedDB at all, or site data blocked: the game plays without a save
//     and the page says once that progress will not be kept;
//   - the saved files cannot be read: the same, and nothing is ever written,
//     so a fresh save never replaces the one still stored;
//   - a copy refused (storage full, aborted, an error, no answer in time): the
//     files stay marked as changed, the copy is tried again later with a growing
//     pause, and a copy asked for meanwhile never waits behind a stuck one; the
//     page says once that progress cannot be kept right now.
// The database has the layout emscripten's IDBFS gives it (database "/save",
// store FILE_DATA, records {timestamp, mode, contents} under each file's path),
// so saves made by earlier builds read as they are.
Module.preRun = Module.preRun || [];
Module.roadguardPersisted = 0;  // copies finished, for tests to wait on
(function () {
  const folder = "/save";
  const storeName = "FILE_DATA";
  const dbVersion = 21;
  const copyTimeoutMs = 10000;  // a copy with no answer by then is taken as failed
  const firstRetryMs = 1000;
  const longestRetryMs = 30000;
  const smallFile = 65536;  // bytes

  let db = null;
  let usable = false;    // the saved files were read: copies may be written
  let copying = false;
  let again = false;     // a change came during a copy
  let retryTimer = 0;
  let retryMs = firstRetryMs;
  let failures = 0;
  let lastError = "";
  const written = new Map();  // path -> "size:mtime" of what the database holds

  function tell(kind, text) {
    if (Module.roadguardNotice) Module.roadguardNotice(kind, text);
  }

  function describe(error) {
    if (!error) return "no answer";
    return error.name ? error.name + (error.message ? ": " + error.message : "") : String(error);
  }

  // Opens the database; rejects with the reason when the browser will not.
  function openDatabase() {
    return new Promise((resolve, reject) => {
      let factory = null;
      try {
        factory = typeof indexedDB !== "undefined" ? indexedDB : null;
      } catch (e) {
        // Some browsers throw on the very name when site data is blocked.
        return reject(e);
      }
      if (!factory) return reject(new Error("this browser has no IndexedDB"));
      let request;
      try {
        request = factory.open(folder, dbVersion);
      } catch (e) {
        return reject(e);
      }
      const timer = setTimeout(() => reject(new Error("IndexedDB did not open in time")),
                               copyTimeoutMs);
      request.onupgradeneeded = () => {
        const database = request.result;
        const store = database.objectStoreNames.contains(storeName)
          ? request.transaction.objectStore(storeName)
          : database.createObjectStore(storeName);
        if (!store.indexNames.contains("timestamp"))
          store.createIndex("timestamp", "timestamp", { unique: false });
      };
      request.onsuccess = () => {
        clearTimeout(timer);
        const database = request.result;
        // Another tab upgrading the database, or the browser closing it: open again next time.
        database.onversionchange = () => {
          database.close();
          if (db === database) db = null;
        };
        database.onclose = () => {
          if (db === database) db = null;
        };
        resolve(database);
      };
      request.onerror = (e) => {
        clearTimeout(timer);
        e.preventDefault();
        reject(request.error || new Error("IndexedDB refused to open"));
      };
      // Held up by another tab's connection: wait for it, up to the timeout.
      request.onblocked = () => {};
    });
  }

  function database() {
    return db ? Promise.resolve(db) : openDatabase().then((d) => (db = d));
  }

  // The saved files into the in-memory folder.
  function readSaved(database) {
    return new Promise((resolve, reject) => {
      const tx = database.transaction([storeName], "readonly");
      const request = tx.objectStore(storeName).openCursor();
      const entries = [];
      request.onsuccess = () => {
        const cursor = request.result;
        if (!cursor) return;
        entries.push([String(cursor.key), cursor.value]);
        cursor.continue();
      };
      tx.oncomplete = () => resolve(entries);
      tx.onabort = () => reject(tx.error || new Error("the read was aborted"));
      tx.onerror = (e) => e.preventDefault();
    }).then((entries) => {
      for (const entry of entries) {
        const path = entry[0], record = entry[1];
        if (!path.startsWith(folder + "/") || !record) continue;
        if (FS.isDir(record.mode)) {
          try { FS.mkdirTree(path); } catch (e) { /* already there */ }
          continue;
        }
        FS.writeFile(path, record.contents instanceof Uint8Array
          ? record.contents : new Uint8Array(record.contents || []));
        const time = record.timestamp instanceof Date ? record.timestamp.getTime() : Date.now();
        FS.utime(path, time, time);
        written.set(path, stamp(path));
      }
      return entries.length;
    });
  }

  function stamp(path) {
    const s = FS.stat(path);
    return s.size + ":" + s.mtime.getTime();
  }

  // The files of the folder now: path -> stamp.
  function currentFiles() {
    const files = new Map();
    for (const name of FS.readdir(folder)) {
      if (name === "." || name === "..") continue;
      const path = folder + "/" + name;
      if (FS.isFile(FS.stat(path).mode)) files.set(path, stamp(path));
    }
    return files;
  }

  // Writes the changed files and drops the removed ones in one transaction;
  // resolves with what the database then holds, rejects with the reason.
  function writeChanges(database) {
    const files = currentFiles();
    return new Promise((resolve, reject) => {
      let tx;
      let settled = false;
      const finish = (error) => {
        if (settled) return;
        settled = true;
        clearTimeout(timer);
        if (error) reject(error);
        else resolve(files);
      };
      const timer = setTimeout(() => {
        try { if (tx) tx.abort(); } catch (e) { /* already over */ }
        finish(new Error("the copy got no answer in time"));
      }, copyTimeoutMs);
      try {
        tx = database.transaction([storeName], "readwrite");
        tx.oncomplete = () => finish(null);
        tx.onabort = () => finish(tx.error || new Error("the copy was aborted"));
        tx.onerror = (e) => e.preventDefault();  // the abort that follows says why
        const store = tx.objectStore(storeName);
        for (const path of files.keys()) {
          // Small files are written every time: two changes within one clock tick
          // can leave the same size and time.
          const s = FS.stat(path);
          if (written.get(path) === files.get(path) && s.size > smallFile) continue;
          store.put({ timestamp: s.mtime, mode: s.mode, contents: FS.readFile(path) }, path);
        }
        for (const path of written.keys()) {
          if (!files.has(path)) store.delete(path);
        }
      } catch (e) {
        try { if (tx) tx.abort(); } catch (ignored) { /* already over */ }
        finish(e);
      }
    });
  }

  function scheduleRetry() {
    if (retryTimer) return;
    retryTimer = setTimeout(() => {
      retryTimer = 0;
      persist();
    }, retryMs);
    retryMs = Math.min(longestRetryMs, retryMs * 2);
  }

  function persist() {
    if (!usable) return;
    if (copying) {
      again = true;
      return;
    }
    if (retryTimer) {
      clearTimeout(retryTimer);
      retryTimer = 0;
    }
    copying = true;
    again = false;
    database().then(writeChanges).then((files) => {
      written.clear();
      files.forEach((now, path) => written.set(path, now));
      Module.roadguardPersisted++;
      retryMs = firstRetryMs;
      if (lastError) tell("saved", "");
      lastError = "";
    }, (error) => {
      failures++;
      lastError = describe(error);
      console.warn("roadguard: the game could not be saved (" + lastError + "); trying again");
      // A database the browser closed under us is opened afresh.
      if (db && error && error.name === "InvalidStateError") db = null;
      const full = error && error.name === "QuotaExceededError";
      tell("unsaved", full
        ? "Progress cannot be saved: this browser's storage is full. The game keeps trying."
        : "Progress cannot be saved right now. The game keeps trying.");
      scheduleRetry();
    }).then(() => {
      copying = false;
      if (again) persist();
    });
  }

  Module.roadguardPersist = persist;
  // The page is being hidden or closed: copy now rather than after a retry's pause.
  Module.roadguardFlush = persist;
  // For tests: how the save is kept.
  Module.roadguardSaveState = () => ({
    kept: usable, copying: copying, failures: failures, lastError: lastError,
    waiting: Boolean(retryTimer),
  });

  Module.preRun.push(function () {
    FS.mkdir(folder);
    addRunDependency("roadguard-save");
    database().then(readSaved).then(() => {
      usable = true;
    }, (error) => {
      console.warn("roadguard: the saved game cannot be read (" + describe(error) +
                   "); playing without a save");
      tell("nosave", "Progress will not be kept: this browser does not let the game store " +
                     "data here.");
    }).then(() => removeRunDependency("roadguard-save"));
  });
})();
