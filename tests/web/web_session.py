# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The site served on 127.0.0.1 and Debian's Chromium, headless, driven through chromium-driver.

Shared by the page's test and its figures. Run with /usr/bin/python3 (Debian's selenium).
"""
import os
import shutil
import sys
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "web"))
import serve  # noqa: E402

# The window's outer size, which the page gives Qt's canvas.
WINDOW_SIZE = (811, 436)

# A phone's or a tablet's Chrome on Android, for chromedriver's mobileEmulation.
ANDROID_CHROME = ("Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko)"
                  " Chrome/120.0.0.0 Mobile Safari/537.36")


def touch_device(width, height):
    """A touch screen of width x height CSS pixels at twice their pixels, in a mobile browser."""
    return {"deviceMetrics": {"width": width, "height": height, "pixelRatio": 2, "touch": True,
                              "mobile": True},
            "userAgent": ANDROID_CHROME}



class Site:
    """The site folder served on a free port of 127.0.0.1 until stop(); max_age as serve.py's
    --max-age."""

    def __init__(self, folder, max_age=None):
        self.server = serve.serve(folder, 0, max_age)
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/"
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        self.server.shutdown()
        self.server.server_close()


class Browser:
    """Headless Chromium in a fresh profile, in one language, the page allowed the clipboard."""

    def __init__(self, language, scale=1, extra_arguments=(), mobile=None):
        self.profile = tempfile.mkdtemp(prefix="valmora-chromium-")
        options = Options()
        options.binary_location = "/usr/bin/chromium"
        for argument in ("--headless=new", "--no-sandbox", "--disable-background-networking",
                         "--disable-component-update", "--disable-sync", "--no-first-run",
                         "--disable-default-apps", "--disable-dev-shm-usage",
                         # No WebGL stand-in (SwiftShader on the processor): the page draws
                         # through a 2D canvas, and the machine has no GPU, so the browser
                         # composes the page in software, as it does without WebGL anywhere.
                         f"--user-data-dir={self.profile}", f"--lang={language}",
                         "--window-size=1100,700", f"--force-device-scale-factor={scale}",
                         *extra_arguments):
            options.add_argument(argument)
        options.add_experimental_option("prefs", {"intl.accept_languages": language})
        if mobile:
            # A phone's or a tablet's browser: chromedriver's mobileEmulation (deviceMetrics
            # with touch, a mobile user agent).
            options.add_experimental_option("mobileEmulation", mobile)
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        self.driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        self.driver.set_script_timeout(20)

    def allow_clipboard(self, url):
        origin = url.rstrip("/")
        self.driver.execute_cdp_cmd("Browser.grantPermissions", {
            "origin": origin, "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})

    def status(self):
        return self.driver.execute_script("return document.body.dataset.status || ''")

    def wait_for(self, condition, what, timeout=60.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            value = condition()
            if value:
                return value
            time.sleep(0.05)
        raise AssertionError(f"timed out waiting for {what}; console:\n" + self.console())

    def console(self):
        try:
            return "\n".join(entry["message"] for entry in self.driver.get_log("browser"))
        except Exception:  # the log is only a help for a failure's message
            return ""

    def quit(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)
