// The browser build on a phone's terms beside the native program, in one run:
// headless Chromium at a phone's viewport (412x915 CSS pixels, 2.625 device
// pixels to one, touch), its CPU slowed 1x and 4x through the DevTools protocol
// (Emulation.setCPUThrottlingRate), playing the first level, the most crowded
// shipped level and the renderer's stress level of 200 and 1,000 mobs; the native
// program plays the same levels headless (the game's own work alone) and drawing
// offscreen at the page's pixel size.
//
// Each side taps PLAY and plays for the same game time. The page's figure is the
// game's own frame work: the wall time of each animation-frame callback that runs
// the game's frame (its rules, physics, animation and the GL calls it issues; the
// browser rasterises after it), taken from a wrapper around requestAnimationFrame
// while the level plays; beside it the frame interval, the time between animation
// frames. The native figures are the program's run report (wall time inside each
// frame). Each figure is the median over the runs of each run's p50 and p99; runs
// alternate between the sides. The conditions (browser, GL renderer, canvas size,
// cores, load average) are printed with the table.
//
//   cmake --preset release && cmake --build --preset release && scripts/web
//   node bench/web/phone.mjs [--runs N] [--seconds S] [--throttle 1,4] [--levels first,crowded,stress200,stress1000]

import { execFileSync } from "node:child_process";
import { createRequire } from "node:module";
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { cpus, loadavg, tmpdir } from "node:os";
import { join } from "node:path";
import { chromiumArgs, findChromium, repo, serve, site } from "../../tests/web/harness.mjs";

const { chromium } = createRequire(join(repo, "tests", "web", "package.json"))("playwright-core");

const option = (name, fallback) => {
  const i = process.argv.indexOf(`--${name}`);
  return i > 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
};
const runs = Number(option("runs", 3));
const seconds = Number(option("seconds", 10));
const throttles = option("throttle", "1,4").split(",").map(Number);
const wanted = option("levels", "first,crowded,stress200,stress1000").split(",");
const viewport = { width: 412, height: 915 };
const ratio = 2.625;
const release = join(repo, "build", "release");
const native = join(release, "src", "app", "roadguard");
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const percentile = (xs, p) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length ? s[Math.min(s.length - 1, Math.floor(p * s.length))] : NaN;
};
const conditions = () =>
  `cores=${cpus().length} load=${loadavg().map((x) => x.toFixed(2)).join(",")}`;

// The shipped level with the most mobs (the first of equals), by its index in the
// game's list.
function mostCrowded() {
  const game = JSON.parse(readFileSync(join(repo, "assets", "scenes", "Game.json"), "utf8"));
  const text = JSON.stringify(game);
  const list = JSON.parse(/"allLevels":(\[[^\]]*\])/.exec(text)[1]);
  let best = 0, most = -1;
  list.forEach((file, i) => {
    const level = readFileSync(join(repo, "assets", file), "utf8");
    const mobs = (level.match(/templates\/Mob\.json/g) || []).length;
    if (mobs > most) [best, most] = [i, mobs];
  });
  return { index: best, file: list[best], mobs: most };
}

const work = mkdtempSync(join(tmpdir(), "roadguard-phone-"));
const levels = [];
for (const name of wanted) {
  if (name === "first") {
    levels.push({ name: "first level", args: ["--level", "0"] });
  } else if (name === "crowded") {
    const c = mostCrowded();
    levels.push({ name: `most crowded shipped (${c.file}, ${c.mobs} mobs)`,
                  args: ["--level", String(c.index)] });
  } else if (/^stress\d+$/.test(name)) {
    const mobs = Number(name.slice(6));
    const file = join(work, `stress${mobs}.json`);
    execFileSync(join(release, "bench", "render", "bench_render_level"),
                 ["--write-stress", file, "--mobs", String(mobs)], { stdio: "ignore" });
    levels.push({ name: `stress level, ${mobs} mobs`, file, text: readFileSync(file, "utf8"),
                  args: ["--test-level", file] });
  } else {
    throw new Error(`unknown level ${name}`);
  }
}

