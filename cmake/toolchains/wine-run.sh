#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs a Windows console program under Wine for ctest.
#   wine-run.sh <Wine prefix> <program> [arguments...]
# The prefix is made on first use, once, under a lock (ctest starts programs side by side, and
# Wine's first starts would race to create it), without the Mono and Gecko installers, and
# waited for until its set-up has ended. Wine's debug channels are off, and the program's CRLF
# line ends become LF for the tools that read its output. The program's exit code is kept. One
# wineserver serves the whole test run: it stays 30 s after its last program, as one that ends
# between two tests makes the next fail.
set -uo pipefail
export WINEPREFIX=$1
shift
export WINEDEBUG=${WINEDEBUG:--all}
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  WINEDLLOVERRIDES="mscoree,mshtml=" flock "$WINEPREFIX.lock" \
    sh -c '[ -f "$WINEPREFIX/system.reg" ] || { wineboot --init && wineserver -w; }' \
    >/dev/null 2>&1 ||
    { echo "wine-run: cannot make the Wine prefix $WINEPREFIX" >&2; exit 1; }
fi
wineserver -p30 2>/dev/null
wine "$@" | sed 's/\r$//'
