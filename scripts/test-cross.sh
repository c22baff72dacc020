#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs the workflow preset cross-<platform> (CMakePresets.json) of each platform: the
# calculation, its tests and the driver (the window left out) built for it and run with ctest,
# natively on x86-64, under qemu-user for the other processors, under Wine for Windows and under
# node for WebAssembly. Every platform is tried; a summary with the time each took comes last,
# and the exit code is 1 when any failed.
#
# Usage: test-cross.sh [platform...]    (default: every cross-<platform> preset; build folders
#                                        and logs under build-cross/)
# Environment: VALMORA_CROSS_SKIP, platforms to leave out (for CI, where make test has run this
# machine's own platform already).
set -uo pipefail
cd "$(dirname "$0")/.."

if [ $# -gt 0 ]; then
  platforms=("$@")
else
  mapfile -t platforms < <(cmake --list-presets=workflow | sed -n 's/^ *"cross-\([^"]*\)".*/\1/p')
fi
for skipped in ${VALMORA_CROSS_SKIP:-}; do
  for i in "${!platforms[@]}"; do
    if [ "${platforms[$i]}" = "$skipped" ]; then
      echo "== $skipped: left out (VALMORA_CROSS_SKIP)"
      unset 'platforms[i]'
    fi
  done
done
mkdir -p build-cross

summary=()
failed=0
for platform in "${platforms[@]}"; do
  log=build-cross/$platform.log
  echo "== $platform (log: $log)"
  start=$SECONDS
  result=ok
  cmake --workflow --preset "cross-$platform" >"$log" 2>&1 || result=failed
  line=$(printf '%-24s %-7s %4d s' "$platform" "$result" $((SECONDS - start)))
  tests=$(grep -E '^[0-9]+% tests passed' "$log" | tail -n 1)
  summary+=("$line${tests:+, $tests}")
  echo "${summary[-1]}"
  if [ "$result" != ok ]; then
    failed=1
    tail -n 40 "$log"
  fi
done

echo "== summary"
printf '%s\n' "${summary[@]}"
exit $failed
