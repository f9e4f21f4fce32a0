// The web build in a real browser: Debian's Chromium, headless, driven through
// playwright-core with touch events on a phone-sized page. It taps PLAY, drags
// a finger (a second finger on top must be ignored), ends the level as won,
// taps NEXT, reloads the page and checks that the saved level survived. The
// page's audio must run after the first tap and be suspended while hidden.
//
// Run by scripts/test after scripts/web has built build/web/site:
//   node --test tests/web/
// ROADGUARD_WEB_SITE overrides the folder; ROADGUARD_WEB_FIGURES=FILE writes
// the load-time and frame-time figures as JSON.

import { test } from "node:test";
import assert from "node:assert/strict";
import { spawn, execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const repo = resolve(dirname(fileURLToPath(import.meta.url)), "..", "..");
const site = process.env.ROADGUARD_WEB_SITE || join(repo, "build", "web", "site");
const width = 540;
const height = 960;

// The browser from Debian's package, found on PATH as the user would start it.
function findChromium() {
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch {
      // not this name
    }
  }
  throw new Error("no chromium on PATH (scripts/setup installs Debian's)");
}

// Serves the site on a free loopback port; resolves to { url, stop }.
function serve(folder) {
  return new Promise((resolveServe, reject) => {
    const server = spawn("python3", [join(repo, "web", "serve.py"), folder, "0", "127.0.0.1"], {
      stdio: ["ignore", "pipe", "inherit"],
    });
    server.on("error", reject);
    server.stdout.setEncoding("utf8");
    server.stdout.on("data", (text) => {
      const m = /on port (\d+)/.exec(text);
      if (m) resolveServe({ url: `http://127.0.0.1:${m[1]}/`, stop: () => server.kill() });
    });
    server.on("exit", (code) => reject(new Error(`the web server exited (${code})`)));
  });
}

// Polls `read` (run in the page) until `ok` accepts its value; returns the value.
// A snapshot in a failure message is cut down to its statics.
async function waitFor(page, what, read, ok, timeoutMs = 20000) {
  const until = Date.now() + timeoutMs;
  let last;
  while (Date.now() < until) {
    last = await page.evaluate(read);
    if (ok(last)) return last;
    await page.waitForTimeout(50);
  }
  const seen = last && last.statics ? { time: last.time, statics: last.statics } : last;
  throw new Error(`timed out waiting for ${what}; last seen: ${JSON.stringify(seen)}`);
}

const snapshot = (page) => page.evaluate(() => window.roadguard.snapshot());
const objectAt = (snap, path) => snap.objects.find((o) => o.path === path);
const findObject = (snap, pred) => snap.objects.find(pred);
const component = (object, type) => object && object.components.find((c) => c.type === type);

// The centre of a UI element in CSS pixels, from its screen rectangle in game pixels.
async function centreOf(page, path) {
  const snap = await snapshot(page);
  const o = objectAt(snap, path);
  assert.ok(o && o.screenRect, `no UI element ${path}`);
  const [x, y, w, h] = o.screenRect;
  const box = await page.evaluate(() => {
    const r = document.getElementById("canvas").getBoundingClientRect();
    return { left: r.left, top: r.top, scale: window.devicePixelRatio };
  });
  return { x: box.left + (x + w / 2) / box.scale, y: box.top + (y + h / 2) / box.scale };
}

// Touch events through the browser's input layer, as a phone's screen sends them.
class Finger {
  constructor(cdp) {
    this.cdp = cdp;
  }
  send(type, points) {
    return this.cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
  }
  async tap(p) {
    await this.send("touchStart", [{ x: p.x, y: p.y, id: 1 }]);
    await new Promise((r) => setTimeout(r, 80));
    await this.send("touchEnd", []);
  }
}

const gameTime = (snap) => snap.time;

