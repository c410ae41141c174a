#!/usr/bin/env python3
"""Serves the game's page from a built browser tree (build-web/) on 127.0.0.1, on a free port.

    web/serve.py [TREE] [--port N]

Prints the page's URL as its first line ("http://127.0.0.1:PORT/"), then serves until it is stopped.
Only the page's own files in the tree's top folder are served (the page, its scripts, the wasm, the packed
assets); anything else, and any path with a folder in it, is 404. Loopback only: nothing here is for
another machine. The page runs on one thread, so it needs no cross-origin isolation headers.
"""

import argparse
import http.server
import os
import re
import sys

PAGE_FILE = re.compile(r"^[A-Za-z0-9_-]+(\.[A-Za-z0-9_-]+)*\.(html|js|wasm|data)$")
TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
}


class PageHandler(http.server.BaseHTTPRequestHandler):
    tree = "."

    def file_asked_for(self):
        path = self.path.split("?", 1)[0].split("#", 1)[0]
        name = "index.html" if path == "/" else path[1:]
        if not PAGE_FILE.match(name):
            return None
        file = os.path.join(self.tree, name)
        return file if os.path.isfile(file) else None

    def send_page_headers(self, file, length):
        self.send_header("Content-Type", TYPES[os.path.splitext(file)[1]])
        self.send_header("Content-Length", str(length))
        self.send_header("Cache-Control", "no-cache")
        self.end_headers()

    def answer(self, with_body):
        file = self.file_asked_for()
        if file is None:
            self.send_error(404)
            return
        with open(file, "rb") as stream:
            body = stream.read()
        self.send_response(200)
        self.send_page_headers(file, len(body))
        if with_body:
            self.wfile.write(body)

    def do_GET(self):
        self.answer(True)

    def do_HEAD(self):
        self.answer(False)

    def log_message(self, format, *args):
        pass  # a quiet server: the page's own console says what matters


def main():
    parser = argparse.ArgumentParser(description="Serve the game's page on 127.0.0.1.")
    parser.add_argument("tree", nargs="?", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build-web"))
    parser.add_argument("--port", type=int, default=0, help="the port (default: a free one)")
    arguments = parser.parse_args()
    if not os.path.isfile(os.path.join(arguments.tree, "index.html")):
        sys.exit(f"serve: {arguments.tree} holds no built page (scripts/web --build makes it)")
    PageHandler.tree = os.path.abspath(arguments.tree)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", arguments.port), PageHandler)
    print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
