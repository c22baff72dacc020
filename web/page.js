// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The page: starts the program through Qt's loader, shows its progress and its end.
"use strict";
(function () {
  const screen = document.getElementById("screen");
  const canvas = document.getElementById("qtcanvas");
  const message = document.getElementById("message");
  const line = document.getElementById("line");
  const bytes = new Intl.NumberFormat("de-DE");

  function say(paragraphs, restart) {
    screen.style.visibility = "hidden";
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

  function webGlAvailable() {
    try {
      const probe = document.createElement("canvas");
      return !!(window.WebGLRenderingContext &&
                (probe.getContext("webgl2") || probe.getContext("webgl")));
    } catch (e) {
      return false;
    }
  }

  if (typeof WebAssembly !== "object") {
    say(["Ihr Browser kann kein WebAssembly ausführen.",
         "Valmora läuft in jedem aktuellen Browser mit WebAssembly (Firefox, Chrome, Edge, Safari)."]);
    return;
  }
  if (!webGlAvailable()) {
    say(["Ihr Browser stellt kein WebGL bereit, oder es ist abgeschaltet.",
         "Valmora zeichnet sein Fenster mit WebGL. Bitte schalten Sie WebGL (die Grafikbeschleunigung) ein oder nehmen Sie einen anderen Browser."]);
    return;
  }

  // The progress line: the bytes of the program (valmora.wasm, nearly all of the download) as
  // they arrive, against its length from the start; the small script before it is not counted,
  // so that the total never grows while the line is shown. Qt's loader fetches the program
  // itself; its response is handed on as a stream that counts what passes.
  const total = { loaded: 0, expected: 0 };
  function showProgress() {
    line.textContent = total.expected > 0
      ? "Valmora wird geladen: " + bytes.format(total.loaded) + " von " +
        bytes.format(total.expected) + " Bytes"
      : "Valmora wird geladen: " + bytes.format(total.loaded) + " Bytes";
  }
  const plainFetch = window.fetch.bind(window);
  window.fetch = function (resource, options) {
    return plainFetch(resource, options).then((response) => {
      const url = String(resource);
      if (!response.ok || !response.body || !/\.wasm(\?|$)/.test(url)) return response;
      const length = Number(response.headers.get("Content-Length")) || 0;
      // A compressed transfer gives the compressed length: it is then left out.
      if (!response.headers.get("Content-Encoding")) total.expected += length;
      const reader = response.body.getReader();
      const counted = new ReadableStream({
        async pull(controller) {
          const { done, value } = await reader.read();
          if (done) { controller.close(); return; }
          total.loaded += value.byteLength;
          showProgress();
          controller.enqueue(value);
        },
        cancel(reason) { return reader.cancel(reason); }
      });
      return new Response(counted, {
        status: response.status, statusText: response.statusText, headers: response.headers
      });
    });
  };

  const loader = QtLoader({
    canvasElements: [canvas],
    showLoader: function (state) {
      if (state === "Compiling") line.textContent = "Valmora wird vorbereitet …";
      else showProgress();
    },
    showCanvas: function () {
      message.style.display = "none";
      screen.style.visibility = "visible";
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
      // Once the program runs, the page and the program are stored for use without a network
      // (not before: the worker fetches every file, which would slow the first start).
      if (status === "Running" && "serviceWorker" in navigator) {
        navigator.serviceWorker.register("sw.js").catch(() => {});
      }
    },
    stdoutEnabled: true,
    stderrEnabled: true
  });
  // The program closed its main window (Alt+C, "Schließen"): it has ended.
  window.addEventListener("valmora-ended", () => say(["Valmora wurde beendet."], true));
  loader.loadEmscriptenModule("valmora");
})();