// Where PLAY is, in the game's pixels of a screen `w`x`h`, from the program's own snapshot.
function playAt(level, w, h) {
  const dump = join(work, "menu.json");
  execFileSync(native, ["--headless", "--save", join(work, "menu.db"), ...level.args,
                        "--screen", `${w}x${h}`, "--dump", dump, "--dump-at", "0.2",
                        "--max-seconds", "0.3"], { stdio: "ignore" });
  const play = JSON.parse(readFileSync(dump, "utf8")).objects
    .find((o) => o.path === "/Canvas/Main Menu/Play Button");
  const [x, y, bw, bh] = play.screenRect;
  return { x: x + bw / 2, y: y + bh / 2 };
}

function runNative(level, headless) {
  const w = Math.round(viewport.width * ratio), h = Math.round(viewport.height * ratio);
  const at = playAt(level, w, h);
  const input = join(work, "tap.jsonl");
  writeFileSync(input, `{"t": 0.3, "type": "down", "x": ${at.x}, "y": ${at.y}}\n` +
                       `{"t": 0.35, "type": "up", "x": ${at.x}, "y": ${at.y}}\n`);
  const report = join(work, "native.json");
  rmSync(join(work, "native.db"), { force: true });
  execFileSync(native, ["--save", join(work, "native.db"), ...level.args, "--input", input,
                        "--max-seconds", String(seconds + 1), "--report", report,
                        "--screen", `${w}x${h}`, ...(headless ? ["--headless"] : [])],
               { env: { ...process.env, SDL_VIDEODRIVER: "offscreen" }, stdio: "ignore" });
  const r = JSON.parse(readFileSync(report, "utf8"));
  return { p50: r.frameStats.p50Ms, p99: r.frameStats.p99Ms };
}

// Runs before the page's own scripts: times every animation-frame callback, and hands
// the game its command line (and a level file) when the page makes its Module.
function prepare(launch) {
  window.benchFrames = { on: false, work: [], stamps: [] };
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => raf((t) => {
    const start = performance.now();
    callback(t);
    if (window.benchFrames.on) {
      window.benchFrames.work.push(performance.now() - start);
      window.benchFrames.stamps.push(t);
    }
  });
  let module;
  Object.defineProperty(window, "Module", {
    configurable: true,
    get: () => module,
    set: (m) => {
      if (m && !m.benchLaunched) {
        m.benchLaunched = true;
        m.arguments = [...(m.arguments || []), ...launch.args];
        if (launch.text !== null) {
          m.preRun = [...(m.preRun || []), () => {
            m.FS_createPath("/", launch.folder, true, true);
            m.FS_createDataFile(`/${launch.folder}`, launch.name, launch.text, true, true, true);
          }];
        }
      }
      module = m;
    },
  });
}

