#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Updates of the web site, its content policy and its precompressed files, in Debian's
Chromium, headless.

Usage: test_update.py BUILD_WEB_FOLDER     (the site is BUILD_WEB_FOLDER/site)

The precompressed files: each is sent for the encodings the browser accepts, with the right
headers, and decodes to the file's bytes.

Updates: build A is the site as built; build B is a copy whose valmora.js sets a mark and whose
valmora.wasm carries a custom section, finished again by web/finish_site.py (new hashes, a new
worker); the half upload is B with A's valmora.wasm. Every file but the page and the worker is
served with a year's max-age, and the browser records, at each start of the program, whose
valmora.js and whose valmora.wasm it runs. One browser visits, in turn:
  1. A, on a slow line: the progress line never counts past its total, the file's length,
     though the transfer is compressed; example 1 under the README's content policy;
  2. the half upload: A still runs, and the new worker's install fails;
  3. B: A still runs and the page offers the new version; its button restarts into B;
  4. the half upload again, with no worker but an HTTP cache full of B: never a mixed start;
     then the upload completed: B starts, past the half upload's file that the cache kept;
  5. A again (a host going back): A starts, its files fetched past the cached ones of B.
No start of any visit mixes two builds' files, and no visit reports a violation of the policy.
"""
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile
import urllib.request

from selenium.webdriver.common.by import By

from test_web import EXAMPLE_ONE, EXAMPLE_ONE_RESULTS, Page, built_site, check, verdict
from web_session import Browser, Site

here = os.path.dirname(os.path.abspath(__file__))
source = os.path.join(here, "..", "..")
sys.path.insert(0, os.path.join(source, "web"))
import serve  # noqa: E402

YEAR = 365 * 24 * 3600
MARK_SECTION = "valmora-test-build"

# Before any script of the page: records each start of the program as [the build of the
# valmora.js that runs, the build of the valmora.wasm it instantiates] (A unless marked), and
# every violation of the content policy.
RECORDER = """
window.valmoraRuns = [];
window.valmoraViolations = [];
document.addEventListener("securitypolicyviolation", (e) => valmoraViolations.push(
    e.effectiveDirective + " " + e.blockedURI + " " + e.sourceFile + ":" + e.lineNumber));
const instantiate = WebAssembly.instantiate;
WebAssembly.instantiate = function (module, imports) {
  if (module instanceof WebAssembly.Module) {
    const marks = WebAssembly.Module.customSections(module, "%s");
    valmoraRuns.push([self.valmoraTestBuild || "A",
                      marks.length ? new TextDecoder().decode(marks[0]) : "A"]);
  }
  return instantiate.apply(this, arguments);
};
""" % MARK_SECTION

# Asks the browser to look for a new worker and waits until it is installed or dropped: "waiting"
# when a new worker waits, else "none".
UPDATE = """
const done = arguments[arguments.length - 1];
(async () => {
  const registration = await navigator.serviceWorker.getRegistration();
  try { await registration.update(); } catch (error) { /* a failed install */ }
  const worker = registration.installing;
  if (worker) {
    await new Promise((resolve) => {
      const settled = () => { if (worker.state !== "installing") resolve(); };
      worker.addEventListener("statechange", settled);
      settled();
    });
  }
  return registration.waiting ? "waiting" : "none";
})().then(done, (error) => done("error " + error));
"""

COMPRESSIBLE = ["valmora.wasm", "valmora.js", "qtloader.js", "page.js", "update.js", "page.css",
                "update.css", "index.html", "sw.js", "manifest.webmanifest",
                "licences/LICENSE.txt", "licences/THIRD-PARTY-NOTICES.txt"]
TYPES = {".wasm": "application/wasm", ".js": "text/javascript", ".css": "text/css",
         ".html": "text/html; charset=utf-8", ".txt": "text/plain; charset=utf-8",
         ".webmanifest": "application/manifest+json"}
# Accept-Encoding -> the copy sent.
ENCODING_CASES = [
    ("gzip, deflate, br", "br"),
    ("gzip", "gzip"),
    ("gzip, br;q=0", "gzip"),
    ("identity", None),
]

def read(path):
    with open(path, "rb") as f:
        return f.read()


def decode(data, coding):
    if coding == "gzip":
        return gzip.decompress(data)
    if coding == "br":
        return subprocess.run(["brotli", "--decompress", "--stdout"], input=data, check=True,
                              stdout=subprocess.PIPE).stdout
    return data


def precompressed(site_folder):
    """Each compressible file has its copies, sent as the browser's Accept-Encoding asks."""
    wasm = [len(read(os.path.join(site_folder, "valmora.wasm" + suffix)))
            for suffix in ("", ".gz", ".br")]
    print(f"     valmora.wasm: {wasm[0]:,} B raw, {wasm[1]:,} B gzip, {wasm[2]:,} B brotli")
    for name in COMPRESSIBLE:
        path = os.path.join(site_folder, name)
        with open(path + ".gz", "rb") as f:
            head = f.read(10)
        check(os.path.isfile(path + ".br") and head[3] & 0x08 == 0 and head[4:8] == bytes(4),
              f"{name}: .br and .gz beside it, the .gz without name and time")
    site = Site(site_folder)
    try:
        for name in COMPRESSIBLE:
            plain = read(os.path.join(site_folder, name))
            address = site.url + ("" if name == "index.html" else name)
            wanted = TYPES[os.path.splitext(name)[1]]
            wrong = []
            for accept, coding in ENCODING_CASES:
                request = urllib.request.Request(address, headers={"Accept-Encoding": accept})
                with urllib.request.urlopen(request, timeout=30) as response:
                    body = response.read()
                    headers = response.headers
                got = (headers.get("Content-Encoding"), headers.get("Content-Type"),
                       headers.get("Content-Length"), headers.get("Vary"))
                if (got != (coding, wanted, str(len(body)), "Accept-Encoding")
                        or decode(body, coding) != plain):
                    wrong.append(f"{accept!r}: {got}")
            check(not wrong, f"{name} sent as each Accept-Encoding asks, decoding to the file"
                  + (": " + "; ".join(wrong) if wrong else ""))
    finally:
        site.stop()


