// The web build as an app on a phone: headless Chromium at a phone's viewport
// (412x915 CSS pixels at 2.625 device pixels each, touch) against the site as
// web/serve.py serves it. The browser must find a usable manifest and no reason
// not to install the app, a service worker that keeps the game so a second
// visit downloads nothing and a visit without the server still starts it, the
// wasm compressed when asked for; a refused write to storage is tried again
// and the win kept; a data file that cannot be downloaded says so and offers
// a retry; a dropped connection is tried again by itself; a browser without
// IndexedDB plays without a save and says so.
//
// Run by scripts/test after scripts/web (node --test tests/web/). With
// ROADGUARD_WEB_FIGURES=FILE the transfer figures go to FILE.app.json.

import { test } from "node:test";
import assert from "node:assert/strict";
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { request } from "node:http";
import { join } from "node:path";
import { brotliDecompressSync, gunzipSync } from "node:zlib";
import { chromium } from "playwright-core";
import { chromiumArgs, findChromium, serve, site, waitFor } from "./harness.mjs";

const phone = {
  viewport: { width: 412, height: 915 },
  deviceScaleFactor: 2.625,
  hasTouch: true,
  isMobile: true,
};

const sum = (files) => files.reduce((n, f) => n + f.bytes, 0);

// A plain GET with the given Accept-Encoding: { status, headers, body }.
function get(url, acceptEncoding) {
  return new Promise((resolveGet, reject) => {
    const headers = acceptEncoding === null ? {} : { "Accept-Encoding": acceptEncoding };
    request(url, { headers }, (response) => {
      const parts = [];
      response.on("data", (p) => parts.push(p));
      response.on("end", () => resolveGet({
        status: response.statusCode, headers: response.headers, body: Buffer.concat(parts),
      }));
    }).on("error", reject).end();
  });
}

// The address the page uses for a listed file (with its content hash).
// Two screenshots (base64 PNG) compared in the page: the mean difference per colour
// channel, 0 to 255.
function meanDifference(page, a, b) {
  return page.evaluate(async ([a, b]) => {
    const pixels = async (data) => {
      const image = new Image();
      image.src = "data:image/png;base64," + data;
      await image.decode();
      const c = document.createElement("canvas");
      c.width = image.width;
      c.height = image.height;
      const g = c.getContext("2d");
      g.drawImage(image, 0, 0);
      return g.getImageData(0, 0, c.width, c.height).data;
    };
    const [p, q] = [await pixels(a), await pixels(b)];
    let sum = 0;
    for (let i = 0; i < p.length; i++) if (i % 4 !== 3) sum += Math.abs(p[i] - q[i]);
    return sum / (p.length * 0.75);
  }, [a, b]);
}

function addressOf(name) {
  const page = readFileSync(join(site, "index.html"), "utf8");
  const list = /<script id="roadguard-files" type="application\/json">(.*?)<\/script>/s.exec(page);
  const files = JSON.parse(list[1]).files;
  return `${name}?v=${files[name].hash}`;
}