async function runPage(url, level, throttle) {
  const profile = mkdtempSync(join(tmpdir(), "roadguard-phone-profile-"));
  const browser = await chromium.launchPersistentContext(profile, {
    executablePath: findChromium(), headless: true, args: chromiumArgs(),
    viewport, deviceScaleFactor: ratio, hasTouch: true, isMobile: true,
  });
  try {
    const page = browser.pages()[0] || (await browser.newPage());
    const path = "/bench/level.json";
    const args = level.file ? ["--test-level", path] : level.args;
    await page.addInitScript(prepare, { args, text: level.text ?? null, folder: "bench",
                                        name: "level.json" });
    page.on("pageerror", (e) => console.error(`page error: ${e.message}`));
    const cdp = await page.context().newCDPSession(page);
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: throttle });
    await page.goto(url);
    await page.evaluate(() => window.roadguard.ready);
    const snap = await page.evaluate(() => window.roadguard.snapshot());
    const play = snap.objects.find((o) => o.path === "/Canvas/Main Menu/Play Button");
    const box = await page.evaluate(() => {
      const r = document.getElementById("canvas").getBoundingClientRect();
      return { left: r.left, top: r.top, scale: window.devicePixelRatio, w: r.width, h: r.height };
    });
    const [x, y, w, h] = play.screenRect;
    const p = { x: box.left + (x + w / 2) / box.scale, y: box.top + (y + h / 2) / box.scale };
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [p] });
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    const gameTime = () => page.evaluate(() => window.roadguard.report().gameTime);
    const start = await gameTime();
    // The level's first second (its load and first frames) is left out, as the native
    // report's few such frames fall outside its p99.
    while ((await gameTime()) < start + 1) await page.waitForTimeout(100);
    await page.evaluate(() => { window.benchFrames.on = true; });
    while ((await gameTime()) < start + 1 + seconds) await page.waitForTimeout(200);
    const frames = await page.evaluate(() => {
      window.benchFrames.on = false;
      return window.benchFrames;
    });
    const gl = await page.evaluate(() => {
      const c = document.createElement("canvas").getContext("webgl2");
      const info = c && c.getExtension("WEBGL_debug_renderer_info");
      return info ? c.getParameter(info.UNMASKED_RENDERER_WEBGL) : "unknown";
    });
    const canvas = await page.evaluate(() => {
      const c = document.getElementById("canvas");
      return `${c.width}x${c.height}`;
    });
    const intervals = frames.stamps.slice(1).map((t, i) => t - frames.stamps[i]);
    return {
      p50: percentile(frames.work, 0.5), p99: percentile(frames.work, 0.99),
      i50: percentile(intervals, 0.5), i99: percentile(intervals, 0.99),
      frames: frames.work.length, gl, canvas, version: browser.browser()?.version() ?? "",
    };
  } finally {
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

const server = await serve(site);
const rows = [];
let seen = {};
console.log(`conditions before: ${conditions()}`);
try {
  for (const level of levels) {
    const res = { headless: [], offscreen: [] };
    for (const t of throttles) res[t] = [];
    for (let i = 0; i < runs; i++) {
      res.headless.push(runNative(level, true));
      res.offscreen.push(runNative(level, false));
      for (const t of throttles) {
        const r = await runPage(server.url, level, t);
        seen = r;
        res[t].push(r);
      }
    }
    rows.push({ level, res });
  }
} finally {
  server.stop();
  rmSync(work, { recursive: true, force: true });
}
console.log(`conditions after: ${conditions()}`);
console.log(`browser: Chromium ${seen.version}, WebGL renderer ${seen.gl}, viewport ` +
            `${viewport.width}x${viewport.height} at ${ratio} (canvas ${seen.canvas}), touch`);
console.log(`native: offscreen at ${Math.round(viewport.width * ratio)}x` +
            `${Math.round(viewport.height * ratio)} through SDL's offscreen driver, and headless`);
console.log(`${runs} runs a side, ${seconds} s of game time each after the level's first ` +
            `second, the median of the runs' figures; ms\n`);
const f = (x) => (Number.isFinite(x) ? x.toFixed(2) : "-");
const heads = ["level", "native headless p50 / p99", "native offscreen p50 / p99"];
for (const t of throttles) {
  heads.push(`page ${t}x: frame work p50 / p99`, `page ${t}x: interval p50 / p99`,
             `page ${t}x / headless (p50)`);
}
console.log(`| ${heads.join(" | ")} |`);
console.log(`|${heads.map(() => "---").join("|")}|`);
for (const { level, res } of rows) {
  const m = (list, key) => median(list.map((r) => r[key]));
  const cells = [level.name, `${f(m(res.headless, "p50"))} / ${f(m(res.headless, "p99"))}`,
                 `${f(m(res.offscreen, "p50"))} / ${f(m(res.offscreen, "p99"))}`];
  for (const t of throttles) {
    cells.push(`${f(m(res[t], "p50"))} / ${f(m(res[t], "p99"))}`,
               `${f(m(res[t], "i50"))} / ${f(m(res[t], "i99"))}`,
               f(m(res[t], "p50") / m(res.headless, "p50")));
  }
  console.log(`| ${cells.join(" | ")} |`);
}
