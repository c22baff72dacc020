#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The calculation under node (WebAssembly, emscripten) against the native build, in one run:
# builds calc_timing both ways, runs them in turns (ROUNDS times each, the fastest time of each
# path kept, which is the one the rest of a busy machine disturbed least) and prints as its
# last line
#   wasm: stage_vs_native=… parse_vs_native=… format_vs_native=…
# each the WebAssembly time per call divided by the native one (1 = as fast).
#
# Builds through the presets timing-native and timing-wasm32 (build-bench-wasm/).
# Environment: ROUNDS (default 5).
set -euo pipefail
cd "$(dirname "$0")/.."

root=build-bench-wasm
rounds=${ROUNDS:-5}
timing=(--repetitions 15 --seconds 0.05)

cmake --workflow --preset timing-native >/dev/null
cmake --workflow --preset timing-wasm32 >/dev/null

# The emulator the toolchain file names runs the .js.
emulator=$(sed -n 's/^CMAKE_CROSSCOMPILING_EMULATOR:[A-Z]*=//p' "$root/wasm32/CMakeCache.txt" |
           tr ';' ' ')

results=$(
  for ((round = 1; round <= rounds; ++round)); do
    echo "native $("$root/native/bin/calc_timing" "${timing[@]}")"
    echo "wasm $($emulator "$root/wasm32/bin/calc_timing.js" "${timing[@]}")"
  done
)
echo "$results"
echo "$results" | awk '
  {
    for (i = 2; i <= NF; ++i) {
      split($i, kv, "=")
      key = $1 " " kv[1]
      if (!(key in best) || kv[2] + 0 < best[key]) best[key] = kv[2] + 0
    }
  }
  END {
    printf "wasm: stage_vs_native=%.2f parse_vs_native=%.2f format_vs_native=%.2f\n",
      best["wasm stage_ns"] / best["native stage_ns"],
      best["wasm parse_ns"] / best["native parse_ns"],
      best["wasm format_ns"] / best["native format_ns"]
  }'