test("the web build installs, starts offline and keeps its save through storage trouble",
     async (t) => {
  assert.ok(existsSync(join(site, "roadguard.wasm")), `no web build in ${site} (run scripts/web)`);
  const server = await serve(site);
  // A profile of its own on disk: a private window's profile is never installable.
  const profile = mkdtempSync(join(tmpdir(), "roadguard-app-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: findChromium(), headless: true, args: chromiumArgs(), ...phone,
  });
  t.after(async () => {
    await context.close();
    server.stop();
    rmSync(profile, { recursive: true, force: true });
  });
  const figures = {};

  const page = context.pages()[0] || (await context.newPage());
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  page.on("console", (m) => {
    if (process.env.ROADGUARD_WEB_VERBOSE) console.log("page:", m.text());
  });
  const cdp = await context.newCDPSession(page);

  await page.goto(server.url);
  await page.evaluate(() => window.roadguard.ready);
  // The worker registers once the game runs and keeps every file before it activates.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await waitFor(page, "the worker to take over", () => navigator.serviceWorker.controller !== null,
                (v) => v === true, 20000).catch(() => {});
  figures.firstVisitBytes = sum(server.sent);
  figures.firstVisitFiles = server.sent.length;

  await t.test("the page gives a usable manifest and no reason not to install", async () => {
    const manifest = await cdp.send("Page.getAppManifest");
    assert.deepEqual(manifest.errors, [], "the manifest parses");
    const parsed = JSON.parse(manifest.data);
    assert.equal(parsed.short_name, "Roadguard");
    assert.equal(parsed.orientation, "portrait");
    assert.ok(["standalone", "fullscreen"].includes(parsed.display));
    const sizes = parsed.icons.map((i) => `${i.sizes} ${i.purpose}`);
    for (const want of ["192x192 any", "512x512 any", "512x512 maskable"])
      assert.ok(sizes.includes(want), `an icon ${want} in ${sizes}`);
    for (const icon of parsed.icons) {
      const r = await get(new URL(icon.src, server.url).href, null);
      assert.equal(r.status, 200, icon.src);
      assert.equal(r.body.readUInt32BE(16), Number(icon.sizes.split("x")[0]), `${icon.src} width`);
    }
    const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
    assert.deepEqual(installabilityErrors, [], "no installability errors");
    const touchIcon = await page.evaluate(
      () => document.querySelector('link[rel="apple-touch-icon"]').href);
    assert.equal((await get(touchIcon, null)).status, 200, "the home-screen icon for phones");
  });

  await t.test("a service worker is registered and controls the page", async () => {
    const worker = await page.evaluate(async () => {
      const r = await navigator.serviceWorker.getRegistration();
      return r && r.active ? r.active.state : null;
    });
    assert.equal(worker, "activated");
  });

  await t.test("roadguard.wasm comes compressed to a client that asks", async () => {
    const raw = readFileSync(join(site, "roadguard.wasm"));
    const url = new URL(addressOf("roadguard.wasm"), server.url).href;
    const cases = [
      { ask: "br", encoding: "br", decode: brotliDecompressSync },
      { ask: "gzip, deflate", encoding: "gzip", decode: gunzipSync },
      { ask: "gzip;q=0, br", encoding: "br", decode: brotliDecompressSync },
      { ask: "br;q=0, gzip", encoding: "gzip", decode: gunzipSync },
      { ask: null, encoding: undefined, decode: (b) => b },
    ];
    for (const c of cases) {
      const r = await get(url, c.ask);
      assert.equal(r.status, 200);
      assert.equal(r.headers["content-encoding"], c.encoding, `asked for ${c.ask}`);
      assert.equal(r.headers["content-type"], "application/wasm");
      assert.match(r.headers["cache-control"], /immutable/, "a hashed address is kept");
      assert.ok(c.decode(r.body).equals(raw), `the body decodes to the file (${c.ask})`);
    }
    const stale = await get(new URL("roadguard.wasm?v=0123456789abcdef", server.url).href, "br");
    assert.equal(stale.headers["cache-control"], "no-cache", "an old hash is checked each time");
    const wasm = server.sent.find((f) => f.path.startsWith("/roadguard.wasm"));
    figures.browserWasmEncoding = wasm && wasm.encoding;
    assert.ok(wasm && wasm.encoding !== "identity", "the browser's own download was compressed");
  });

  await t.test("a second visit downloads nothing", async () => {
    await new Promise((r) => setTimeout(r, 200));  // the server's notes of the requests above
    const before = server.sent.length;
    await page.reload();
    await page.evaluate(() => window.roadguard.ready);
    const visit = server.sent.slice(before);
    figures.secondVisitBytes = sum(visit);
    figures.secondVisitRequests = visit.map((f) => `${f.status} ${f.path}`);
    assert.equal(figures.secondVisitBytes, 0, JSON.stringify(visit));
  });

  await t.test("the canvas has at most two device pixels a CSS pixel", async () => {
    const state = await page.evaluate(() => window.roadguard.render());
    assert.deepEqual(state.drawable, [824, 1830], "412x915 CSS pixels at two, not 2.625");
    const canvas = await page.evaluate(() => {
      const c = document.getElementById("canvas");
      return [c.width, c.height, c.clientWidth, c.clientHeight];
    });
    assert.deepEqual(canvas, [824, 1830, 412, 915]);
    assert.ok(state.sceneScale > 0 && state.sceneScale <= 1);
  });

  await t.test("after a lost and restored WebGL context the scene is drawn again", async () => {
    const before = (await page.screenshot()).toString("base64");
    await page.evaluate(() => {
      const gl = document.getElementById("canvas").getContext("webgl2");
      window.loseContext = gl.getExtension("WEBGL_lose_context");
      window.loseContext.loseContext();
    });
    await waitFor(page, "the loss to be seen", () => window.roadguard.render(), (s) => s.lost);
    const lostAt = (await page.evaluate(() => window.roadguard.snapshot())).time;
    await page.waitForTimeout(400);
    assert.equal((await page.evaluate(() => window.roadguard.snapshot())).time, lostAt,
                 "the game clock stands still while the context is lost");
    const lost = (await page.screenshot()).toString("base64");
    await page.evaluate(() => window.loseContext.restoreContext());
    const back = await waitFor(page, "the context to come back",
                               () => window.roadguard.render(), (s) => !s.lost && s.rebuilds >= 1);
    assert.equal(back.losses, 1);
    await waitFor(page, "the game to play on", () => window.roadguard.snapshot().time,
                  (time) => time > lostAt + 0.2);
    await page.waitForTimeout(200);
    const after = (await page.screenshot()).toString("base64");
    await page.screenshot({ path: join(site, "..", "restored.png") });
    const difference = await meanDifference(page, before, after);
    const lostDifference = await meanDifference(page, before, lost);
    figures.restoredDifference = difference;
    figures.lostDifference = lostDifference;
    assert.ok(lostDifference > 20, `the lost canvas shows no scene (${lostDifference})`);
    // The scene's resolution may step between the two pictures on a slow machine, which
    // softens it by a few levels; a picture that did not come back differs by tens.
    assert.ok(difference < 10, `the restored picture is the menu again (${difference})`);
  });

  await t.test("a refused write is tried again, and a win closed on its panel is kept",
               async () => {
    const start = await page.evaluate(() => window.roadguard.snapshot());
    assert.equal(start.statics.SaveLoadManager.level, 0);
    // Every write refused as a full disk refuses it: the copy's transaction aborts
    // before it commits, with the quota's error. (Chromium's quota override for
    // DevTools does not reach IndexedDB's writes, so the page refuses them itself.)
    await page.evaluate(() => {
      const put = IDBObjectStore.prototype.put;
      window.restoreWrites = () => { IDBObjectStore.prototype.put = put; };
      IDBObjectStore.prototype.put = function (...args) {
        const r = put.apply(this, args);
        const tx = this.transaction;
        r.addEventListener("success", () => {
          if (tx.error) return;
          Object.defineProperty(tx, "error", {
            value: new DOMException("the quota is used up", "QuotaExceededError"),
          });
          try { tx.abort(); } catch { /* already over */ }
        });
        return r;
      };
    });
    const persisted = await page.evaluate(() => window.roadguard.persisted());
    assert.equal(await page.evaluate(() => window.roadguard.endLevel(true)), true);
    const refused = await waitFor(page, "a refused copy", () => window.roadguard.saveState(),
                                  (s) => s.failures >= 1 && s.waiting);
    assert.match(refused.lastError, /QuotaExceededError/);
    const notices = await page.evaluate(() => window.roadguard.notices());
    assert.deepEqual(notices.map((n) => n.kind), ["unsaved"], "the player is told once");
    assert.match(notices[0].text, /storage is full/);
    assert.equal(await page.evaluate(() => document.getElementById("notice").hidden), false);
    await page.screenshot({ path: join(site, "..", "notice.png") });

    await page.evaluate(() => window.restoreWrites());
    await waitFor(page, "the copy to go through once writes are allowed",
                  () => window.roadguard.persisted(), (n) => n > persisted, 40000);
    const kinds = (await page.evaluate(() => window.roadguard.notices())).map((n) => n.kind);
    assert.deepEqual(kinds, ["unsaved", "saved"]);
    // Closed on the win panel: NEXT never tapped.
    await page.reload();
    await page.evaluate(() => window.roadguard.ready);
    const after = await page.evaluate(() => window.roadguard.snapshot());
    assert.equal(after.statics.SaveLoadManager.level, 1, "the won level was kept");
  });

  await t.test("the game starts offline after one visit", async () => {
    server.stop();
    await page.reload();
    await page.evaluate(() => window.roadguard.ready);
    const snap = await page.evaluate(() => window.roadguard.snapshot());
    assert.equal(snap.statics.SaveLoadManager.level, 1, "with its save");
    await page.screenshot({ path: join(site, "..", "offline.png") });
  });
  assert.deepEqual(errors, [], "no errors in the page");

  if (process.env.ROADGUARD_WEB_FIGURES) {
    writeFileSync(process.env.ROADGUARD_WEB_FIGURES + ".app.json",
                  JSON.stringify(figures, null, 2) + "\n");
  }
  t.diagnostic(`first visit ${figures.firstVisitBytes} bytes in ${figures.firstVisitFiles} ` +
               `files (wasm as ${figures.browserWasmEncoding}); second visit ` +
               `${figures.secondVisitBytes} bytes`);
});