def readme_headers():
    """The header lines of the README's block for hosts (the one naming the content policy)."""
    with open(os.path.join(source, "README.md"), encoding="utf-8") as f:
        blocks = re.findall(r"```\n(.*?)```", f.read(), re.S)
    block = next((b for b in blocks if b.startswith("Content-Security-Policy:")), "")
    return dict(line.split(": ", 1) for line in block.splitlines() if line)


def leb128(n):
    out = bytearray()
    while True:
        byte, n = n & 0x7F, n >> 7
        out.append(byte | (0x80 if n else 0))
        if not n:
            return bytes(out)


def make_b(site_a, folder):
    """Build B: A's files, valmora.js and valmora.wasm marked, the page and worker finished anew."""
    shutil.copytree(site_a, folder)
    with open(os.path.join(folder, "valmora.js"), "a", encoding="utf-8") as f:
        f.write('\nself.valmoraTestBuild = "B";\n')
    name = MARK_SECTION.encode()
    body = leb128(len(name)) + name + b"B"
    with open(os.path.join(folder, "valmora.wasm"), "ab") as f:
        f.write(b"\x00" + leb128(len(body)) + body)
    subprocess.run([sys.executable, os.path.join(source, "web", "finish_site.py"), folder,
                    os.path.join(source, "web"), "--uncompressed"], check=True)


def make_half(site_a, site_b, folder):
    """B uploaded but for valmora.wasm, still A's."""
    shutil.copytree(site_b, folder)
    for name in os.listdir(site_a):
        if name.startswith("valmora.wasm"):
            shutil.copyfile(os.path.join(site_a, name), os.path.join(folder, name))


def upload(build, live):
    """live becomes a copy of build, each file written anew, as an upload does."""
    for folder, _, names in os.walk(live):
        for name in names:
            path = os.path.join(folder, name)
            if not os.path.exists(os.path.join(build, os.path.relpath(path, live))):
                os.remove(path)
    for folder, _, names in os.walk(build):
        target = os.path.join(live, os.path.relpath(folder, build))
        os.makedirs(target, exist_ok=True)
        for name in names:
            shutil.copyfile(os.path.join(folder, name), os.path.join(target, name))


