#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Figures of the program's web page, printed one a line:

- every file the page loads (as the browser's resource timing lists them, plus the service
  worker), its size raw, compressed with gzip -9 and as its Brotli copy, and the sums;
- the time from navigation to the first painted window in headless Chromium, the site served
  from 127.0.0.1: a first visit (fresh profile) and a second one (service worker and compiled
  code stored), each the median of ROUNDS; and its ratio to the desktop program's start-up
  (the same build machine, Xvfb, measured as bench/run_bench.py does);
- the same two visits on a phone held sideways (Chromium's emulation: touch, a mobile browser)
  on a 4G line with the processor slowed four times, each the median of PHONE_ROUNDS.

Usage: web_figures.py BUILD_WEB_FOLDER [DESKTOP_BUILD_FOLDER]

The window counts as painted once the pixel where the "Eingaben" box begins shows the window's
button-face grey; the page is polled with one-pixel screenshots, about every 10 ms.
"""
import base64
import gzip
import io
import os
import statistics
import sys
import time
import urllib.parse

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "web"))
sys.path.insert(0, here)

from PIL import Image  # noqa: E402

from web_session import Browser, Site, touch_device  # noqa: E402

ROUNDS = 5
# The pixel tested for the painted window, in the canvas (a point of the button-face area below
# the "Eingaben" box), as in the page's test.
from test_web import CLIENT_ORIGIN, is_window_face  # noqa: E402

PROBE = (CLIENT_ORIGIN[0] + 100, CLIENT_ORIGIN[1] + 325)


def file_sizes(site_folder, paths):
    """Each file's size raw, with gzip -9, and as the site's Brotli copy sends it (raw where it
    has none)."""
    rows = []
    for path in paths:
        with open(os.path.join(site_folder, path), "rb") as f:
            data = f.read()
        brotli = os.path.join(site_folder, path + ".br")
        sent = os.path.getsize(brotli) if os.path.isfile(brotli) else len(data)
        rows.append((path, len(data), len(gzip.compress(data, compresslevel=9, mtime=0)), sent))
    return rows


def painted(driver, left, top, scale):
    shot = driver.execute_cdp_cmd("Page.captureScreenshot", {
        "format": "png", "clip": {"x": left + PROBE[0] * scale, "y": top + PROBE[1] * scale,
                                  "width": 1, "height": 1, "scale": 1}})
    return is_window_face(
        Image.open(io.BytesIO(base64.b64decode(shot["data"]))).convert("RGB").getpixel((0, 0)))


def one_visit(browser, url):
    """Seconds from navigation start to the first screenshot that shows the painted window."""
    driver = browser.driver
    driver.execute_cdp_cmd("Page.enable", {})
    driver.execute_cdp_cmd("Page.navigate", {"url": url})
    deadline = time.monotonic() + 120
    place = None
    while place is None and time.monotonic() < deadline:
        try:
            # Qt's screen is placed before the program loads (hidden until it runs).
            place = driver.execute_script(
                "const s = document.getElementById('screen');"
                "if (!s || document.readyState === 'loading' || !document.body.dataset.scale)"
                "  return null;"
                "const r = s.getBoundingClientRect();"
                "return [r.left, r.top, Number(document.body.dataset.scale),"
                "        performance.timeOrigin];")
        except Exception:
            place = None
    left, top, scale, origin = place
    while time.monotonic() < deadline:
        if painted(driver, left, top, scale):
            return time.time() - origin / 1000.0
        time.sleep(0.005)
    raise RuntimeError("no painted window within 120 s")


# A phone held sideways on a 4G line, as Chromium's phone emulation measures it: 9 Mbit/s down,
# 1.5 up, 85 ms each way, and the processor slowed four times.
PHONE = touch_device(915, 412)
LINE = {"offline": False, "latency": 85, "downloadThroughput": 9_000_000 / 8,
        "uploadThroughput": 1_500_000 / 8}
PHONE_ROUNDS = 3


def phone_visits(url):
    """The first and the second visits' seconds to the painted window on the phone."""
    first, second = [], []
    for _ in range(PHONE_ROUNDS):
        browser = Browser("de-DE", mobile=PHONE)
        try:
            driver = browser.driver
            driver.execute_cdp_cmd("Network.enable", {})
            driver.execute_cdp_cmd("Network.emulateNetworkConditions", LINE)
            driver.execute_cdp_cmd("Emulation.setCPUThrottlingRate", {"rate": 4})
            first.append(one_visit(browser, url))
            browser.wait_for(lambda: driver.execute_script(
                "return !!navigator.serviceWorker.controller"), "the service worker", 120)
            second.append(one_visit(browser, url))
        finally:
            browser.quit()
    return first, second


def loaded_paths(browser, url):
    entries = browser.driver.execute_script(
        "return performance.getEntriesByType('resource').map(e => e.name)")
    paths = ["index.html"]
    for name in entries:
        parsed = urllib.parse.urlparse(name)
        if not name.startswith(url):
            continue
        path = parsed.path.lstrip("/") or "index.html"
        if path not in paths:
            paths.append(path)
    if "sw.js" not in paths:
        paths.append("sw.js")
    return paths


def desktop_startup(build):
    binary = os.path.join(build, "bin", "valmora")
    if not os.path.exists(binary):
        return None
    import run_bench
    xvfb, display = run_bench.start_xvfb()
    try:
        probe = run_bench.RootProbe(display)
        run_bench.one_start(binary, display, probe)
        return statistics.median(run_bench.one_start(binary, display, probe)[0]
                                 for _ in range(ROUNDS))
    finally:
        xvfb.terminate()
        xvfb.wait()


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "build-web"
    desktop_build = sys.argv[2] if len(sys.argv) > 2 else "build"
    site_folder = os.path.join(folder, "site")
    site = Site(site_folder)
    first, second = [], []
    paths = None
    try:
        for _ in range(ROUNDS):
            browser = Browser("de-DE")
            try:
                first.append(one_visit(browser, site.url))
                if paths is None:
                    paths = loaded_paths(browser, site.url)
                browser.wait_for(lambda: browser.driver.execute_script(
                    "return !!navigator.serviceWorker.controller"), "the service worker", 30)
                second.append(one_visit(browser, site.url))
            finally:
                browser.quit()
        phone_first, phone_second = phone_visits(site.url)
    finally:
        site.stop()

    rows = file_sizes(site_folder, paths)
    for path, raw, packed, sent in rows:
        print(f"download: {path:28} {raw:>10,} B raw {packed:>10,} B gzip -9 {sent:>10,} B br")
    print(f"download: {'all':28} {sum(r[1] for r in rows):>10,} B raw "
          f"{sum(r[2] for r in rows):>10,} B gzip -9 {sum(r[3] for r in rows):>10,} B br")
    web_first = statistics.median(first)
    web_second = statistics.median(second)
    print(f"startup-web: first visit {web_first * 1000:.0f} ms (runs: "
          + ", ".join(f"{t * 1000:.0f}" for t in first) + ")")
    print(f"startup-web: second visit {web_second * 1000:.0f} ms (runs: "
          + ", ".join(f"{t * 1000:.0f}" for t in second) + ")")
    print(f"startup-phone: first visit {statistics.median(phone_first) * 1000:.0f} ms (runs: "
          + ", ".join(f"{t * 1000:.0f}" for t in phone_first) + "), 4G, processor / 4")
    print(f"startup-phone: second visit {statistics.median(phone_second) * 1000:.0f} ms (runs: "
          + ", ".join(f"{t * 1000:.0f}" for t in phone_second) + "), 4G, processor / 4")
    desktop = desktop_startup(desktop_build)
    if desktop is None:
        print("startup-desktop: no desktop program built")
    else:
        print(f"startup-desktop: {desktop * 1000:.0f} ms")
        print(f"web: download_gzip={sum(r[2] for r in rows) / 1e6:.2f}MB "
              f"download_br={sum(r[3] for r in rows) / 1e6:.2f}MB "
              f"first_paint={web_first:.2f}s second_paint={web_second:.2f}s "
              f"first_vs_desktop={web_first / desktop:.1f} second_vs_desktop={web_second / desktop:.1f} "
              f"phone_first={statistics.median(phone_first):.2f}s "
              f"phone_second={statistics.median(phone_second):.2f}s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
