#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Runs the benchmarks of a build folder and prints, as its last line, the summary

bench: processor="MODEL" maker=MAKER parse_vs_strtold=R parse_vs_from_chars=R
       format_vs_snprintf=R format_vs_to_chars=R stage_ns=N startup_vs_minimal=R
       rss_vs_minimal=R   (one line)

The processor is named first, as the system names it (its model, and who made it: Intel, AMD,
Arm and so on), since the figures differ most between processors.

Every figure is a median over repetitions, and every ratio compares two programs or
functions measured in the same run on the same inputs. Conversion ratios are the peer's time
divided by ours (above 1: ours is faster), each the smaller of its two input sets visited in
the same order on every pass; the lines before the summary give them also with the passes
shuffled, where the processor cannot have learned the ways of the branches. The start-up
ratios are the program's figure divided by the minimal Qt window's.

Start-up: both programs start alternately on a private Xvfb display, under the xcb platform,
with Qt's own event log switched on (QT_LOGGING_RULES, nothing of ours). The time runs from
the start of the process until its window is painted: until it has handled the second of two
property changes that this script makes on the root window, the first as soon as the expose
event of the window is logged, the second as soon as the first is. Qt handles the X events
that have arrived together in one batch, then delivers the expose and paints; the first change
may still come in the expose's batch, the second comes after it, so it is handled only once
the paint is done. Peak memory is VmHWM of /proc/<pid>/status, read then.
"""

import argparse
import ctypes
import json
import os
import platform
import select
import signal
import statistics
import subprocess
import sys
import tempfile
import time

REPETITIONS = 9
STAGE_ROUNDS = 5
STARTUP_ROUNDS = 10


def run_benchmark(binary, name_filter, repetitions, min_time=0.1):
    """Returns {benchmark name: [cpu ns of each repetition]}."""
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        subprocess.run(
            [binary, f"--benchmark_filter={name_filter}",
             f"--benchmark_repetitions={repetitions}",
             "--benchmark_enable_random_interleaving=true",
             f"--benchmark_min_time={min_time}",
             f"--benchmark_out={out.name}", "--benchmark_out_format=json"],
            check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        report = json.load(open(out.name))
    times = {}
    for b in report["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        per_item = b["cpu_time"] / (b["items_per_second"] * b["cpu_time"] * 1e-9
                                    if "items_per_second" in b else 1.0)
        times.setdefault(b["run_name"], []).append(per_item)
    return times


def conversion_ratios(build):
    """The summary's ratios, from the inputs in the same order on every pass; the ratios with
    the passes shuffled, where the branch predictor cannot have learned the inputs, are
    printed beside them."""
    times = run_benchmark(os.path.join(build, "bin", "calc_bench"), "BM_(Parse|Format)_",
                          REPETITIONS)
    median = {name: statistics.median(t) for name, t in times.items()}
    ratios = {}
    for kind, peers in (("Parse", (("strtold", "Strtold"), ("from_chars", "FromChars"))),
                        ("Format", (("snprintf", "Snprintf"), ("to_chars", "ToChars")))):
        for peer_key, peer in peers:
            per_set = []
            for s in (0, 1):
                for shuffled, order in ((0, "same order"), (1, "shuffled")):
                    args = f"set:{s}/shuffled:{shuffled}"
                    ours = median[f"BM_{kind}_Ours/{args}"]
                    theirs = median[f"BM_{kind}_{peer}/{args}"]
                    if not shuffled:
                        per_set.append(theirs / ours)
                    print(f"{kind.lower()} set {s}, {order}: ours {ours:.1f} ns,"
                          f" {peer_key} {theirs:.1f} ns, ratio {theirs / ours:.2f}")
            ratios[f"{kind.lower()}_vs_{peer_key}"] = min(per_set)
    return ratios


def stage_ns(build):
    binary = os.path.join(build, "bin", "calc_bench")
    times = []
    for _ in range(STAGE_ROUNDS):
        times += run_benchmark(binary, "^BM_Stage$", 3)["BM_Stage"]
    ns = statistics.median(times)
    print(f"stage: {ns:.0f} ns")
    return ns


class RootProbe:
    """Changes a property of the root window, which every Qt program on the display hears."""

    def __init__(self, display):
        self.x = ctypes.CDLL("libX11.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XInternAtom.restype = ctypes.c_ulong
        self.x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.x.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                           ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                           ctypes.c_void_p, ctypes.c_int]
        self.x.XFlush.argtypes = [ctypes.c_void_p]
        self.display = self.x.XOpenDisplay(display.encode())
        if not self.display:
            raise RuntimeError(f"cannot open display {display}")
        self.root = self.x.XDefaultRootWindow(self.display)
        self.atom = self.x.XInternAtom(self.display, b"VALMORA_BENCH_PROBE", 0)
        self.value = ctypes.c_long(0)

    def poke(self):
        self.value.value += 1
        self.x.XChangeProperty(self.display, self.root, self.atom, 19, 32, 0,
                               ctypes.byref(self.value), 1)  # XA_INTEGER, PropModeReplace
        self.x.XFlush(self.display)


def start_xvfb():
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                             "1280x1024x24", "-nolisten", "tcp"],
                            pass_fds=(write_end,), stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_end, 16)
        if not chunk:
            raise RuntimeError("Xvfb did not start")
        number += chunk
    os.close(read_end)
    return xvfb, ":" + number.decode().strip()


def one_start(binary, display, probe, timeout=20.0):
    """Seconds from exec until the first paint is done, and the peak RSS in KiB."""
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb",
               QT_LOGGING_RULES="qt.qpa.events.debug=true", QT_MESSAGE_PATTERN="%{message}")
    for variable in ("QT_QPA_PLATFORMTHEME", "QT_SCALE_FACTOR", "WAYLAND_DISPLAY"):
        env.pop(variable, None)
    start = time.monotonic()
    process = subprocess.Popen([binary], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE)
    buffer = b""
    exposed = False
    probes_handled = 0
    painted_at = None
    deadline = start + timeout
    try:
        while painted_at is None:
            ready, _, _ = select.select([process.stderr], [], [], max(0.0, deadline - time.monotonic()))
            if not ready:
                raise RuntimeError(f"{binary}: no window within {timeout} s")
            chunk = os.read(process.stderr.fileno(), 65536)
            if not chunk:
                raise RuntimeError(f"{binary} ended before its window stood")
            buffer += chunk
            *lines, buffer = buffer.split(b"\n")
            for line in lines:
                if not exposed and b"XCB_EXPOSE" in line:
                    exposed = True
                    probe.poke()
                elif exposed and b"XCB_PROPERTY_NOTIFY" in line:
                    probes_handled += 1
                    if probes_handled == 2:
                        painted_at = time.monotonic()
                        break
                    probe.poke()
        with open(f"/proc/{process.pid}/status") as status:
            peak_kib = next(int(l.split()[1]) for l in status if l.startswith("VmHWM:"))
    finally:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
    return painted_at - start, peak_kib


def startup_figures(build):
    programs = {"minimal": os.path.join(build, "bin", "minimal_window"),
                "valmora": os.path.join(build, "bin", "valmora")}
    if not all(os.path.exists(p) for p in programs.values()):
        print("startup: valmora or minimal_window not built")
        return None, None
    xvfb, display = start_xvfb()
    try:
        probe = RootProbe(display)
        for name in programs:  # once each to warm the file cache
            one_start(programs[name], display, probe)
        seconds = {name: [] for name in programs}
        peak = {name: [] for name in programs}
        for round_number in range(STARTUP_ROUNDS):
            order = list(programs) if round_number % 2 == 0 else list(reversed(programs))
            for name in order:
                s, kib = one_start(programs[name], display, probe)
                seconds[name].append(s)
                peak[name].append(kib)
    finally:
        xvfb.terminate()
        xvfb.wait()
    t = {name: statistics.median(v) for name, v in seconds.items()}
    m = {name: statistics.median(v) for name, v in peak.items()}
    print(f"startup: valmora {t['valmora'] * 1000:.0f} ms, {m['valmora'] / 1024:.1f} MiB;"
          f" minimal {t['minimal'] * 1000:.0f} ms, {m['minimal'] / 1024:.1f} MiB")
    return t["valmora"] / t["minimal"], m["valmora"] / m["minimal"]


# vendor_id (x86) and CPU implementer (Arm) of /proc/cpuinfo, by the names people know.
MAKERS = {"GenuineIntel": "Intel", "AuthenticAMD": "AMD", "HygonGenuine": "Hygon",
          "CentaurHauls": "Centaur", "0x41": "Arm", "0x51": "Qualcomm", "0x61": "Apple",
          "0x48": "HiSilicon", "0xc0": "Ampere"}


def processor():
    """The processor's model and maker, as Linux's /proc/cpuinfo names them, else Python's
    platform module: ("AMD EPYC (family 26, model 2)", "AMD")."""
    fields = {}
    try:
        with open("/proc/cpuinfo") as info:
            for line in info:
                key, _, value = line.partition(":")
                fields.setdefault(key.strip(), value.strip())
    except OSError:
        pass
    model = fields.get("model name") or fields.get("Model") or platform.processor()
    if not model and "CPU part" in fields:  # Arm: the core's part number (0xd0c: Neoverse N1)
        model = f"Arm part {fields['CPU part']}"
    if "cpu family" in fields and "model" in fields:
        # x86: the generation, which a virtual machine's model name may leave out
        model += f" (family {fields['cpu family']}, model {fields['model']})"
    maker = fields.get("vendor_id") or fields.get("CPU implementer") or ""
    return model or platform.machine() or "unknown", MAKERS.get(maker, maker or "unknown")


def figure(value, digits=2):
    return "NA" if value is None else f"{value:.{digits}f}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build-bench")
    args = parser.parse_args()

    ratios = conversion_ratios(args.build)
    stage = stage_ns(args.build)
    startup, rss = startup_figures(args.build)
    model, maker = processor()
    print("bench:"
          f' processor="{model}" maker={maker}'
          f" parse_vs_strtold={figure(ratios['parse_vs_strtold'])}"
          f" parse_vs_from_chars={figure(ratios['parse_vs_from_chars'])}"
          f" format_vs_snprintf={figure(ratios['format_vs_snprintf'])}"
          f" format_vs_to_chars={figure(ratios['format_vs_to_chars'])}"
          f" stage_ns={figure(stage, 0)}"
          f" startup_vs_minimal={figure(startup)}"
          f" rss_vs_minimal={figure(rss)}")


if __name__ == "__main__":
    sys.exit(main())
