// What the browser tests share: Debian's Chromium found on PATH, the site served
// by web/serve.py on a loopback port (with a count of what it sends), and
// polling the page until a value is right.

import { spawn, execFileSync } from "node:child_process";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

export const repo = resolve(dirname(fileURLToPath(import.meta.url)), "..", "..");
export const site = process.env.ROADGUARD_WEB_SITE || join(repo, "build", "web", "site");

// The browser from Debian's package, found on PATH as the user would start it.
export function findChromium() {
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch {
      // not this name
    }
  }
  throw new Error("no chromium on PATH (scripts/setup installs Debian's)");
}

// Headless, software WebGL 2 (SwiftShader), no network beyond the loopback server;
// --no-sandbox only where the tests run as root, as Chromium refuses its sandbox there.
export function chromiumArgs() {
  const args = [
    "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
  ];
  if (process.getuid && process.getuid() === 0) args.unshift("--no-sandbox");
  return args;
}

// Serves `folder` on a free loopback port. Resolves to { url, sent, stop }: `sent` is
// every file sent so far, [{ status, bytes, encoding, path }] (bytes of the body as sent).
export function serve(folder) {
  return new Promise((resolveServe, reject) => {
    const server = spawn("python3", [join(repo, "web", "serve.py"), folder, "0", "127.0.0.1"], {
      stdio: ["ignore", "pipe", "inherit"],
      env: { ...process.env, ROADGUARD_SERVE_LOG: "1" },
    });
    const sent = [];
    let stopped = false;
    let pending = "";
    server.on("error", reject);
    server.stdout.setEncoding("utf8");
    server.stdout.on("data", (text) => {
      pending += text;
      const lines = pending.split("\n");
      pending = lines.pop();
      for (const line of lines) {
        const port = /on port (\d+)/.exec(line);
        if (port) {
          resolveServe({
            url: `http://127.0.0.1:${port[1]}/`,
            sent,
            stop: () => {
              stopped = true;
              server.kill();
            },
          });
        }
        const m = /^sent (\d+) (\d+) (\S+) (.*)$/.exec(line);
        if (m) sent.push({ status: Number(m[1]), bytes: Number(m[2]), encoding: m[3], path: m[4] });
      }
    });
    server.on("exit", (code) => {
      if (!stopped) reject(new Error(`the web server exited (${code})`));
    });
  });
}

// Polls `read` (run in the page) until `ok` accepts its value; returns the value.
export async function waitFor(page, what, read, ok, timeoutMs = 20000, arg = undefined) {
  const until = Date.now() + timeoutMs;
  let last;
  while (Date.now() < until) {
    last = await page.evaluate(read, arg);
    if (ok(last)) return last;
    await page.waitForTimeout(50);
  }
  const seen = last && last.statics ? { time: last.time, statics: last.statics } : last;
  throw new Error(`timed out waiting for ${what}; last seen: ${JSON.stringify(seen)}`);
}
