#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The page as a screen reader finds it: Chromium's accessibility tree, read through DevTools.

Usage: test_accessibility.py BUILD_WEB_FOLDER AXE_JS
       (the site is BUILD_WEB_FOLDER/site; AXE_JS is axe-core's axe.min.js, which the build's
        npm ci installs from tests/web/package-lock.json)

One page load in a German browser. The tree holds every control of the window with its German
name, in the window's tab order, and not the canvas; Tab on the canvas moves the focused node.
Example 1 set into the mirrored fields as assistive technology sets them (the field focused,
its text committed by Input.insertText), "Berechnen" pressed as a screen reader presses it: the
seven result nodes read the results, and the live region says them once, the anode voltage
first; an overloaded stage is said in words. An empty field: the box is an alert dialog with its
text and its OK button, the window's controls out of reach behind it. axe-core's WCAG 2.1 A and
AA rules find nothing with the program running, with the box up, and once it has ended.
"""
import os
import sys

from selenium.webdriver.common.keys import Keys

from test_web import (EDUB, EXAMPLE_ONE, EXAMPLE_ONE_RESULTS, OVERLOADED, Page, built_site, check,
                      verdict)
from web_session import Browser, Site

# The window's controls in its tab order, with their names as on the desktop
# (TForm1::NameFieldsForScreenReaders: the row label and the unit in brackets).
INPUT_NAMES = ["Betriebsspannung Ub (V)", "Gitterspannung -Ug (-V)", "Anodenstrom Ia (A)",
               "max. Leistung Wa (W)", "Gitterwiderstand Rg (Ohm)", "gewünschte Fu (Hz)",
               "Verstärkungsfaktor µ", "Innenwiderstand Ri (Ohm)"]
RESULT_NAMES = ["Anodenspannung Ua (V)", "Kathodenwiderstand Rk (Ohm)",
                "Kathodenkondensator Ck (F)", "Koppelkondensator Ce (F)",
                "Arbeitswiderstand Ra (Ohm)", "Valmora V", "tatsächliche Leistung Wa (W)"]
BUTTON_NAMES = ["Berechnen", "Schließen"]
SCHEMATIC = ("Schaltbild der Triodenstufe",
             "Triode in Kathodenbasisschaltung: Ce und Rg am Gitter, Ra zwischen Anode und +Ub,"
             " Rk mit Ck parallel zwischen Kathode und Masse.")
WCAG_21_AA = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa"]


def text(node, key):
    return str(node.get(key, {}).get("value", ""))


def prop(node, name):
    for p in node.get("properties", []):
        if p["name"] == name:
            return p["value"].get("value")
    return None


class Tree:
    """The page's accessibility tree as Chromium gives it to a screen reader."""

    def __init__(self, driver):
        self.driver = driver
        driver.execute_cdp_cmd("Accessibility.enable", {})

    def nodes(self):
        """The nodes that a screen reader meets, in the order it reads them (depth first)."""
        every = self.driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]
        by_id = {n["nodeId"]: n for n in every}
        children = set(c for n in every for c in n.get("childIds", []))
        order = []
        stack = [n for n in every if n["nodeId"] not in children][::-1]
        while stack:
            node = stack.pop()
            order.append(node)
            stack.extend(by_id[c] for c in reversed(node.get("childIds", [])) if c in by_id)
        return [n for n in order if not n.get("ignored")]

    def by_role(self, role):
        return [n for n in self.nodes() if text(n, "role") == role]

    def named(self, role, name):
        found = [n for n in self.by_role(role) if text(n, "name") == name]
        return found[0] if found else None

    def focused(self):
        found = [n for n in self.nodes() if prop(n, "focused")]
        return found[-1] if found else None

    def focused_name(self):
        node = self.focused()
        return f"{text(node, 'role')} {text(node, 'name')!r}" if node else "nothing"

    def call(self, node, function, *arguments):
        """Runs function with this as the node's element, as assistive technology acts on it."""
        remote = self.driver.execute_cdp_cmd(
            "DOM.resolveNode", {"backendNodeId": node["backendDOMNodeId"]})["object"]
        self.driver.execute_cdp_cmd("Runtime.callFunctionOn", {
            "objectId": remote["objectId"], "functionDeclaration": function,
            "arguments": [{"value": a} for a in arguments], "awaitPromise": False})


