#!/usr/bin/env python3
"""Serves the web build's folder over HTTP: python3 serve.py DIR PORT [HOST].

HOST defaults to every interface, so a phone on the same network can open the
game; tests pass 127.0.0.1. The files are sent with their proper types (the
browser compiles a .wasm while it downloads only when it comes as
application/wasm); where the folder has a precompressed copy beside a file
(FILE.br, FILE.gz, made by web/finish-site.py) and the browser accepts that
encoding, the copy is sent with its Content-Encoding.

Caching: an address that names the file's current content hash (FILE?v=HASH,
as the page asks for every file it loads) never changes, so the browser may
keep it for a year without asking again; everything else (the page, the
service worker, an address with an old hash) is checked with the server each
time and answered "not modified" (304) when it is the same."""

import email.utils
import functools
import hashlib
import http.server
import os
import sys
import urllib.parse

TYPES = {
    ".wasm": "application/wasm",
    ".js": "text/javascript",
    ".data": "application/octet-stream",
    ".css": "text/css",
    ".html": "text/html; charset=utf-8",
    ".png": "image/png",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".txt": "text/plain; charset=utf-8",
}
FOREVER = "public, max-age=31536000, immutable"
ALWAYS_CHECK = "no-cache"


def accepted_encodings(header):
    """The encodings an Accept-Encoding header allows (q > 0), lower case."""
    allowed = set()
    for part in (header or "").split(","):
        fields = [f.strip() for f in part.split(";")]
        name = fields[0].lower()
        if not name:
            continue
        q = 1.0
        for field in fields[1:]:
            if field.startswith("q="):
                try:
                    q = float(field[2:])
                except ValueError:
                    q = 0.0
        if q > 0:
            allowed.add(name)
    return allowed


@functools.lru_cache(maxsize=256)
def hash_of(path, size, mtime_ns):
    """The content hash web/finish-site.py gives a file (the first 16 hex digits of
    its SHA-256); size and time are in the key so a rebuilt file is hashed again."""
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()[:16]


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"  # keep-alive: a page's dozen requests share connections

    def do_GET(self):
        self.serve(send_body=True)

    def do_HEAD(self):
        self.serve(send_body=False)

    def serve(self, send_body):
        parts = urllib.parse.urlsplit(self.path)
        path = self.translate_path(parts.path)  # within the folder, '..' removed
        if os.path.isdir(path):
            if not parts.path.endswith("/"):
                self.send_response(301)
                self.send_header("Location", parts.path + "/")
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            self.send_error(404, "not found")
            return
        stat = os.stat(path)
        etag_base = hash_of(path, stat.st_size, stat.st_mtime_ns)
        version = urllib.parse.parse_qs(parts.query).get("v", [""])[0]
        cache = FOREVER if version and version == etag_base else ALWAYS_CHECK

        sent, encoding = path, None
        allowed = accepted_encodings(self.headers.get("Accept-Encoding"))
        for name, suffix in (("br", ".br"), ("gzip", ".gz")):
            if name in allowed and os.path.isfile(path + suffix):
                sent, encoding = path + suffix, name
                break
        etag = f'"{etag_base}{"-" + encoding if encoding else ""}"'

        if etag in [t.strip() for t in self.headers.get("If-None-Match", "").split(",")]:
            self.send_response(304)
            self.send_header("ETag", etag)
            self.send_header("Cache-Control", cache)
            self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            self.note(304, 0, encoding)
            return
        ext = os.path.splitext(path)[1].lower()
        try:
            body = open(sent, "rb")
        except OSError:
            self.send_error(404, "not found")
            return
        with body:
            size = os.fstat(body.fileno()).st_size
            self.send_response(200)
            self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
            self.send_header("Content-Length", str(size))
            if encoding:
                self.send_header("Content-Encoding", encoding)
            self.send_header("Vary", "Accept-Encoding")
            self.send_header("ETag", etag)
            self.send_header("Last-Modified", email.utils.formatdate(stat.st_mtime, usegmt=True))
            self.send_header("Cache-Control", cache)
            self.end_headers()
            if send_body:
                try:
                    self.copyfile(body, self.wfile)
                except (BrokenPipeError, ConnectionResetError):
                    pass  # the browser went away mid-file
            self.note(200, size if send_body else 0, encoding)

    def note(self, status, size, encoding):
        """With ROADGUARD_SERVE_LOG set, one line a file sent, on standard output:
        "sent STATUS BYTES ENCODING PATH" (tests add up what a visit downloads)."""
        if os.environ.get("ROADGUARD_SERVE_LOG"):
            print(f"sent {status} {size} {encoding or 'identity'} {self.path}", flush=True)

    def log_message(self, format, *args):
        pass  # quiet: the browser's console is where to look (or ROADGUARD_SERVE_LOG)


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: serve.py DIR PORT [HOST]")
    folder, port = sys.argv[1], int(sys.argv[2])
    host = sys.argv[3] if len(sys.argv) > 3 else ""
    handler = functools.partial(Handler, directory=folder)
    with http.server.ThreadingHTTPServer((host, port), handler) as server:
        print(f"serving {folder} on port {server.server_address[1]}", flush=True)
        server.serve_forever()


if __name__ == "__main__":
    main()
