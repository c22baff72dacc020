// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The page: starts the program through Qt's loader, shows its progress and its end.
"use strict";
(function () {
  const screenBox = document.getElementById("screen");
  const canvas = document.getElementById("qtcanvas");
  const message = document.getElementById("message");
  const line = document.getElementById("line");
  const legal = document.getElementById("legal");
  const bytes = new Intl.NumberFormat("de-DE");

  // The window's outer size in Qt's pixels, and the smallest scale at which its 13-pixel text
  // is still 10 CSS pixels high.
  const WINDOW = { width: 811, height: 436 };
  const SMALLEST_SCALE = 10 / 13;

  // The largest scale up to 1 at which the window fits an area, in hundredths.
  function fit(area) {
    const scale = Math.min(1, area.width / WINDOW.width, area.height / WINDOW.height);
    return Math.floor(scale * 100) / 100;
  }

  // Qt's scale for the whole run (Qt reads it once): the window whole in each way the device
  // may be held in which that keeps its text readable, and 1 where it cannot be whole at all
  // (a phone held upright), where the program stands its parts in one column that scrolls.
  // The other way of a touch device is its screen turned, less the browser's bars and the
  // licence line, as now.
  function chooseScale() {
    const now = { width: innerWidth, height: innerHeight - legal.offsetHeight };
    const ways = [now];
    if (navigator.maxTouchPoints > 0) {
      const long = Math.max(screen.width, screen.height);
      const short = Math.min(screen.width, screen.height);
      const sideways = innerWidth > innerHeight;
      const bars = Math.max(0, (sideways ? short : long) - innerHeight);
      ways.push({
        width: sideways ? short : long,
        height: (sideways ? long : short) - bars - legal.offsetHeight
      });
    }
    const whole = ways.map(fit).filter((scale) => scale >= SMALLEST_SCALE);
    return whole.length > 0 ? Math.min(...whole) : 1;
  }
  const scale = chooseScale();
  document.body.dataset.scale = String(scale);

  let loader = null;

  // The canvas is Qt's screen: the window's size at the scale, centred, where the visible part
  // of the page holds it, and otherwise all of that part above the licence line, where the
  // program fits the window to it. The visible part shrinks when a soft keyboard comes up.
  function placeScreen() {
    const view = window.visualViewport ||
      { width: innerWidth, height: innerHeight, offsetLeft: 0, offsetTop: 0 };
    const area = { width: view.width, height: Math.max(0, view.height - legal.offsetHeight) };
    const whole = {
      width: Math.ceil(WINDOW.width * scale),
      height: Math.ceil(WINDOW.height * scale)
    };
    const size = whole.width <= area.width && whole.height <= area.height ? whole : area;
    screenBox.style.left = view.offsetLeft + (area.width - size.width) / 2 + "px";
    screenBox.style.top = view.offsetTop + (area.height - size.height) / 2 + "px";
    screenBox.style.width = size.width + "px";
    screenBox.style.height = size.height + "px";
    legal.style.top = view.offsetTop + area.height + "px";
    // Qt follows the window's size itself, but not its canvas's.
    if (loader) loader.resizeCanvasElement(canvas);
  }
  let placing = 0;
  function placeScreenSoon() {
    if (!placing) placing = requestAnimationFrame(() => { placing = 0; placeScreen(); });
  }
  placeScreen();
  window.addEventListener("resize", placeScreenSoon);
  if (window.visualViewport) {
    window.visualViewport.addEventListener("resize", placeScreenSoon);
    window.visualViewport.addEventListener("scroll", placeScreenSoon);
  }

  function say(paragraphs, restart) {
    screenBox.style.visibility = "hidden";
    message.style.display = "";
    message.replaceChildren();
    for (const text of paragraphs) {
      const p = document.createElement("p");
      p.textContent = text;
      message.appendChild(p);
    }
    if (restart) {
      const button = document.createElement("button");
      button.id = "restart";
      button.textContent = "Valmora neu starten";
      button.addEventListener("click", () => location.reload());
      message.appendChild(button);
      button.focus();
    }
  }

  if (typeof WebAssembly !== "object") {
    say(["Ihr Browser kann kein WebAssembly ausführen.",
         "Valmora läuft in jedem aktuellen Browser mit WebAssembly (Firefox, Chrome, Edge, Safari)."]);
    return;
  }

  // The progress line: the bytes of the program (valmora.wasm, nearly all of the download) as
  // they arrive, against its length from the start; the small script before it is not counted,
  // so that the total never grows while the line is shown. Qt's loader fetches the program
  // itself; its response is handed on as a stream that counts what passes.
  const total = { loaded: 0, expected: 0 };
  // Once a frame at most: a line for every piece that arrives would cost a slow phone more
  // than the piece.
  let showing = 0;
  function showProgressSoon() {
    if (!showing) showing = requestAnimationFrame(() => { showing = 0; showProgress(); });
  }
  function showProgress() {
    line.textContent = total.expected > 0
      ? "Valmora wird geladen: " + bytes.format(total.loaded) + " von " +
        bytes.format(total.expected) + " Bytes"
      : "Valmora wird geladen: " + bytes.format(total.loaded) + " Bytes";
  }
  // From the service worker's store the program comes at once, and handed on as it is, so that
  // the browser may keep its compiled code for the next start (it keeps none for a stream made
  // by the page).
  const stored = "serviceWorker" in navigator && navigator.serviceWorker.controller;
  const plainFetch = window.fetch.bind(window);
  if (!stored) window.fetch = function (resource, options) {
    return plainFetch(resource, options).then((response) => {
      const url = String(resource);
      if (!response.ok || !response.body || !/\.wasm(\?|$)/.test(url)) return response;
      const length = Number(response.headers.get("Content-Length")) || 0;
      // A compressed transfer gives the compressed length: it is then left out.
      if (!response.headers.get("Content-Encoding")) total.expected += length;
      const counted = response.body.pipeThrough(new TransformStream({
        transform(piece, controller) {
          total.loaded += piece.byteLength;
          showProgressSoon();
          controller.enqueue(piece);
        }
      }));
      return new Response(counted, {
        status: response.status, statusText: response.statusText, headers: response.headers
      });
    });
  };

  loader = QtLoader({
    canvasElements: [canvas],
    showLoader: function (state) {
      if (state === "Compiling") line.textContent = "Valmora wird vorbereitet …";
      else showProgress();
    },
    showCanvas: function () {
      message.style.display = "none";
      screenBox.style.visibility = "visible";
      canvas.focus();
    },
    showError: function (text) {
      say(["Valmora konnte nicht geladen werden.", String(text || ""),
           "Bitte laden Sie die Seite neu."], true);
    },
    showExit: function (crashed, exitCode) {
      if (crashed) {
        say(["Valmora ist unerwartet beendet worden.", String(loader.exitText || "")], true);
      } else {
        say(["Valmora wurde beendet."], true);
      }
    },
    statusChanged: function (status) {
      document.body.dataset.status = status;
      // Once the program runs and the browser has time to spare (its first frames drawn), the
      // page and the program are stored for use without a network: not before, as the worker
      // fetches and checks every file, which would slow the first start.
      if (status === "Running" && "serviceWorker" in navigator) {
        const register = () => navigator.serviceWorker.register("sw.js").catch(() => {});
        if ("requestIdleCallback" in window) requestIdleCallback(register, { timeout: 5000 });
        else setTimeout(register, 1000);
      }
    },
    environment: { QT_SCALE_FACTOR: String(scale) },
    stdoutEnabled: true,
    stderrEnabled: true
  });
  // The program closed its main window (Alt+C, "Schließen"): it has ended.
  window.addEventListener("valmora-ended", () => say(["Valmora wurde beendet."], true));
  loader.loadEmscriptenModule("valmora");
})();