class Visitor:
    def __init__(self, site):
        self.site = site
        self.browser = Browser("de-DE")
        self.driver = self.browser.driver
        self.page = Page(self.browser, site.url, None)
        self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": RECORDER})
        self.browser.allow_clipboard(site.url)
        self.violations = []

    def js(self, script):
        return self.driver.execute_script(script)

    def runs(self):
        """The starts of the program recorded since the last call; keeps the violations."""
        runs, violations = self.js(
            "const recorded = [window.valmoraRuns, window.valmoraViolations];"
            "window.valmoraRuns = []; window.valmoraViolations = []; return recorded;")
        self.violations += violations
        return [tuple(run) for run in runs]

    def ended(self):
        return self.browser.status() in ("Running", "Error", "Exited")

    def notice(self):
        return self.js("return document.getElementById('update').innerText")

    def update(self):
        return self.driver.execute_async_script(UPDATE)

    def throttle(self, bytes_per_second):
        self.driver.execute_cdp_cmd("Network.enable", {})
        self.driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": False, "latency": 20 if bytes_per_second > 0 else 0,
            "downloadThroughput": bytes_per_second, "uploadThroughput": bytes_per_second})


def first_visit(visitor, site_a):
    """Build A on a slow line, then example 1; returns the program's start."""
    driver = visitor.driver
    visitor.throttle(2_000_000)
    driver.get(visitor.site.url)
    line = re.compile(r"Valmora wird geladen: ([\d.]+) von ([\d.]+) Bytes")
    seen = []

    def progress():
        text = visitor.js("const m = document.getElementById('message');"
                          "return m.style.display === 'none' ? null : m.innerText;")
        found = line.search(text or "")
        if found:
            seen.append(tuple(int(g.replace(".", "")) for g in found.groups()))
        return text is None or visitor.browser.status() in ("Running", "Error", "Exited")

    visitor.browser.wait_for(progress, "the program to start", 120)
    visitor.throttle(-1)
    length = os.path.getsize(os.path.join(site_a, "valmora.wasm"))
    fetched = visitor.js("return performance.getEntriesByType('resource')"
                         ".filter(e => new URL(e.name).pathname.endsWith('/valmora.wasm'))"
                         ".map(e => [e.initiatorType, e.encodedBodySize, e.decodedBodySize]);")
    check(len(fetched) == 1 and fetched[0][0] == "link",
          f"the program is fetched once, by the page's preload, which the loader takes ({fetched})")
    sizes = fetched[0][1:] if fetched else None
    check(sizes is not None and 0 < sizes[0] < sizes[1] == length,
          f"the program comes compressed ({sizes}, file {length:,} B)")
    check(seen and all(0 <= loaded <= total == length for loaded, total in seen)
          and seen[-1][0] > 0,
          f"the progress line never counts past its total, the file's length ({seen[:1]} …"
          f" {seen[-1:]}, {len(seen)} seen)")

    visitor.page.wait_until_running()
    expected = [t.format(m=",") for t in EXAMPLE_ONE_RESULTS]
    visitor.page.type_inputs([t.format(m=",") for t in EXAMPLE_ONE])
    got = visitor.page.read_results(expected)
    check(got == expected, f"under the README's content policy example 1 is calculated ({got})")
    visitor.browser.wait_for(lambda: visitor.js("return !!navigator.serviceWorker.controller"),
                             "the service worker", 60)
    return visitor.runs()


def visit(visitor):
    visitor.driver.get(visitor.site.url)
    visitor.browser.wait_for(visitor.ended, "the program to start or fail", 120)
    if visitor.browser.status() == "Running":
        visitor.page.wait_until_running()
    return visitor.runs()


