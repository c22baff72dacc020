#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Finishes a site folder whose files are in place: writes the page and the service worker with
the build's hashes, then the precompressed copies of the files.

Usage: finish_site.py SITE WEB_SOURCE [--uncompressed] [--brotli PROGRAM] [--keep FOLDER]

- SITE/index.html, from WEB_SOURCE/index.html: the subresource-integrity hashes (SHA-256,
  base64) of valmora.js and valmora.wasm and the length of valmora.wasm, which the page checks
  the program it loads against (web/update.js), and the address it asks for valmora.wasm by,
  with the start of the file's SHA-256 in its query;
- SITE/sw.js, from WEB_SOURCE/sw.js.in: every file of the site with its hash, which the worker
  checks what it stores against, and the name of its store, from all of them;
- beside each file that compresses (.html, .js, .css, .wasm, .txt, .webmanifest, .json, .svg)
  FILE.gz (gzip -9, no name, no time) and FILE.br (brotli quality 11, window 2^24), where
  smaller than the file; the same bytes for the same files. --uncompressed leaves them out.
  Copies from before are removed either way. --keep names a folder where the copies are kept
  by the SHA-256 of what they compress, so that a build whose program has not changed does not
  compress it again (Brotli's best takes about half a minute for valmora.wasm).

Only the standard library; brotli is Debian's program.
"""
import argparse
import base64
import gzip
import hashlib
import json
import os
import subprocess
import sys

COMPRESSIBLE = (".html", ".js", ".css", ".wasm", ".txt", ".webmanifest", ".json", ".svg")
COMPRESSED = (".gz", ".br")
# Written here, so not among the files the worker lists.
WORKER = "sw.js"


def integrity(data):
    """The subresource-integrity value of data: "sha256-" and the base64 of its SHA-256."""
    return "sha256-" + base64.b64encode(hashlib.sha256(data).digest()).decode("ascii")


def read(path):
    with open(path, "rb") as f:
        return f.read()


def fill(template, values):
    """template with each @NAME@ of values replaced; every @VALMORA_…@ must be known."""
    for name, value in values.items():
        template = template.replace(f"@{name}@", value)
    if "@VALMORA_" in template:
        start = template.index("@VALMORA_")
        raise SystemExit(f"finish_site.py: unknown placeholder {template[start:start + 40]!r}")
    return template


def write(path, text):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def site_files(site):
    """Every file of site but the worker and the compressed copies, as sorted relative paths."""
    found = []
    for folder, _, names in os.walk(site):
        for name in names:
            path = os.path.relpath(os.path.join(folder, name), site).replace(os.sep, "/")
            if path != WORKER and not path.endswith(COMPRESSED):
                found.append(path)
    return sorted(found)


def compress(path, brotli, keep):
    """Writes path.gz and path.br; returns the names of the kept copies it used or made."""
    data = read(path)
    digest = hashlib.sha256(data).hexdigest()
    used = []
    for suffix in COMPRESSED:
        kept = os.path.join(keep, digest + suffix) if keep else None
        if kept and os.path.isfile(kept):
            packed = read(kept)
        elif suffix == ".gz":
            packed = gzip.compress(data, compresslevel=9, mtime=0)
        else:
            packed = subprocess.run([brotli, "--quality=11", "--lgwin=24", "--stdout", "--", path],
                                    check=True, stdout=subprocess.PIPE).stdout
        if kept:
            with open(kept, "wb") as f:
                f.write(packed)
            used.append(os.path.basename(kept))
        # A copy no smaller than the file saves nothing: the server sends the file itself.
        if len(packed) < len(data):
            with open(path + suffix, "wb") as f:
                f.write(packed)
    return used


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("site")
    parser.add_argument("web_source")
    parser.add_argument("--uncompressed", action="store_true")
    parser.add_argument("--brotli", default="brotli")
    parser.add_argument("--keep")
    args = parser.parse_args()
    site = args.site

    for path in site_files(site) + [WORKER]:
        for suffix in COMPRESSED:
            if os.path.exists(os.path.join(site, path + suffix)):
                os.remove(os.path.join(site, path + suffix))

    program = read(os.path.join(site, "valmora.js"))
    wasm = read(os.path.join(site, "valmora.wasm"))
    with open(os.path.join(args.web_source, "index.html"), encoding="utf-8") as f:
        page = fill(f.read(), {
            "VALMORA_JS_INTEGRITY": integrity(program),
            "VALMORA_WASM_INTEGRITY": integrity(wasm),
            "VALMORA_WASM_LENGTH": str(len(wasm)),
            "VALMORA_WASM_BUILD": hashlib.sha256(wasm).hexdigest()[:16],
        })
    write(os.path.join(site, "index.html"), page)

    # The worker stores the page under its folder's address too, as a visitor opens it.
    files = site_files(site)
    hashes = {path: integrity(read(os.path.join(site, path))) for path in files}
    entries = [["./", hashes["index.html"]]] + [[path, hashes[path]] for path in files]
    # The store's name follows the files and the worker's own code, so that no two workers
    # ever share a store.
    with open(os.path.join(args.web_source, "sw.js.in"), encoding="utf-8") as f:
        template = f.read()
    listing = "".join(f"{path} {hashes[path]}\n" for path in files) + template
    key = hashlib.sha256(listing.encode()).hexdigest()
    worker = fill(template, {
        "VALMORA_SITE_KEY": key[:16],
        "VALMORA_SITE_FILES": ",\n  ".join(json.dumps(entry) for entry in entries),
    })
    write(os.path.join(site, WORKER), worker)

    if not args.uncompressed:
        if args.keep:
            os.makedirs(args.keep, exist_ok=True)
        used = set()
        for path in files + [WORKER]:
            if path.endswith(COMPRESSIBLE):
                used.update(compress(os.path.join(site, path), args.brotli, args.keep))
        # Only this build's copies stay kept.
        for name in os.listdir(args.keep) if args.keep else []:
            if name not in used:
                os.remove(os.path.join(args.keep, name))
    return 0


if __name__ == "__main__":
    sys.exit(main())
