// The browser build next to the native one, on the same machine: the first
// level's frame cost in the page (headless Chromium, SwiftShader's software
// WebGL 2) and in the native program drawing through SDL's offscreen driver
// (Mesa's software rasteriser), both at 540x960 with one pixel per CSS pixel;
// and the time from opening the page to its first menu frame. The native
// program without drawing (--headless) gives the game's own work alone.
//
// Each side taps PLAY and plays the level for the same game time; the game's
// own run report gives the frame statistics (wall time inside the frame: the
// game's work and its GL calls; the browser rasterises after the frame, so its
// page figure leaves that part out). Runs alternate, native then page, and the
// median of the runs is printed, with the ratios.
//
//   cmake --preset release && cmake --build --preset release && scripts/web
//   node bench/web/compare.mjs [runs=3] [seconds=12]

import { execFileSync, spawn } from "node:child_process";
import { createRequire } from "node:module";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const repo = resolve(dirname(fileURLToPath(import.meta.url)), "..", "..");
const { chromium } = createRequire(join(repo, "tests", "web", "package.json"))("playwright-core");
const runs = Number(process.argv[2] || 3);
const seconds = Number(process.argv[3] || 12);
const native = join(repo, "build", "release", "src", "app", "roadguard");
const site = join(repo, "build", "web", "site");
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

function runNative(work, headless) {
  const input = join(work, "tap.jsonl");
  writeFileSync(input, '{"t": 0.3, "type": "down", "x": 270, "y": 755}\n' +
                       '{"t": 0.35, "type": "up", "x": 270, "y": 755}\n');
  const report = join(work, "native.json");
  execFileSync(native, ["--save", join(work, "native.db"), "--input", input, "--max-seconds",
                        String(seconds), "--report", report, "--screen", "540x960",
                        ...(headless ? ["--headless"] : [])],
               { env: { ...process.env, SDL_VIDEODRIVER: "offscreen" }, stdio: "ignore" });
  return JSON.parse(readFileSync(report, "utf8")).frameStats;
}

async function runPage(url) {
  const profile = mkdtempSync(join(tmpdir(), "roadguard-bench-"));
  const browser = await chromium.launchPersistentContext(profile, {
    executablePath: execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim(),
    headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
           "--disable-background-networking", "--disable-component-update", "--disable-sync",
           "--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader"],
    viewport: { width: 540, height: 960 }, deviceScaleFactor: 1, hasTouch: true, isMobile: true,
  });
  try {
    const page = browser.pages()[0] || (await browser.newPage());
    await page.goto(url);
    await page.evaluate(() => window.roadguard.ready);
    const firstFrameMs = await page.evaluate(() => window.roadguard.firstFrameMs);
    await page.touchscreen.tap(270, 755);
    // The page's own frame interval: animation-frame timestamps while the level plays.
    await page.evaluate(() => {
      window.benchFrames = [];
      const tick = (t) => { window.benchFrames.push(t); requestAnimationFrame(tick); };
      requestAnimationFrame(tick);
    });
    while ((await page.evaluate(() => window.roadguard.report())).gameTime < seconds)
      await page.waitForTimeout(200);
    const stats = (await page.evaluate(() => window.roadguard.report())).frameStats;
    const stamps = await page.evaluate(() => window.benchFrames);
    const intervals = stamps.slice(1).map((t, i) => t - stamps[i]);
    return { firstFrameMs, stats, intervalMs: median(intervals) };
  } finally {
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

const server = spawn("python3", [join(repo, "web", "serve.py"), site, "0", "127.0.0.1"],
                     { stdio: ["ignore", "pipe", "inherit"] });
const url = await new Promise((ok) => server.stdout.on("data", (t) => {
  const m = /on port (\d+)/.exec(String(t));
  if (m) ok(`http://127.0.0.1:${m[1]}/`);
}));
const work = mkdtempSync(join(tmpdir(), "roadguard-bench-native-"));
const nativeRuns = [], headlessRuns = [], pageRuns = [];
try {
  for (let i = 0; i < runs; i++) {
    nativeRuns.push(runNative(work, false));
    headlessRuns.push(runNative(work, true));
    pageRuns.push(await runPage(url));
  }
} finally {
  server.kill();
  rmSync(work, { recursive: true, force: true });
}

const ms = (x) => `${x.toFixed(2)} ms`;
console.log(`${runs} runs a side, ${seconds} s of game time each, median of the runs\n`);
console.log("| frame, first level | native offscreen | native headless | page | page / offscreen |" +
            " page / headless |");
console.log("|---|---|---|---|---|---|");
for (const key of ["p50Ms", "meanMs", "p99Ms"]) {
  const n = median(nativeRuns.map((s) => s[key]));
  const h = median(headlessRuns.map((s) => s[key]));
  const p = median(pageRuns.map((r) => r.stats[key]));
  console.log(`| ${key.replace("Ms", "")} | ${ms(n)} | ${ms(h)} | ${ms(p)} | ${(p / n).toFixed(2)} |` +
              ` ${(p / h).toFixed(2)} |`);
}
console.log(`\nthe page's animation-frame interval while the level plays: ${
  median(pageRuns.map((r) => r.intervalMs)).toFixed(2)} ms`);
console.log(`\nfirst menu frame after opening the page: ${
  median(pageRuns.map((r) => r.firstFrameMs)).toFixed(0)} ms`);