test("a failed download says so and retries; without IndexedDB the game plays unsaved",
     async (t) => {
  const server = await serve(site);
  const browser = await chromium.launch({
    executablePath: findChromium(), headless: true, args: chromiumArgs(),
  });
  t.after(async () => {
    await browser.close();
    server.stop();
  });
  // No worker here: every request goes to the network, where the test's routes are.
  const fresh = () => browser.newContext({ ...phone, serviceWorkers: "block" });

  await t.test("a data file that cannot be downloaded shows a message and a retry", async () => {
    const context = await fresh();
    const page = await context.newPage();
    let refuse = true;
    await page.route(/roadguard\.data/, (route) =>
      refuse ? route.fulfill({ status: 404, body: "gone" }) : route.continue());
    await page.goto(server.url);
    const shown = await waitFor(page, "the download's message", () => ({
      status: document.querySelector("#loading .status").textContent,
      retry: !document.querySelector("#loading .retry").hidden,
    }), (s) => s.retry);
    assert.match(shown.status, /could not be downloaded/);
    await page.screenshot({ path: join(site, "..", "download-failed.png") });
    refuse = false;
    await page.click("#loading .retry");
    await page.evaluate(() => window.roadguard.ready);
    await context.close();
  });

  await t.test("a dropped connection is tried again without asking", async () => {
    const context = await fresh();
    const page = await context.newPage();
    let drops = 2;
    await page.route(/roadguard\.wasm/, (route) =>
      drops-- > 0 ? route.abort("connectionreset") : route.continue());
    await page.goto(server.url);
    await page.evaluate(() => window.roadguard.ready);
    assert.equal(drops < 0, true, "both drops were seen");
    await context.close();
  });

  await t.test("without IndexedDB the game plays without a save and says so", async () => {
    const context = await fresh();
    await context.addInitScript(() => {
      Object.defineProperty(window, "indexedDB", { configurable: true, value: undefined });
    });
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(String(e)));
    await page.goto(server.url);
    await page.evaluate(() => window.roadguard.ready);
    const notices = await page.evaluate(() => window.roadguard.notices());
    assert.deepEqual(notices.map((n) => n.kind), ["nosave"]);
    assert.equal((await page.evaluate(() => window.roadguard.saveState())).kept, false);
    assert.equal(await page.evaluate(() => window.roadguard.endLevel(true)), true);
    await page.waitForTimeout(300);
    assert.deepEqual(errors, []);
    await context.close();
  });
});
