#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The stage in the page's address, in Debian's Chromium, headless.

Usage: test_link.py BUILD_WEB_FOLDER     (the site is BUILD_WEB_FOLDER/site)

German browser: a link to example 1 written under the decimal comma opens with its seven
results; "Berechnen" after a change writes the stage into the address in place (no history
entry, no "hashchange"); links put into the address while the page is open, an author's
invalid text, a malformed one and a megabyte among them, give the box (its copy) or the
results; offline, with the page's service worker in control, the link still opens. English
browser: the same link under the decimal point, and the author's invalid text stays invalid.
"""
import sys
import time

from selenium.webdriver.common.keys import Keys

from test_web import EXAMPLE_ONE, EXAMPLE_ONE_RESULTS, Page, check, verdict
from web_session import Browser, Site

KEYS = ["Ub", "Ug", "Ia", "Wa", "Rg", "Fu", "u", "Ri"]
EDUB = (144 + 60, 32 + 10)
EDRI = (144 + 60, 264 + 10)


def link(mark, texts):
    return f"dm={mark}&" + "&".join(f"{key}={text}" for key, text in zip(KEYS, texts))


# Example 1 as a German visitor shares it.
EXAMPLE_LINK = link(",", [t.format(m=",") for t in EXAMPLE_ONE])


def box(message):
    return ("---------------------------\nValmora\n---------------------------\n"
            f"{message}\n---------------------------\nOK   \n---------------------------\n")


MEGABYTE = "9" * (1 << 20)

# Links put into the address of the open page, in this order, each after the last: the fragment,
# and per language the box's copy or the first result (Ua). Each field keeps the text of the
# link before unless the fragment names it.
CHANGED_LINKS = [
    ("the author's point under the comma", "dm=,&Ia=0.002",
     {"de-DE": box("'0.002' ist kein gültiger Gleitkommawert."),
      "en-US": box("'0,002' ist kein gültiger Gleitkommawert.")}),
    ("bad percent-encoding and bytes that are not UTF-8", "Ub=%zz%C3%28&Ia=0,002",
     {"de-DE": box("'%zz\ufffd(' ist kein gültiger Integerwert.")}),
    ("thousands of &", "&" * 5000 + "dm=,&Ub=400&" + "&" * 5000, {"de-DE": "200"}),
    ("a megabyte", "Ub=" + MEGABYTE,
     {"de-DE": box(f"'{MEGABYTE}' ist kein gültiger Integerwert.")}),
]


def copy_until(page, expected, select_all, timeout=60.0):
    """Ctrl+C (after Ctrl+A in a field) until expected is on the clipboard: the link is read
    after the script that changed the address has returned."""
    deadline = time.monotonic() + timeout
    copied = ""
    while time.monotonic() < deadline:
        if select_all:
            page.chord(Keys.CONTROL, "a")
        page.chord(Keys.CONTROL, "c")
        copied = page.clipboard_until(expected, 1.0)
        if copied == expected:
            break
    return copied


def results(page, expected):
    page.click_client(EDRI)
    return page.read_results(expected)


def address(browser):
    return browser.driver.execute_script("return location.href")


def example_one(page, language, mark):
    expected = [t.format(m=mark) for t in EXAMPLE_ONE_RESULTS]
    got = results(page, expected)
    check(got == expected, f"{language}: the link of example 1 opens with its results ({got})")


def changed_links(browser, page, language):
    for name, fragment, outcomes in CHANGED_LINKS:
        if language not in outcomes:
            continue
        expected = outcomes[language]
        page.clear_clipboard()
        browser.driver.execute_script("location.hash = arguments[0]", fragment)
        if expected.startswith("---"):
            copied = copy_until(page, expected, select_all=False)
            check(copied == expected, f"{language}, {name}: the box ({copied[:120]!r}…)")
            page.keys(Keys.ENTER)
        else:
            page.click_client(EDRI)
            page.keys(Keys.TAB)  # to Ua
            copied = copy_until(page, expected, select_all=True)
            check(copied == expected, f"{language}, {name}: Ua is {expected} ({copied!r})")


def german(site_folder):
    site = Site(site_folder)
    browser = Browser("de-DE")
    try:
        browser.allow_clipboard(site.url)
        page = Page(browser, site.url + "#" + EXAMPLE_LINK, "")
        page.open()
        example_one(page, "de-DE", ",")
        check(address(browser) == site.url + "#" + EXAMPLE_LINK,
              f"the address keeps the link ({address(browser)})")

        # "Berechnen" after a change: the address names the new stage, in place.
        length = browser.driver.execute_script(
            "window.hashChanges = 0;"
            "window.addEventListener('hashchange', () => ++window.hashChanges);"
            "return history.length")
        page.click_client(EDUB)
        page.chord(Keys.CONTROL, "a")
        page.keys("300", Keys.ENTER)
        changed = site.url + "#" + link(",", ["300"] + [t.format(m=",") for t in EXAMPLE_ONE[1:]])
        browser.wait_for(lambda: address(browser) == changed, "the changed stage in the address")
        ua = results(page, ["150"])
        length_after, hash_changes = browser.driver.execute_script(
            "return [history.length, window.hashChanges]")
        check(ua == ["150"] and length_after == length and hash_changes == 0,
              f"'Berechnen' writes the stage into the address in place (Ua {ua}, history"
              f" {length} -> {length_after}, {hash_changes} hashchange)")

        changed_links(browser, page, "de-DE")

        # Offline, served by the service worker: a fresh load of the link.
        browser.wait_for(lambda: browser.driver.execute_script(
            "return !!navigator.serviceWorker.controller"), "the service worker", 30)
        site.stop()
        browser.driver.execute_cdp_cmd("Network.enable", {})
        browser.driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        browser.driver.get("about:blank")
        page.open()
        example_one(page, "de-DE offline", ",")
    finally:
        browser.quit()
        site.stop()


def english(site_folder):
    site = Site(site_folder)
    browser = Browser("en-US")
    try:
        browser.allow_clipboard(site.url)
        page = Page(browser, site.url + "#" + EXAMPLE_LINK, "")
        page.open()
        example_one(page, "en-US", ".")
        mine = site.url + "#" + link(".", [t.format(m=".") for t in EXAMPLE_ONE])
        check(address(browser) == mine,
              f"en-US: the address names the stage under the decimal point ({address(browser)})")
        changed_links(browser, page, "en-US")
    finally:
        browser.quit()
        site.stop()


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "build-web"
    site_folder = f"{folder}/site"
    english(site_folder)
    german(site_folder)
    return verdict()


if __name__ == "__main__":
    sys.exit(main())
