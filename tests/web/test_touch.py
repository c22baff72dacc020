#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The page on phones and tablets: Chromium's emulation of a mobile browser with a touch screen.

Usage: test_touch.py BUILD_WEB_FOLDER   (the site is BUILD_WEB_FOLDER/site; screenshots go to
                                         BUILD_WEB_FOLDER/touch-*.png)

Three devices, each turned once: a 360 x 640 phone upright, then sideways; a 412 x 915 phone
sideways, then upright; a 768 x 1024 tablet upright, then sideways. On each screen: the window
whole within it, or its parts in one column that a finger's drag scrolls; the text at least 10
CSS pixels high. Example 1 entered by taps and by text committed at once, as a soft keyboard
commits it (DevTools' Input.insertText), calculated by a tap on "Berechnen" and read back
through the clipboard; a pasted "0,002" and a Backspace; the texts kept over a turn.
"""
import math
import os
import sys
import time
import xml.etree.ElementTree as ElementTree

from selenium.webdriver.common.keys import Keys

from test_web import EXAMPLE_ONE, EXAMPLE_ONE_RESULTS, Page, built_site, check, verdict
from web_session import Browser, Site, touch_device

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(HERE, "..", "..")

# The window's outer size and its smallest readable scale: its 13-pixel lines of text at
# least 10 CSS pixels high.
WINDOW = (811, 436)
LINE_HEIGHT = 13
SMALLEST_TEXT = 10

INPUTS = ["EdUb", "EdUg", "EdIa", "EdWa", "EdRg", "EdFu", "Edu", "EdRi"]
RESULTS = ["EdUa", "EdRk", "EdCk", "EdCe", "EdRa", "EdV", "EdTWa"]


def described_places():
    """Each part of the client area and each field, as the window's description places them."""
    root = ElementTree.parse(os.path.join(SOURCE, "ui", "unit1.ui")).getroot()
    places = {}

    def walk(widget, origin):
        for child in widget.findall("widget"):
            rect = child.find("property[@name='geometry']/rect")
            x, y, w, h = (int(rect.find(k).text) for k in ("x", "y", "width", "height"))
            places[child.get("name")] = (origin[0] + x, origin[1] + y, w, h)
            walk(child, (origin[0] + x, origin[1] + y))

    client = next(w for w in root.iter("widget") if w.get("name") == "ClientArea")
    walk(client, (0, 0))
    return places


DESCRIBED = described_places()
# Which group box holds each field.
BOX = {**{name: "GroupBox3" for name in INPUTS}, **{name: "GroupBox4" for name in RESULTS}}


def column_places():
    """The parts in one column, as the program stands them on a narrow screen: centred, 8
    pixels apart and from the edge, the buttons 31 apart, 8 more above the buttons and the
    credit."""
    parts = ["GroupBox3", "Image2", "GroupBox4"]
    buttons_width = DESCRIBED["BitBtn3"][2] + 31 + DESCRIBED["BitBtn4"][2]
    width = max([buttons_width] + [DESCRIBED[p][2] for p in parts + ["Label4"]])
    places = {}
    top = 8
    for part in parts:
        w, h = DESCRIBED[part][2:]
        places[part] = (8 + (width - w) // 2, top, w, h)
        top += h + 8
    top += 8
    left = 8 + (width - buttons_width) // 2
    places["BitBtn3"] = (left, top, *DESCRIBED["BitBtn3"][2:])
    places["BitBtn4"] = (left + DESCRIBED["BitBtn3"][2] + 31, top, *DESCRIBED["BitBtn4"][2:])
    top += DESCRIBED["BitBtn3"][3] + 16
    w, h = DESCRIBED["Label4"][2:]
    places["Label4"] = (8 + (width - w) // 2, top, w, h)
    return places, (width + 16, top + h + 8)


COLUMN, COLUMN_SIZE = column_places()


class TouchPage(Page):
    """The page on an emulated touch device."""

    def cdp(self, command, parameters):
        return self.driver.execute_cdp_cmd(command, parameters)

    def state(self):
        return self.driver.execute_script(
            "const r = document.getElementById('qtcanvas').getBoundingClientRect();"
            "const l = document.getElementById('legal').getBoundingClientRect();"
            "return {left: r.left, top: r.top, width: r.width, height: r.height,"
            " legalTop: l.top, legalBottom: l.bottom, viewWidth: innerWidth,"
            " viewHeight: innerHeight, scale: Number(document.body.dataset.scale),"
            " touch: navigator.maxTouchPoints};")

    def emulate(self, width, height, screen_width, screen_height):
        """The view width x height CSS pixels on a screen of screen_width x screen_height."""
        sideways = screen_width > screen_height
        self.cdp("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": 2, "mobile": True,
            "screenWidth": screen_width, "screenHeight": screen_height,
            "screenOrientation": {"type": "landscapePrimary" if sideways else "portraitPrimary",
                                  "angle": 90 if sideways else 0}})
        self.browser.wait_for(lambda: abs(self.state()["viewWidth"] - width) < 1
                              and abs(self.state()["viewHeight"] - height) < 1, "the new view")
        # Qt follows the canvas at its next frame; the program fits the window to it then.
        time.sleep(1.0)

    def turn(self, width, height):
        self.emulate(width, height, width, height)

    def keyboard_up(self, height_left):
        """A soft keyboard over the screen's lower part: the view shrinks, the screen stays."""
        s = self.state()
        self.emulate(s["viewWidth"], height_left, s["viewWidth"], s["viewHeight"])

    def one_column(self):
        s = self.state()
        return s["width"] < WINDOW[0] * s["scale"]

    def at(self, name, scrolled=0):
        """The CSS position of the centre of a control on the screen."""
        s = self.state()
        scale = s["scale"]
        if self.one_column():
            width = round(s["width"] / scale)
            left = (width - COLUMN_SIZE[0]) // 2
            places, top = COLUMN, -scrolled
        else:
            width, height = round(s["width"] / scale), round(s["height"] / scale)
            left = (width - WINDOW[0]) // 2
            places, top = DESCRIBED, (height - WINDOW[1]) // 2
        if name in BOX:
            bx, by = places[BOX[name]][:2]
            x, y, w, h = DESCRIBED[name]
            x, y = bx + x - DESCRIBED[BOX[name]][0], by + y - DESCRIBED[BOX[name]][1]
        else:
            x, y, w, h = places[name]
        return (s["left"] + (left + x + w / 2) * scale, s["top"] + (top + y + h / 2) * scale)

    def tap(self, point):
        x, y = point
        self.cdp("Input.dispatchTouchEvent", {"type": "touchStart",
                                              "touchPoints": [{"x": x, "y": y}]})
        self.cdp("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
        time.sleep(0.15)

    def drag(self, x, from_y, to_y, steps=12):
        self.cdp("Input.dispatchTouchEvent", {"type": "touchStart",
                                              "touchPoints": [{"x": x, "y": from_y}]})
        for i in range(1, steps + 1):
            y = from_y + (to_y - from_y) * i / steps
            self.cdp("Input.dispatchTouchEvent", {"type": "touchMove",
                                                  "touchPoints": [{"x": x, "y": y}]})
            time.sleep(0.016)
        self.cdp("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def settled(self):
        """Waits until two screenshots a moment apart are the same (a fling has ended)."""
        before = self.driver.get_screenshot_as_png()
        for _ in range(40):
            time.sleep(0.25)
            now = self.driver.get_screenshot_as_png()
            if now == before:
                return
            before = now

    def commit(self, text):
        """Text as a soft keyboard commits it: a key, a suggestion, a swiped word at once."""
        self.cdp("Input.insertText", {"text": text})
        time.sleep(0.1)

    def focused_element(self):
        return self.driver.execute_script(
            "const e = document.activeElement;"
            "return {tag: e.tagName, attributes: Object.fromEntries("
            "[...e.attributes].map(a => [a.name, a.value]))};")

    def copy_of(self, name, scrolled=0):
        """The text of a field: tapped, all of it selected, copied ('' if nothing came)."""
        self.tap(self.at(name, scrolled))
        self.clear_clipboard()
        self.chord(Keys.CONTROL, "a")
        self.chord(Keys.CONTROL, "c")
        deadline = time.monotonic() + 3.0
        text = self.clipboard()
        while text == "" and time.monotonic() < deadline:
            time.sleep(0.05)
            text = self.clipboard()
        return text

    def save_as(self, folder, name):
        path = os.path.join(folder, name)
        with open(path, "wb") as f:
            f.write(self.driver.get_screenshot_as_png())
        print(f"     screenshot {path}")

    def enter_example(self, texts, scrolled=0):
        for name, text in zip(INPUTS, texts):
            self.tap(self.at(name, scrolled))
            self.chord(Keys.CONTROL, "a")
            self.commit(text)

    def whole_on_screen(self, what):
        s = self.state()
        inside = (s["left"] >= 0 and s["top"] >= 0 and s["left"] + s["width"] <= s["viewWidth"] + 0.5
                  and s["legalBottom"] <= s["viewHeight"] + 0.5
                  and s["top"] + s["height"] <= s["legalTop"] + 0.5)
        check(inside, f"{what}: Qt's screen and the licence line lie within the view ({s})")
        check(s["scale"] * LINE_HEIGHT >= SMALLEST_TEXT,
              f"{what}: the text is at least {SMALLEST_TEXT} CSS px high (scale {s['scale']})")
        if not self.one_column():
            check(round(s["width"]) == math.ceil(WINDOW[0] * s["scale"])
                  and round(s["height"]) == math.ceil(WINDOW[1] * s["scale"]),
                  f"{what}: the window whole at scale {s['scale']} ({s['width']} x {s['height']})")

    def window_painted(self):
        s = self.state()
        image = self.screenshot()
        ratio = image.width / s["viewWidth"]
        x, y = self.at("GroupBox3")
        pixel = image.getpixel((int(x * ratio), int(y * ratio)))
        return pixel[0] == pixel[1] == pixel[2] and 200 <= pixel[0] < 255


def open_device(site, width, height, language="de-DE"):
    browser = Browser(language, mobile=touch_device(width, height))
    browser.allow_clipboard(site.url)
    page = TouchPage(browser, site.url, None)
    page.open()
    return browser, page


def read_results(page, scrolled=0):
    return [page.copy_of(name, scrolled) for name in RESULTS]


def phone_360(site, shots):
    browser, page = open_device(site, 360, 640)
    try:
        s = page.state()
        check(s["touch"] > 0, "the emulated phone has a touch screen")
        check(page.one_column(), f"upright, 360 px wide: one column ({s['width']} px)")
        page.whole_on_screen("360 x 640 upright")
        page.save_as(shots, "touch-phone-upright.png")

        # A tap on a field brings up the keyboard: the page's text field has the focus, made
        # for values.
        page.tap(page.at("EdUb"))
        focused = page.focused_element()
        wanted = {"autocapitalize": "off", "autocorrect": "off", "autocomplete": "off",
                  "spellcheck": "false"}
        check(focused["tag"] == "INPUT" and all(focused["attributes"].get(k) == v
                                                for k, v in wanted.items()),
              f"a tap on a field focuses a text field for values ({focused})")

        texts = [t.format(m=",") for t in EXAMPLE_ONE]
        page.enter_example(texts)
        # "Berechnen" lies below the screen: a finger's drag brings it up; the drag flings the
        # column to its end, where its bottom meets the screen's.
        x = s["left"] + s["width"] / 2
        page.drag(x, s["top"] + s["height"] * 0.9, s["top"] + s["height"] * 0.1, steps=8)
        page.settled()
        height = round(s["height"] / s["scale"])
        scrolled = COLUMN_SIZE[1] - height
        page.tap(page.at("BitBtn3", scrolled))
        expected = [t.format(m=",") for t in EXAMPLE_ONE_RESULTS]
        got = read_results(page, scrolled)
        for name, want, have in zip(RESULTS, expected, got):
            check(have == want, f"360 upright, by taps and committed text: {name} '{have}'"
                                f" (expected '{want}')")
        page.save_as(shots, "touch-phone-upright-results.png")

        # Back to the top; a paste arrives whole, and Backspace takes one character.
        page.drag(x, s["top"] + s["height"] * 0.1, s["top"] + s["height"] * 0.9, steps=8)
        page.settled()
        page.tap(page.at("EdIa"))
        page.chord(Keys.CONTROL, "a")
        browser.driver.execute_async_script(
            "navigator.clipboard.writeText('0,0023').then(arguments[0], arguments[0]);")
        page.chord(Keys.CONTROL, "v")
        page.keys(Keys.BACKSPACE)
        check(page.copy_of("EdIa") == "0,002",
              "a pasted '0,0023' arrives whole; Backspace takes its last character")

        # The soft keyboard comes up over the lower part of the screen: the field being typed
        # in moves into what is left, 8 pixels above its lower edge.
        page.tap(page.at("EdRi"))
        page.keyboard_up(200)
        s = page.state()
        scrolled = COLUMN["GroupBox3"][1] + DESCRIBED["EdRi"][1] - DESCRIBED["GroupBox3"][1] \
            + DESCRIBED["EdRi"][3] + 8 - round(s["height"] / s["scale"])
        check(scrolled > 0 and page.copy_of("EdRi", scrolled) == "62500",
              "with the keyboard up the field in focus stays in view above it")
        page.save_as(shots, "touch-phone-keyboard.png")

        # Turned: the window whole, the texts kept.
        page.turn(640, 360)
        check(not page.one_column(), "sideways, 640 x 360: the window whole")
        page.whole_on_screen("360 x 640 sideways")
        check(page.copy_of("EdUb") == "250" and page.copy_of("EdUa") == "125",
              "the turn keeps the typed texts and the results")
        page.save_as(shots, "touch-phone-sideways.png")
    finally:
        browser.quit()


def phone_412(site, shots):
    browser, page = open_device(site, 915, 412)
    try:
        check(not page.one_column(), "a 412 x 915 phone sideways: the window whole")
        page.whole_on_screen("412 x 915 sideways")
        texts = [t.format(m=",") for t in EXAMPLE_ONE]
        page.enter_example(texts)
        page.tap(page.at("BitBtn3"))
        expected = [t.format(m=",") for t in EXAMPLE_ONE_RESULTS]
        got = read_results(page)
        check(got == expected, f"412 sideways, by taps: the seven results ({got})")
        page.save_as(shots, "touch-phone-412-sideways.png")

        page.turn(412, 915)
        check(page.one_column(), "turned upright: one column")
        page.whole_on_screen("412 x 915 upright")
        check(page.copy_of("EdRi") == "62500", "the turn keeps the typed texts")
        page.save_as(shots, "touch-phone-412-upright.png")
    finally:
        browser.quit()


def tablet(site, shots):
    browser, page = open_device(site, 768, 1024)
    try:
        check(not page.one_column(), "a tablet upright: the window whole")
        page.whole_on_screen("768 x 1024 upright")
        page.save_as(shots, "touch-tablet-upright.png")
        page.turn(1024, 768)
        check(not page.one_column(), "the tablet sideways: the window whole")
        page.whole_on_screen("1024 x 768 sideways")
        page.tap(page.at("EdUb"))
        page.chord(Keys.CONTROL, "a")
        page.commit("300")
        check(page.copy_of("EdUb") == "300", "on the tablet a committed text arrives whole")
        page.save_as(shots, "touch-tablet-sideways.png")
    finally:
        browser.quit()


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "build-web"
    site_folder = built_site(folder)
    if site_folder is None:
        return 2
    site = Site(site_folder)
    try:
        phone_360(site, folder)
        phone_412(site, folder)
        tablet(site, folder)
    finally:
        site.stop()
    return verdict()


if __name__ == "__main__":
    sys.exit(main())