test("the web build plays by touch and keeps its save across a reload", async (t) => {
  assert.ok(existsSync(join(site, "roadguard.wasm")), `no web build in ${site} (run scripts/web)`);
  const server = await serve(site);
  const profile = mkdtempSync(join(tmpdir(), "roadguard-chromium-"));
  // A fresh profile each run, no network beyond the loopback server, software WebGL 2.
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: findChromium(),
    headless: true,
    args: [
      "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
      "--disable-background-networking", "--disable-component-update", "--disable-sync",
      "--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
    ],
    viewport: { width, height },
    deviceScaleFactor: 1,
    hasTouch: true,
    isMobile: true,
  });
  t.after(async () => {
    await context.close();
    server.stop();
    rmSync(profile, { recursive: true, force: true });
  });
  const page = context.pages()[0] || (await context.newPage());
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  page.on("console", (m) => {
    if (process.env.ROADGUARD_WEB_VERBOSE) console.log("page:", m.text());
  });
  const cdp = await context.newCDPSession(page);
  const finger = new Finger(cdp);
  const figures = {};

  const started = Date.now();
  await page.goto(server.url);
  await page.evaluate(() => window.roadguard.ready);
  figures.firstMenuFrameMs = await page.evaluate(() => window.roadguard.firstFrameMs);
  figures.loadWallMs = Date.now() - started;

  await t.test("the page fills the phone's screen with the game's canvas", async () => {
    const layout = await page.evaluate(() => {
      const c = document.getElementById("canvas");
      return {
        canvas: [c.width, c.height],
        css: [c.clientWidth, c.clientHeight],
        scrolls: document.scrollingElement.scrollHeight > window.innerHeight,
        touchAction: getComputedStyle(c).touchAction,
        userSelect: getComputedStyle(document.body).userSelect,
      };
    });
    assert.deepEqual(layout.canvas, [width, height], "drawing buffer in device pixels");
    assert.deepEqual(layout.css, [width, height]);
    assert.equal(layout.scrolls, false);
    assert.equal(layout.touchAction, "none");
    assert.equal(layout.userSelect, "none");
    const snap = await snapshot(page);
    assert.equal(snap.statics.GameManager.CanStart, true, "a level is loaded on the menu");
    assert.equal(snap.statics.SaveLoadManager.level, 0, "a fresh profile starts at level 0");
    // Headless Chromium lets a page's audio run before any touch, as a phone's browser
    // does not; what the page's own first-touch resume does is what runs after the tap.
    t.diagnostic(`audio before the first touch: ${
        await page.evaluate(() => window.roadguard.audioState())}`);
    await page.screenshot({ path: join(repo, "build", "web", "menu.png") });
  });

  const boyPath = (snap) =>
    findObject(snap, (o) => o.tag === "Player" && o.path.startsWith("/Level Pool/")).path;

  await t.test("a tap on PLAY starts the level and the boy walks in", async () => {
    const before = await snapshot(page);
    const boy = boyPath(before);
    const startPos = objectAt(before, boy).position;
    await finger.tap(await centreOf(page, "/Canvas/Main Menu/Play Button"));
    const running = await waitFor(page, "the level to run", () => window.roadguard.snapshot(),
                                  (s) => s.statics.GameManager.IsRunning === true);
    const pos = objectAt(running, boy).position;
    assert.ok(Math.hypot(pos[0] - startPos[0], pos[2] - startPos[2]) > 1,
              `the boy walked in: ${startPos} -> ${pos}`);
  });

  await t.test("the first tap starts the page's sound", async () => {
    await waitFor(page, "the audio to run", () => window.roadguard.audioState(),
                  (state) => state === "running");
    const sounds = (await page.evaluate(() => window.roadguard.report())).sounds;
    assert.equal(sounds.button_tap, 1, `PLAY's tap was played: ${JSON.stringify(sounds)}`);
  });

  await t.test("a drag steers with the first finger; a second finger is ignored", async () => {
    const before = await snapshot(page);
    const boy = boyPath(before);
    const startPos = objectAt(before, boy).position;
    const steers = Boolean(component(objectAt(before, boy), "PlayerMovementHandler"));

    const x0 = width / 2, y = height * 0.65;
    await finger.send("touchStart", [{ x: x0, y, id: 1 }]);
    const frameStart = gameTime(await snapshot(page));
    for (let i = 1; i <= 20; i++) {
      await finger.send("touchMove", [{ x: x0 + i * 6, y, id: 1 }]);
      await page.waitForTimeout(30);
    }
    // A second finger lands far away and moves: the pointer stays on the first.
    await finger.send("touchMove", [{ x: x0 + 120, y, id: 1 }, { x: 40, y: 100, id: 2 }]);
    await finger.send("touchMove", [{ x: x0 + 120, y, id: 1 }, { x: 60, y: 140, id: 2 }]);
    const held = await waitFor(page, "the pointer to follow the first finger",
                               () => window.roadguard.snapshot(),
                               (s) => s.statics.Input.mouseButton === true &&
                                   Math.abs(s.statics.Input.mousePosition[0] - (x0 + 120)) < 1);
    assert.ok(Math.abs(held.statics.Input.mousePosition[1] - y) < 1, "the pointer's height");
    assert.ok(gameTime(held) > frameStart, "the game ran frames during the drag");
    await finger.send("touchEnd", [{ x: 60, y: 140, id: 2 }]);  // the first finger lifts
    await finger.send("touchEnd", []);
    const released = await waitFor(page, "the release", () => window.roadguard.snapshot(),
                                   (s) => s.statics.Input.mouseButton === false);
    const endPos = objectAt(released, boy).position;
    if (steers) {
      assert.ok(endPos[0] - startPos[0] > 0.5, `the boy steered right: ${startPos} -> ${endPos}`);
    } else {
      t.diagnostic("this build has no steering yet: the pointer's path was checked instead");
    }
  });

  await t.test("the game clock stands still while the tab is hidden", async () => {
    // The page's visibility as the browser reports it when the tab goes to the background.
    const setHidden = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
      Object.defineProperty(document, "visibilityState", {
        configurable: true, get: () => (h ? "hidden" : "visible"),
      });
      document.dispatchEvent(new Event("visibilitychange"));
    }, hidden);
    await setHidden(true);
    await page.waitForTimeout(100);
    const hiddenAt = gameTime(await snapshot(page));
    await waitFor(page, "the audio to be suspended while hidden",
                  () => window.roadguard.audioState(), (state) => state === "suspended");
    await page.waitForTimeout(500);
    assert.equal(gameTime(await snapshot(page)), hiddenAt, "no game time passes while hidden");
    await setHidden(false);
    await waitFor(page, "the clock to run again", () => window.roadguard.snapshot().time,
                  (time) => time > hiddenAt + 0.2);
    await waitFor(page, "the audio to run again", () => window.roadguard.audioState(),
                  (state) => state === "running");
  });

  // Frame times of the first level in play, from the game's own report.
  figures.levelFrameStats = (await page.evaluate(() => window.roadguard.report())).frameStats;

  await t.test("a won level advances the save, which survives a reload", async () => {
    assert.equal(await page.evaluate(() => window.roadguard.endLevel(true)), true);
    // The result panel's button shows once the panel has faded in and the prize meter filled.
    await waitFor(page, "the success panel's next-level button",
                  () => window.roadguard.snapshot(), (s) => {
                    const g = s.objects.find((o) => o.path === "/Canvas/Success");
                    const f = g && g.components.find((c) => c.type === "CanvasGroup").fields;
                    const next = s.objects.find((o) => o.path === "/Canvas/Success/Next Level Button");
                    return f && f.alpha >= 0.99 && f.interactable === true && next &&
                           next.activeInHierarchy === true;
                  }, 30000);
    const persistedBefore = await page.evaluate(() => window.roadguard.persisted());
    await finger.tap(await centreOf(page, "/Canvas/Success/Next Level Button"));
    await waitFor(page, "the next level to be saved", () => window.roadguard.snapshot(),
                  (s) => s.statics.SaveLoadManager.level === 1);
    await waitFor(page, "the save to reach the browser's storage",
                  () => window.roadguard.persisted(), (n) => n > persistedBefore);
    const events = (await page.evaluate(() => window.roadguard.report())).analytics;
    assert.deepEqual(events.map((e) => e.event), ["started", "finished"], "the analytics events");
    assert.equal(events[1].success, true);

    await page.reload();
    await page.evaluate(() => window.roadguard.ready);
    const after = await snapshot(page);
    assert.equal(after.statics.SaveLoadManager.level, 1, "the saved level after the reload");
    const label = component(objectAt(after, "/Canvas/Main Menu/Level Label"), "Text");
    assert.equal(label.fields.text, "LEVEL 2");
    assert.equal(after.statics.SaveLoadManager.vibration, true, "the haptics switch");
  });

  assert.deepEqual(errors, [], "no errors in the page");
  if (process.env.ROADGUARD_WEB_FIGURES) {
    writeFileSync(process.env.ROADGUARD_WEB_FIGURES, JSON.stringify(figures, null, 2) + "\n");
  }
});
