#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The program's web page in Debian's Chromium, headless, as a visitor uses it.

Usage: test_web.py BUILD_WEB_FOLDER     (the site is BUILD_WEB_FOLDER/site; screenshots go to
                                         BUILD_WEB_FOLDER/web-*.png)

German browser: example 1 typed with decimal commas, all seven results read back through the
clipboard; the red dissipation of an overloaded stage, found by its pixels; the error box of an
empty field and its copy; Alt+C, after which the page says that Valmora has ended and starts it
again; a second visit with the server gone and the network cut off, served by the page's
service worker. English browser: the decimal point. A browser without WebGL: example 1 all the
same. A slow line: the progress line counts the bytes.
"""
import io
import os
import re
import sys
import time
import urllib.request

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from web_session import WINDOW_SIZE, Browser, Site

from PIL import Image

# Where the window's client area starts in Qt's canvas: the main window, the first one, fills
# the canvas without a frame (the page and the browser's tab stand for it).
CLIENT_ORIGIN = (0, 0)

# Centres of controls in the client area (the window's own layout at 96 dpi).
EDUB = (144 + 60, 32 + 10)
EDTWA = (448 + 160, 248)  # top-left of the field; 137 x 21
EDTWA_SIZE = (137, 21)

EXAMPLE_ONE = ["250", "1{m}5", "0{m}002", "1", "1000000", "20", "100", "62500"]
EXAMPLE_ONE_RESULTS = ["125", "750", "2{m}12206634937531E-5", "1{m}59154976203148E-8", "62500",
                       "50", "0{m}25"]
OVERLOADED = ["300", "1,4", "0,002", "0,25", "470000", "10", "100", "10000"]

BOX_COPY = ("---------------------------\n"
            "Valmora\n"
            "---------------------------\n"
            "'' ist kein gültiger Integerwert.\n"
            "---------------------------\n"
            "OK   \n"
            "---------------------------\n")

failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)


def built_site(folder):
    """The site folder of the build folder, or None (said on standard error) when unbuilt."""
    site_folder = os.path.join(folder, "site")
    if not os.path.isfile(os.path.join(site_folder, "valmora.wasm")):
        print(f"no site in {site_folder}: run make web", file=sys.stderr)
        return None
    return site_folder


def verdict():
    """The exit status once every check has run: 1 when one failed, else 0."""
    if failures:
        print(f"{len(failures)} check(s) failed", file=sys.stderr)
        return 1
    print("all checks passed")
    return 0


# The page's plain background, around the window and under it until Qt has drawn it.
PAGE_BACKGROUND = (233, 233, 233)


def is_window_face(pixel):
    """The window's button-face grey (light, neither the page's grey nor white)."""
    r, g, b = pixel[:3]
    return r == g == b and 200 <= r < 255 and (r, g, b) != PAGE_BACKGROUND


class Page:
    def __init__(self, browser, url, shots):
        self.browser = browser
        self.driver = browser.driver
        self.url = url
        self.shots = shots

    def open(self):
        self.driver.get(self.url)
        self.wait_until_running()

    def wait_until_running(self):
        self.browser.wait_for(lambda: self.browser.status() == "Running", "the program to run")
        self.browser.wait_for(self.window_painted, "the window to be painted")

    def canvas(self):
        return self.driver.find_element(By.ID, "qtcanvas")

    def screenshot(self):
        return decode_png(self.driver.get_screenshot_as_png())

    def canvas_origin(self):
        rect = self.driver.execute_script(
            "const r = document.getElementById('qtcanvas').getBoundingClientRect();"
            "return [r.left, r.top, r.width, r.height, devicePixelRatio];")
        return rect

    def window_painted(self):
        # The client area's button-face grey stands where the "Eingaben" box begins.
        left, top, _, _, ratio = self.canvas_origin()
        image = self.screenshot()
        x = int((left + CLIENT_ORIGIN[0] + 100) * ratio)
        y = int((top + CLIENT_ORIGIN[1] + 325) * ratio)
        return is_window_face(image.getpixel((x, y)))

    def click_client(self, point):
        left, top, width, height, _ = self.canvas_origin()
        canvas = self.canvas()
        # Selenium offsets are from the element's centre.
        dx = CLIENT_ORIGIN[0] + point[0] - width / 2
        dy = CLIENT_ORIGIN[1] + point[1] - height / 2
        ActionChains(self.driver).move_to_element_with_offset(canvas, int(dx), int(dy)).click().perform()

    def keys(self, *keys):
        ActionChains(self.driver).send_keys(*keys).perform()

    def chord(self, modifier, key):
        ActionChains(self.driver).key_down(modifier).send_keys(key).key_up(modifier).perform()

    def clipboard(self):
        return self.driver.execute_async_script(
            "navigator.clipboard.readText().then(arguments[0], e => arguments[0]('ERROR ' + e));")

    def clear_clipboard(self):
        self.driver.execute_async_script(
            "navigator.clipboard.writeText('').then(arguments[0], arguments[0]);")

    def clipboard_until(self, expected, timeout=5.0):
        deadline = time.monotonic() + timeout
        text = self.clipboard()
        while text != expected and time.monotonic() < deadline:
            time.sleep(0.05)
            text = self.clipboard()
        return text

    def type_inputs(self, texts):
        # From the first field: select its text, type over it, Tab on to the next.
        self.click_client(EDUB)
        for i, text in enumerate(texts):
            self.chord(Keys.CONTROL, "a")
            if text:
                self.keys(text)
            else:
                self.keys(Keys.DELETE)
            if i < len(texts) - 1:
                self.keys(Keys.TAB)
        self.keys(Keys.ENTER)
        time.sleep(0.3)

    def read_results(self, expected):
        # From EdRi, Tab enters each result field in turn and selects it; Ctrl+C copies it.
        got = []
        for want in expected:
            self.keys(Keys.TAB)
            self.chord(Keys.CONTROL, "c")
            got.append(self.clipboard_until(want))
        return got

    def red_pixels_in_edtwa(self):
        left, top, _, _, ratio = self.canvas_origin()
        image = self.screenshot()
        x0 = (left + CLIENT_ORIGIN[0] + EDTWA[0]) * ratio
        y0 = (top + CLIENT_ORIGIN[1] + EDTWA[1]) * ratio
        red = 0
        for y in range(int(y0), int(y0 + EDTWA_SIZE[1] * ratio)):
            for x in range(int(x0), int(x0 + EDTWA_SIZE[0] * ratio)):
                r, g, b = image.getpixel((x, y))[:3]
                if r >= 200 and g <= 80 and b <= 80:
                    red += 1
        return red

    def save(self, name):
        path = os.path.join(self.shots, name)
        with open(path, "wb") as f:
            f.write(self.driver.get_screenshot_as_png())
        print(f"     screenshot {path}")

    def message_text(self):
        return self.driver.execute_script(
            "const m = document.getElementById('message');"
            "return m.style.display === 'none' ? '' : m.innerText;")


def decode_png(data):
    return Image.open(io.BytesIO(data)).convert("RGB")


def german(site, shots):
    browser = Browser("de-DE")
    try:
        browser.allow_clipboard(site.url)
        page = Page(browser, site.url, shots)
        page.open()
        check(browser.driver.title == "Valmora", "the page's title is Valmora")
        left, top, width, height, _ = page.canvas_origin()
        view_w, legal_top = browser.driver.execute_script(
            "return [document.documentElement.clientWidth,"
            " document.getElementById('legal').getBoundingClientRect().top]")
        check((round(width), round(height)) == WINDOW_SIZE,
              f"the window's area is {WINDOW_SIZE[0]} x {WINDOW_SIZE[1]} ({width} x {height})")
        check(abs(left + width / 2 - view_w / 2) <= 1 and abs(top + height / 2 - legal_top / 2) <= 1,
              "the window is centred on the page above the licence line")

        page.type_inputs([t.format(m=",") for t in EXAMPLE_ONE])
        expected = [t.format(m=",") for t in EXAMPLE_ONE_RESULTS]
        got = page.read_results(expected)
        for name, want, have in zip(["Ua", "Rk", "Ck", "Ce", "Ra", "V", "TWa"], expected, got):
            check(have == want, f"de-DE {name}: expected '{want}', copied '{have}'")
        page.save("web-de.png")
        check(page.red_pixels_in_edtwa() == 0, "0,25 W within 1 W is not red")

        page.type_inputs(OVERLOADED)
        red = page.red_pixels_in_edtwa()
        check(red >= 20, f"the overloaded dissipation 0,3 W is drawn red ({red} red pixels)")
        page.save("web-overload.png")

        # An empty first field: the box, and its copy.
        page.clear_clipboard()
        page.type_inputs([""] + OVERLOADED[1:])
        time.sleep(0.5)
        page.chord(Keys.CONTROL, "c")
        copied = page.clipboard_until(BOX_COPY)
        check(copied == BOX_COPY, f"the box of an empty field copies its text ({copied!r})")
        page.save("web-box.png")
        page.keys(Keys.ENTER)
        time.sleep(0.3)
        # The box is gone and the window takes keys again: the field still empty, it calculates.
        page.type_inputs(OVERLOADED)
        page.keys(Keys.TAB)
        page.chord(Keys.CONTROL, "c")
        check(page.clipboard_until("150") == "150", "after the box the window calculates again")

        # Alt+C ends the program; the page says so and starts it again.
        page.chord(Keys.ALT, "c")
        browser.wait_for(lambda: "beendet" in page.message_text(), "the page after Alt+C")
        check(page.message_text().startswith("Valmora wurde beendet."),
              f"after Alt+C the page says that Valmora has ended ({page.message_text()!r})")
        page.save("web-ended.png")
        browser.driver.find_element(By.ID, "restart").click()
        page.wait_until_running()
        # The page's message is gone and the new program calculates (the clipboard still holds
        # "150" from before).
        page.type_inputs([t.format(m=",") for t in EXAMPLE_ONE])
        again = page.read_results(expected[:1])
        shown = page.message_text()
        check(again == expected[:1] and shown == "",
              f"'Valmora neu starten' starts the program again: it calculates ({again!r}),"
              f" the page's message is gone ({shown!r})")

        # The service worker has stored the site; with no server and no network it is served
        # from there.
        browser.wait_for(lambda: browser.driver.execute_script(
            "return !!navigator.serviceWorker.controller"), "the service worker", 30)
        site.stop()
        browser.driver.execute_cdp_cmd("Network.enable", {})
        browser.driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        page.open()
        page.type_inputs([t.format(m=",") for t in EXAMPLE_ONE])
        got = page.read_results(expected[:1])
        check(got == expected[:1], "offline the page loads and calculates")
        page.save("web-offline.png")
    finally:
        browser.quit()


def english(site, shots):
    # On a screen of twice the pixels, as a phone's or a laptop's.
    browser = Browser("en-US", scale=2)
    try:
        browser.allow_clipboard(site.url)
        page = Page(browser, site.url, shots)
        page.open()
        pixels = browser.driver.execute_script(
            "const c = document.getElementById('qtcanvas'); return [c.width, c.height]")
        check(pixels == [2 * WINDOW_SIZE[0], 2 * WINDOW_SIZE[1]],
              f"at a device-pixel ratio of 2 the window is drawn with its real pixels ({pixels})")
        page.type_inputs([t.format(m=".") for t in EXAMPLE_ONE])
        expected = [t.format(m=".") for t in EXAMPLE_ONE_RESULTS]
        got = page.read_results(expected)
        check(got == expected, f"en-US: the decimal point ({got})")
        page.save("web-en.png")
    finally:
        browser.quit()


def without_webgl(site, folder):
    # The window is drawn through the canvas's 2D context: a browser without WebGL (turned
    # off, or a graphics driver it refuses) runs the program all the same.
    browser = Browser("de-DE", extra_arguments=["--disable-3d-apis"])
    try:
        check(not browser.driver.execute_script(
            "return !!document.createElement('canvas').getContext('webgl')"),
              "the browser has no WebGL")
        browser.allow_clipboard(site.url)
        page = Page(browser, site.url, folder)
        page.open()
        page.type_inputs([t.format(m=",") for t in EXAMPLE_ONE])
        expected = [t.format(m=",") for t in EXAMPLE_ONE_RESULTS]
        got = page.read_results(expected)
        check(got == expected, f"without WebGL: example 1 gives its results ({got})")
    finally:
        browser.quit()


def progress_line(site_folder, site):
    # Over a slow line (2 MB/s) the page counts the bytes of the program as they arrive,
    # against its whole length from the first line on.
    browser = Browser("de-DE")
    try:
        browser.driver.execute_cdp_cmd("Network.enable", {})
        browser.driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": False, "latency": 20, "downloadThroughput": 2_000_000,
            "uploadThroughput": 2_000_000})
        browser.driver.get(site.url)
        # A line that has counted bytes: over a compressed transfer the first ones are decoded
        # only once a whole block of the compressed file has arrived.
        line = re.compile(r"Valmora wird geladen: ([1-9][\d.]*) von ([\d.]+) Bytes")
        seen = browser.wait_for(lambda: line.search(browser.driver.execute_script(
            "return document.getElementById('message').innerText")), "the progress line", 30)
        loaded, total = (int(g.replace(".", "")) for g in seen.groups())
        program = os.path.getsize(os.path.join(site_folder, "valmora.wasm"))
        check(0 < loaded <= total == program,
              f"while loading, a German line counts the bytes of the program's {program}"
              f" ({seen.group(0)!r})")
    finally:
        browser.quit()


def licences(site_folder, site):
    """The site carries what it owes, and the page links each of those files."""
    folder = os.path.join(site_folder, "licences")
    names = ["LICENSE.txt", "LGPL-3.0.txt", "THIRD-PARTY-NOTICES.txt", "DejaVu-fonts-license.txt",
             "README.txt"]
    present = [n for n in names if os.path.isfile(os.path.join(folder, n))]
    check(present == names, "licences/ holds " + " ".join(present))
    if "THIRD-PARTY-NOTICES.txt" in present:
        with open(os.path.join(folder, "THIRD-PARTY-NOTICES.txt"), encoding="utf-8") as f:
            notices = f.read()
        named = [part for part in ("Qt", "zlib", "PCRE2", "libpng", "HarfBuzz", "FreeType")
                 if part in notices]
        check("valmora.wasm" in notices and len(named) == 6,
              "the notices are valmora.wasm's and name " + " ".join(named))
    with open(os.path.join(site_folder, "index.html"), encoding="utf-8") as f:
        page = f.read()
    linked = [n for n in ("LICENSE.txt", "THIRD-PARTY-NOTICES.txt", "README.txt")
              if f'href="licences/{n}"' in page]
    check(len(linked) == 3, "the page links " + " ".join(linked))
    with urllib.request.urlopen(site.url + "licences/THIRD-PARTY-NOTICES.txt", timeout=10) as r:
        check(r.status == 200, "the server serves the notices")


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "build-web"
    site_folder = built_site(folder)
    if site_folder is None:
        return 2
    site = Site(site_folder)
    try:
        licences(site_folder, site)
        without_webgl(site, folder)
        progress_line(site_folder, site)
        english(site, folder)
    finally:
        site.stop()
    german(Site(site_folder), folder)
    return verdict()


if __name__ == "__main__":
    sys.exit(main())
