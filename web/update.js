// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The page's side of updates: it runs only the program of its own build, and offers to restart
// into a new build once the service worker (sw.js) has stored one.
"use strict";
(function () {
  // The hashes of this build's valmora.js and valmora.wasm and the length of valmora.wasm, which
  // finish_site.py writes into the page.
  const build = document.currentScript.dataset;
  const wasmLength = Number(build.wasmLength);

  function integrityOf(digest) {
    return "sha256-" + btoa(String.fromCharCode(...new Uint8Array(digest)));
  }

  // valmora.wasm handed on as it streams in, so that it is compiled while it arrives and the
  // page can count its bytes, but closed only once the whole file matches this build's hash:
  // a file of another build ends in an error before it can be compiled. The page sees the file
  // as it is, decoded: its own length, no Content-Encoding.
  //
  // The file is read as fast as it arrives, whatever pace the compiler takes it at, and copied
  // into place as it comes: so its hash is computed as soon as its last byte is in, while the
  // compiler still has some of it to take.
  function checkedWasm(response) {
    if (!response.ok || !response.body) return response;
    const whole = new Uint8Array(wasmLength);
    let received = 0;
    const mismatch = () => {
      staleProgram.remember();
      return new Error("valmora.wasm gehört nicht zu dieser Version von Valmora.");
    };
    const unbounded = { highWaterMark: Infinity };
    const checked = response.body.pipeThrough(new TransformStream({
      transform(chunk, controller) {
        if (received + chunk.byteLength > wasmLength) throw mismatch();
        whole.set(chunk, received);
        received += chunk.byteLength;
        controller.enqueue(chunk);
      },
      async flush() {
        if (received !== wasmLength) throw mismatch();
        const digest = await crypto.subtle.digest("SHA-256", whole);
        if (integrityOf(digest) !== build.wasmIntegrity) throw mismatch();
      }
    }, unbounded, unbounded));
    const headers = new Headers(response.headers);
    headers.delete("Content-Encoding");
    headers.set("Content-Length", String(wasmLength));
    return new Response(checked,
                        { status: response.status, statusText: response.statusText, headers });
  }

  // A start that found another build's valmora.wasm under this build's address (an upload
  // half done, which a cache with a long max-age then keeps under it) leaves a note. Every
  // later start of this build asks for the file under a second address, revalidated with the
  // server, instead of taking the page's preload from that cache: once the upload is complete,
  // a restart runs. Without storage there is no note, and the cache's copy stands until its
  // max-age ends.
  const staleProgram = {
    key: "valmora-stale-program",
    remember() {
      try { localStorage.setItem(this.key, build.wasmIntegrity); } catch (e) { /* no storage */ }
    },
    noted() {
      try {
        return localStorage.getItem(this.key) === build.wasmIntegrity;
      } catch (e) {
        return false;  // no storage
      }
    }
  };

  // Qt's loader fetches valmora.js and valmora.wasm. valmora.js is revalidated with the server
  // (cache: "no-cache") and valmora.wasm goes by an address of this build, so that a host's
  // long max-age cannot hand out a file of an older build from the browser's HTTP cache, and
  // both must match this page's build: a file of another one (an upload half done, a page
  // older than the files) stops the start with an error, and one build's valmora.js never runs
  // with another's valmora.wasm. Where the browser computes no digests (outside secure
  // contexts), fetch checks valmora.wasm whole before it hands it on.
  //
  // A page that the service worker serves comes with this build's files from its store, which
  // holds only files checked against this build's hashes; they are handed on as they are, so
  // that the browser may keep the program's compiled code for the next start.
  //
  // Both files are asked for at once, while the page's scripts still run; Qt's loader, which
  // asks for them later, gets those answers. valmora.wasm is asked for by the address of this
  // build that the page preloads it from, and so gets the preload's answer, which started as
  // soon as the page was read.
  function loadOnlyThisBuild() {
    if (typeof WebAssembly !== "object") return;
    const networkFetch = window.fetch.bind(window);
    const wasmAddress = document.getElementById("program").getAttribute("href");
    const stored = "serviceWorker" in navigator && !!navigator.serviceWorker.controller;
    const revalidated = { cache: "no-cache" };
    const requests = {
      "valmora.js": () => stored ? networkFetch("valmora.js")
        : networkFetch("valmora.js", { ...revalidated, integrity: build.jsIntegrity }),
      "valmora.wasm": () => {
        if (stored) return networkFetch(wasmAddress);
        if (!(self.crypto && crypto.subtle)) {
          return networkFetch(wasmAddress, { ...revalidated, integrity: build.wasmIntegrity });
        }
        const address = staleProgram.noted() ? wasmAddress + "&again" : wasmAddress;
        return networkFetch(address, revalidated).then(checkedWasm);
      }
    };
    const early = new Map(Object.entries(requests).map(([name, request]) => [name, request()]));
    window.fetch = function (resource, options) {
      const name = typeof resource === "string"
        ? resource.replace(/[?#].*$/, "").split("/").pop() : "";
      if (!(name in requests)) return networkFetch(resource, options);
      const answer = early.get(name) || requests[name]();
      early.delete(name);
      return answer;
    };
  }

  // A new build stored by a new worker, which waits while this page runs the old one: the page
  // says so and offers to restart into it. It never restarts by itself, so nobody loses what
  // they are typing; the button asks the waiting worker to take over, then reloads.
  function offerUpdates() {
    if (!("serviceWorker" in navigator)) return;
    const region = document.getElementById("update");

    function offer(worker) {
      if (region.childElementCount > 0) return;
      let restarting = false;
      const text = document.createElement("p");
      text.textContent = "Eine neue Version von Valmora ist bereit.";
      const restart = document.createElement("button");
      restart.type = "button";
      restart.id = "update-restart";
      restart.textContent = "Jetzt neu starten";
      restart.addEventListener("click", () => {
        restarting = true;
        restart.disabled = true;
        if (worker.state === "activated") location.reload();
        else worker.postMessage("take-over");
      });
      const later = document.createElement("button");
      later.type = "button";
      later.textContent = "Später";
      later.addEventListener("click", () => region.replaceChildren());
      worker.addEventListener("statechange", () => {
        if (restarting && (worker.state === "activated" || worker.state === "redundant")) {
          location.reload();
        } else if (worker.state === "redundant") {
          // Replaced by a still newer build, which offers itself once stored.
          region.replaceChildren();
        }
      });
      region.replaceChildren(text, restart, later);
    }

    // Only a page that a worker already serves has an old build to leave; the first worker
    // takes over the page by itself.
    function watch(worker) {
      if (!worker) return;
      const stored = () => worker.state === "installed" && navigator.serviceWorker.controller;
      if (stored()) offer(worker);
      else worker.addEventListener("statechange", () => { if (stored()) offer(worker); });
    }

    navigator.serviceWorker.ready.then((registration) => {
      watch(registration.waiting || registration.installing);
      registration.addEventListener("updatefound", () => watch(registration.installing));
    });
  }

  loadOnlyThisBuild();
  offerUpdates();
})();
