#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Serves the web site folder on 127.0.0.1 only, with the types a browser needs for it.

Usage: serve.py SITE_FOLDER [PORT]    (PORT 0, the default 8000 taken, picks a free one)

Prints the address on the first line of its output, then serves until interrupted.
"""
import functools
import http.server
import sys


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    # The program's code is compiled while it streams in only when served as application/wasm.
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".webmanifest": "application/manifest+json",
        ".html": "text/html; charset=utf-8",
    }

    def end_headers(self):
        # The service worker keeps the site for use without a network; the browser asks the
        # server again each time it is online.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        pass


class SiteServer(http.server.ThreadingHTTPServer):
    allow_reuse_address = True
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A browser that drops a connection it no longer needs is no fault of the site.
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)


def serve(folder, port=8000):
    """Returns a server for folder on 127.0.0.1 (not yet serving)."""
    handler = functools.partial(SiteHandler, directory=folder)
    try:
        return SiteServer(("127.0.0.1", port), handler)
    except OSError:
        if port == 0:
            raise
        return SiteServer(("127.0.0.1", 0), handler)


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    server = serve(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 8000)
    print(f"Valmora: http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
