#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Serves the web site folder on 127.0.0.1 only, as the README asks a web host to serve it.

Usage: serve.py SITE_FOLDER [PORT] [--max-age SECONDS]
       (PORT 0, or the default 8000 taken, picks a free one)

Every answer carries the page's security headers (HEADERS, the lines of the README). A file
with a precompressed copy beside it (FILE.br, FILE.gz) is sent as that copy where the browser
accepts its encoding, Brotli first, with Content-Encoding and Vary: Accept-Encoding. Files are
sent with Cache-Control: no-cache (the browser asks again each time it is online; the service
worker keeps the site for use without one); --max-age sends every file but the page and the
worker with max-age=SECONDS instead, as a host that lets browsers keep them.

Prints the address on the first line of its output, then serves until interrupted.
"""
import argparse
import email.utils
import functools
import http
import http.server
import os
import sys
import urllib.parse

# The page's content policy and its companions, for every answer.
CONTENT_SECURITY_POLICY = ("default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; "
                           "style-src 'self'; img-src 'self'; connect-src 'self'; "
                           "worker-src 'self'; manifest-src 'self'; base-uri 'none'; "
                           "form-action 'none'; frame-ancestors 'none'")
HEADERS = {
    "Content-Security-Policy": CONTENT_SECURITY_POLICY,
    "X-Content-Type-Options": "nosniff",
    "Referrer-Policy": "no-referrer",
    "Cross-Origin-Opener-Policy": "same-origin",
    "Cross-Origin-Resource-Policy": "same-origin",
    "X-Frame-Options": "DENY",
    "Permissions-Policy": "camera=(), microphone=(), geolocation=()",
}

# The precompressed copies, in the order the server prefers them.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))
# The page and the worker are always asked for again, whatever --max-age says: they name the
# build that the browser loads.
ALWAYS_ASKED = ("index.html", "sw.js")


def accepted(header):
    """The content codings that an Accept-Encoding header accepts (q > 0), in lower case."""
    codings = set()
    for item in (header or "").split(","):
        name, _, parameters = item.partition(";")
        quality = 1.0
        for parameter in parameters.split(";"):
            key, _, value = parameter.strip().partition("=")
            if key.lower() == "q":
                try:
                    quality = float(value)
                except ValueError:
                    quality = 0.0
        if name.strip() and quality > 0:
            codings.add(name.strip().lower())
    return codings


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    # The program's code is compiled while it streams in only when served as application/wasm.
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".css": "text/css",
        ".webmanifest": "application/manifest+json",
        ".html": "text/html; charset=utf-8",
        ".txt": "text/plain; charset=utf-8",
    }
    max_age = None

    def send_head(self):
        """Answers a file with its best accepted copy, and with 304 where the browser's copy
        (its ETag) is still the one; anything else as the standard handler does."""
        self.cache_control = "no-cache"
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not urllib.parse.urlsplit(self.path).path.endswith("/"):
                return super().send_head()
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            return super().send_head()
        if self.max_age is not None and os.path.basename(path) not in ALWAYS_ASKED:
            self.cache_control = f"max-age={self.max_age}"
        coding, sent = None, path
        wanted = accepted(self.headers.get("Accept-Encoding"))
        for name, suffix in ENCODINGS:
            if name in wanted and os.path.isfile(path + suffix):
                coding, sent = name, path + suffix
                break
        f = open(sent, "rb")
        try:
            stat = os.fstat(f.fileno())
            etag = f'"{stat.st_size:x}-{stat.st_mtime_ns:x}{"-" + coding if coding else ""}"'
            if etag in [tag.strip() for tag in self.headers.get("If-None-Match", "").split(",")]:
                f.close()
                self.send_response(http.HTTPStatus.NOT_MODIFIED)
                self.send_header("ETag", etag)
                self.end_headers()
                return None
            self.send_response(http.HTTPStatus.OK)
            self.send_header("Content-Type", self.guess_type(path))
            if coding:
                self.send_header("Content-Encoding", coding)
            self.send_header("Content-Length", str(stat.st_size))
            self.send_header("ETag", etag)
            self.send_header("Last-Modified", email.utils.formatdate(stat.st_mtime, usegmt=True))
            self.end_headers()
            return f
        except BaseException:
            f.close()
            raise

    cache_control = "no-cache"

    def end_headers(self):
        self.send_header("Cache-Control", self.cache_control)
        # Caches keep each copy apart, whether or not this file has compressed ones.
        self.send_header("Vary", "Accept-Encoding")
        for name, value in HEADERS.items():
            self.send_header(name, value)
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


def serve(folder, port=8000, max_age=None):
    """Returns a server for folder on 127.0.0.1 (not yet serving); max_age as --max-age."""
    handler = functools.partial(type("Handler", (SiteHandler,), {"max_age": max_age}),
                                directory=folder)
    try:
        return SiteServer(("127.0.0.1", port), handler)
    except OSError:
        if port == 0:
            raise
        return SiteServer(("127.0.0.1", 0), handler)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("site")
    parser.add_argument("port", nargs="?", type=int, default=8000)
    parser.add_argument("--max-age", type=int)
    args = parser.parse_args()
    server = serve(args.site, args.port, args.max_age)
    print(f"Valmora: http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
