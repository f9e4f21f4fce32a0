#!/usr/bin/env python3
"""Makes a built site folder ready to serve: python3 finish-site.py SITE

- Every file the game loads gets its content hash, written into the page (its
  list of files with their sizes, read by page.js for the loading bar and the
  addresses), into the addresses the page and the manifest name, and into the
  service worker's list (sw.js), so each build is a new set of addresses that a
  browser may keep for good, and a new worker that replaces the old one's cache.
- Every large file gets precompressed copies beside it (FILE.br by Debian's
  brotli, FILE.gz), which web/serve.py sends to a browser that asks for them.

Safe to run again on the same folder (a test changes a file and runs it again
to make a new build)."""

import gzip
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys

# What the game loads, by its name in the folder; the page itself is not in the
# list (it carries the list), nor the worker (the browser fetches it by itself).
LOADED = ["roadguard.wasm", "roadguard.data", "roadguard.js", "page.js", "page.css",
          "manifest.webmanifest"]
COMPRESSED_TYPES = (".wasm", ".data", ".js", ".css", ".html", ".webmanifest", ".json")
SMALLEST_COMPRESSED = 1024  # bytes; below this the headers outweigh the gain


def content_hash(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()[:16]


def without_version(address):
    return address.split("?", 1)[0]


def versioned(name, files):
    return f"{name}?v={files[name]['hash']}" if name in files else name


def list_icons(site):
    folder = os.path.join(site, "icons")
    if not os.path.isdir(folder):
        return []
    return sorted("icons/" + n for n in os.listdir(folder) if n.endswith(".png"))


def describe(site, names):
    files = {}
    for name in names:
        path = os.path.join(site, name)
        if os.path.isfile(path):
            files[name] = {"size": os.path.getsize(path), "hash": content_hash(path)}
    return files


def stamp_manifest(site, files):
    path = os.path.join(site, "manifest.webmanifest")
    if not os.path.isfile(path):
        return
    with open(path, encoding="utf-8") as f:
        manifest = json.load(f)
    for icon in manifest.get("icons", []):
        icon["src"] = versioned(without_version(icon["src"]), files)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(manifest, f, indent=2)
        f.write("\n")


def stamp_page(site, files):
    path = os.path.join(site, "index.html")
    with open(path, encoding="utf-8") as f:
        page = f.read()

    def address(match):
        return f'{match.group(1)}="{versioned(without_version(match.group(2)), files)}"'

    page = re.sub(r'\b(href|src)="([^"]+)"', address, page)
    listing = json.dumps({"files": files}, separators=(",", ":"), sort_keys=True)
    page, count = re.subn(
        r'(<script id="roadguard-files" type="application/json">)(.*?)(</script>)',
        lambda m: m.group(1) + listing + m.group(3), page, flags=re.S)
    if count != 1:
        sys.exit("finish-site: index.html has no roadguard-files list to fill in")
    with open(path, "w", encoding="utf-8") as f:
        f.write(page)


def stamp_worker(site, files):
    path = os.path.join(site, "sw.js")
    if not os.path.isfile(path):
        return
    with open(path, encoding="utf-8") as f:
        worker = f.read()
    version = hashlib.sha256(json.dumps(files, sort_keys=True).encode()).hexdigest()[:16]
    build = json.dumps({"version": version, "files": files}, separators=(",", ":"),
                       sort_keys=True)
    worker, count = re.subn(r"^const BUILD = .*?;(\s*//.*)?$", f"const BUILD = {build};",
                            worker, count=1, flags=re.M)
    if count != 1:
        sys.exit("finish-site: sw.js has no BUILD line to fill in")
    with open(path, "w", encoding="utf-8") as f:
        f.write(worker)
    return version


def compress(site):
    brotli = shutil.which("brotli")
    if not brotli:
        sys.exit("finish-site: no brotli (Debian's package 'brotli'; scripts/setup installs it)")
    for folder, _, names in os.walk(site):
        for name in names:
            path = os.path.join(folder, name)
            if not name.endswith(COMPRESSED_TYPES) or os.path.getsize(path) < SMALLEST_COMPRESSED:
                continue
            with open(path, "rb") as f:
                raw = f.read()
            # mtime 0: the same input gives the same bytes, build after build.
            with open(path + ".gz", "wb") as out:
                out.write(gzip.compress(raw, compresslevel=9, mtime=0))
            subprocess.run([brotli, "--force", "--quality=11", "--output=" + path + ".br", path],
                           check=True)
            # A copy that saves nothing is no use to anyone.
            for copy in (path + ".gz", path + ".br"):
                if os.path.getsize(copy) >= len(raw):
                    os.remove(copy)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: finish-site.py SITE")
    site = sys.argv[1]
    if not os.path.isfile(os.path.join(site, "index.html")):
        sys.exit(f"finish-site: no index.html in {site}")
    for folder, _, names in os.walk(site):  # a second run starts from plain files
        for name in names:
            if name.endswith((".br", ".gz")):
                os.remove(os.path.join(folder, name))
    icons = list_icons(site)
    # The manifest names the icons, so its own hash comes after theirs.
    stamp_manifest(site, describe(site, icons))
    files = describe(site, icons + LOADED)
    stamp_page(site, files)
    version = stamp_worker(site, files)
    compress(site)
    total = sum(f["size"] for f in files.values())
    print(f"finish-site: {len(files)} files ({total // 1024} KiB) listed, build {version}")


if __name__ == "__main__":
    main()