def updates(site_a, work):
    site_b = os.path.join(work, "b")
    half = os.path.join(work, "half")
    live = os.path.join(work, "live")
    make_b(site_a, site_b)
    make_half(site_a, site_b, half)
    os.makedirs(live)
    upload(site_a, live)
    headers = readme_headers()
    check(headers == serve.HEADERS and "Content-Security-Policy" in headers,
          "the README's header lines are the ones serve.py sends")
    site = Site(live, max_age=YEAR)
    visitor = Visitor(site)
    started = []
    try:
        with urllib.request.urlopen(site.url, timeout=10) as response:
            sent = {name: response.headers.get(name) for name in headers}
        check(sent == headers, "the page is served with the README's header lines")

        runs = first_visit(visitor, site_a)
        started += runs
        check(runs == [("A", "A")], f"1. build A runs ({runs})")

        upload(half, live)
        runs = visit(visitor)
        started += runs
        outcome = visitor.update()
        check(runs == [("A", "A")] and outcome == "none" and not visitor.notice(),
              f"2. half upload: A still runs ({runs}), the new worker is not installed"
              f" ({outcome}), no notice")

        upload(site_b, live)
        runs = visit(visitor)
        started += runs
        outcome = visitor.update()
        visitor.browser.wait_for(visitor.notice, "the notice of the new version", 30)
        visitor.js("window.valmoraVisit = 3")
        region = visitor.driver.find_element(By.ID, "update")
        button = visitor.driver.find_element(By.ID, "update-restart")
        still_waiting = visitor.driver.execute_async_script(
            "navigator.serviceWorker.getRegistration().then(r => arguments[0](!!r.waiting))")
        check(runs == [("A", "A")] and outcome == "waiting" and still_waiting
              and visitor.notice().startswith("Eine neue Version von Valmora ist bereit.")
              and region.get_attribute("role") == "status" and button.text == "Jetzt neu starten"
              and button.tag_name == "button" and button.is_enabled()
              and visitor.js("return window.valmoraVisit") == 3,
              f"3. B uploaded: A still runs ({runs}), B waits ({outcome}, {still_waiting}),"
              f" the page says so"
              f" ({visitor.notice()!r}) and restarts only when asked")
        button.click()
        visitor.browser.wait_for(lambda: visitor.js("return window.valmoraVisit") is None
                                 and visitor.ended(), "the restart", 60)
        visitor.page.wait_until_running()
        runs = visitor.runs()
        started += runs
        stores = visitor.driver.execute_async_script(
            "caches.keys().then(arguments[0], () => arguments[0](null))")
        check(runs == [("B", "B")] and not visitor.notice() and len(stores) == 1,
              f"   'Jetzt neu starten': B runs ({runs}), the notice is gone, one store ({stores})")

        visitor.driver.execute_cdp_cmd("Storage.clearDataForOrigin", {
            "origin": site.url.rstrip("/"), "storageTypes": "service_workers,cache_storage"})
        upload(half, live)
        runs = visit(visitor)
        started += runs
        status = visitor.browser.status()
        controlled = visitor.js("return !!navigator.serviceWorker.controller")
        check(not controlled and all(js == wasm for js, wasm in runs)
              and (status == "Error") == (runs == []),
              f"4. half upload, no worker: never a mixed start ({runs}, {status})")

        # The half upload's valmora.wasm (A's) now stands in the HTTP cache, for a year, under
        # B's address; the start that failed left a note, so this one asks past the cache.
        upload(site_b, live)
        runs = visit(visitor)
        started += runs
        check(runs == [("B", "B")],
              f"4b. the upload complete: B runs, not the cached file of the half upload ({runs})")
        visitor.browser.wait_for(lambda: visitor.js("return !!navigator.serviceWorker.controller"),
                                 "the service worker", 60)
        visitor.driver.execute_cdp_cmd("Storage.clearDataForOrigin", {
            "origin": site.url.rstrip("/"), "storageTypes": "service_workers,cache_storage"})

        upload(site_a, live)
        runs = visit(visitor)
        started += runs
        check(runs == [("A", "A")], f"5. A again: A runs, not the cached B ({runs})")

        check(all(js == wasm for js, wasm in started),
              f"no start mixed two builds ({started})")
        check(not visitor.violations,
              f"no violation of the content policy ({visitor.violations})")
        # The policy is in force: an inline style is refused and reported.
        visitor.js("document.body.setAttribute('style', 'color: red')")
        try:
            visitor.browser.wait_for(lambda: visitor.runs() == [] and visitor.violations,
                                     "the report of an inline style", 10)
        except AssertionError:
            pass
        check(any(v.startswith("style-src") for v in visitor.violations),
              f"an inline style is refused and reported ({visitor.violations})")
    finally:
        visitor.browser.quit()
        site.stop()


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "build-web"
    site_folder = built_site(folder)
    if site_folder is None:
        return 2
    work = tempfile.mkdtemp(prefix="valmora-update-")
    try:
        precompressed(site_folder)
        updates(site_folder, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return verdict()


if __name__ == "__main__":
    sys.exit(main())