def describe(node):
    return {"role": text(node, "role"), "name": text(node, "name"),
            "description": text(node, "description"), "value": text(node, "value"),
            "readonly": bool(prop(node, "readonly")), "focused": bool(prop(node, "focused"))}


def run_axe(driver, source):
    """axe-core's WCAG 2.1 A and AA rules in the page: the violations, as 'rule: targets'."""
    driver.execute_cdp_cmd("Runtime.evaluate", {"expression": source})
    result = driver.execute_cdp_cmd("Runtime.evaluate", {
        "expression": "axe.run(document, {runOnly: {type: 'tag', values: %r}})"
                      ".then(r => r.violations.map(v => v.id + ': ' +"
                      " v.nodes.map(n => n.target.join(' ')).join(', ')))" % WCAG_21_AA,
        "awaitPromise": True, "returnByValue": True})
    if "exceptionDetails" in result:
        return ["axe failed: " + str(result["exceptionDetails"])]
    return result["result"]["value"]


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "build-web"
    axe_file = sys.argv[2] if len(sys.argv) > 2 else os.path.join(
        folder, "web-test-node", "node_modules", "axe-core", "axe.min.js")
    site_folder = built_site(folder)
    if site_folder is None:
        return 2
    with open(axe_file, encoding="utf-8") as f:
        axe = f.read()
    site = Site(site_folder)
    browser = Browser("de-DE")
    try:
        driver = browser.driver
        page = Page(browser, site.url, folder)
        page.open()
        tree = Tree(driver)

        # What the window holds, in its tab order.
        textboxes = tree.by_role("textbox")
        names = [text(n, "name") for n in textboxes]
        check(names == INPUT_NAMES + RESULT_NAMES,
              f"the fifteen fields are text boxes named as on the desktop ({names})")
        readonly = [bool(prop(n, "readonly")) for n in textboxes]
        check(readonly == [False] * 8 + [True] * 7,
              f"the eight inputs are editable, the seven results read-only ({readonly})")
        buttons = [text(n, "name") for n in tree.by_role("button")]
        check(buttons == BUTTON_NAMES, f"the buttons are {BUTTON_NAMES} ({buttons})")
        groups = [text(n, "name") for n in tree.by_role("group")]
        check(groups == ["Eingaben", "Ausgaben"], f"the two boxes are groups ({groups})")
        picture = tree.by_role("image")
        check([(text(n, "name"), text(n, "description")) for n in picture] == [SCHEMATIC],
              f"the schematic is an image named and described as on the desktop"
              f" ({[describe(n) for n in picture]})")
        order = [text(n, "name") for n in tree.nodes()
                 if text(n, "role") in ("textbox", "button")]
        check(order == INPUT_NAMES + RESULT_NAMES + BUTTON_NAMES,
              f"the controls stand in the window's tab order ({order})")
        canvas = tree.by_role("Canvas") + tree.by_role("canvas")
        check(canvas == [], f"the canvas is hidden from screen readers ({len(canvas)} shown)")
        hint = [n for n in tree.by_role("paragraph") + tree.by_role("StaticText")
                if "nächsten Normwert" in text(n, "name")]
        check(len(hint) >= 1, "the hint under the results is there as text")
        print("     field: " + str(describe(tree.named("textbox", INPUT_NAMES[0]))))

        # Tab on the canvas moves the focused node, Shift+Tab back.
        page.click_client(EDUB)
        first = tree.focused_name()
        check(first == f"textbox {INPUT_NAMES[0]!r}", f"a click on Ub focuses its node ({first})")
        page.keys(Keys.TAB)
        second = browser.wait_for(
            lambda: tree.focused_name() if INPUT_NAMES[1] in tree.focused_name() else "",
            "the focus on the second field", 10)
        check(INPUT_NAMES[1] in second, f"Tab moves the focused node to -Ug ({second})")
        page.chord(Keys.SHIFT, Keys.TAB)
        back = browser.wait_for(
            lambda: tree.focused_name() if INPUT_NAMES[0] in tree.focused_name() else "",
            "the focus back on the first field", 10)
        check(INPUT_NAMES[0] in back, f"Shift+Tab moves it back to Ub ({back})")
        violations = run_axe(driver, axe)
        check(violations == [], f"axe finds no WCAG 2.1 A/AA violation in the window ({violations})")

        def set_fields(texts, typed):
            for name, value in zip(INPUT_NAMES, texts):
                node = tree.named("textbox", name)
                driver.execute_cdp_cmd("DOM.focus", {"backendNodeId": node["backendDOMNodeId"]})
                if typed:
                    # Committed into the focused, empty field, as a screen reader's typing or
                    # dictation commits it.
                    driver.execute_cdp_cmd("Input.insertText", {"text": value})
                else:
                    # Replaced whole, as assistive technology sets a value.
                    tree.call(node, "function (v) { this.value = v; this.dispatchEvent("
                                    "new InputEvent('input', {bubbles: true})); }", value)

        def calculate():
            # As a screen reader presses a button: focused, then clicked.
            tree.call(tree.named("button", "Berechnen"),
                      "function () { this.focus(); this.click(); }")

        def results():
            return [text(tree.named("textbox", name), "value") for name in RESULT_NAMES]

        def news():
            # The live region's text, each sentence once.
            return " ".join(text(n, "name") for n in tree.by_role("StaticText")
                            if text(n, "name").startswith("Berechnet:"))

        # Example 1 typed into the fields' nodes, "Berechnen" pressed through its node.
        set_fields([t.format(m=",") for t in EXAMPLE_ONE], typed=True)
        calculate()
        expected = [t.format(m=",") for t in EXAMPLE_ONE_RESULTS]
        browser.wait_for(lambda: results()[0] != "", "the results", 20)
        got = results()
        check(got == expected, f"the seven result nodes read example 1's results ({got})")
        print("     result: " + str(describe(tree.named("textbox", RESULT_NAMES[0]))))
        said = browser.wait_for(news, "the live region's sentence", 10)
        check(said.startswith("Berechnet: Anodenspannung Ua 125 V, Kathodenwiderstand Rk 750 Ohm")
              and "tatsächliche Leistung Wa 0,25 W" in said and "überlastet" not in said,
              f"the live region says the results once, Ua first ({said!r})")
        regions = [n for n in tree.nodes() if prop(n, "live") == "polite"
                   and text(n, "role") == "status"]
        check(len(regions) >= 1, "the sentence stands in a polite live region")
        print("     said: " + said)

        set_fields(OVERLOADED, typed=False)
        calculate()
        browser.wait_for(lambda: results()[0] == "150", "the overloaded stage's results", 20)
        said = browser.wait_for(lambda: news() if "150 V" in news() else "", "its sentence", 10)
        check(said.count("Berechnet:") == 1 and said.endswith("Die Röhre ist überlastet."),
              f"an overloaded valve is said in words, once ({said!r})")

        # An empty first field: the box as an alert dialog, focused on its OK button.
        set_fields([""] + OVERLOADED[1:], typed=False)
        calculate()
        dialog = browser.wait_for(lambda: tree.by_role("alertdialog"), "the box", 20)[0]
        print("     box: " + str(describe(dialog)))
        check(text(dialog, "name") == "Valmora"
              and text(dialog, "description") == "'' ist kein gültiger Integerwert.",
              f"the box is an alert dialog 'Valmora' described by its text ({describe(dialog)})")
        ok = browser.wait_for(
            lambda: tree.focused_name() if tree.focused_name() == "button 'OK'" else "",
            "the focus on OK", 10)
        check(ok == "button 'OK'", f"the box's OK button has the focus ({ok})")
        behind = tree.by_role("textbox")
        check(behind == [], f"the window's controls are out of reach behind the box ({len(behind)})")
        violations = run_axe(driver, axe)
        check(violations == [], f"axe finds no WCAG 2.1 A/AA violation with the box ({violations})")
        page.keys(Keys.ENTER)
        browser.wait_for(lambda: not tree.by_role("alertdialog"), "the box to close", 10)
        back = browser.wait_for(
            lambda: tree.focused_name() if "button" in tree.focused_name() else "",
            "the focus back on Berechnen", 10)
        check(back == "button 'Berechnen'", f"after the box the focus is where it was ({back})")

        # The end: the page's own words, and its button.
        page.chord(Keys.ALT, "c")
        browser.wait_for(lambda: "beendet" in page.message_text(), "the page after Alt+C")
        restart = tree.named("button", "Valmora neu starten")
        check(restart is not None and tree.by_role("textbox") == [],
              "after the end the page offers 'Valmora neu starten', the window's mirror gone")
        violations = run_axe(driver, axe)
        check(violations == [], f"axe finds no WCAG 2.1 A/AA violation after the end ({violations})")
    finally:
        browser.quit()
        site.stop()
    return verdict()


if __name__ == "__main__":
    sys.exit(main())
