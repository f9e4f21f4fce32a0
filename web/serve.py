#!/usr/bin/env python3
"""Serves the web build's folder over HTTP: python3 serve.py DIR PORT [HOST].

HOST defaults to every interface, so a phone on the same network can open the
game; tests pass 127.0.0.1. The files are sent with their proper types (the
browser compiles a .wasm while it downloads only when it comes as
application/wasm) and without caching, so a rebuilt game is the one loaded."""

import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".css": "text/css",
        ".html": "text/html",
        ".png": "image/png",
    }

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, format, *args):
        pass  # quiet: the browser's console is where to look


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
