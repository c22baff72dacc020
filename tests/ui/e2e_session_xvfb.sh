#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The real program at the ends of a desktop session: SIGTERM (a log-off), SIGHUP (its terminal
# closed) and SIGINT (Ctrl+C) close its window as the close box does, and it exits with 0, also
# with text in its fields and while an error box is up. Started without any display, or with
# one that cannot be reached, it says so in German on standard error and exits with 1, without
# Qt's English abort.
#
# Usage: e2e_session_xvfb.sh <path of valmora> [emulator and its arguments]
# Exits 77 (skipped) when Xvfb or one of the X tools is missing.
set -euo pipefail

valmora=$1
emulator=("${@:2}")

source "$(dirname "$0")/xvfb_session.sh"

german_note='Keine grafische Oberfläche erreichbar'

# --- No display ---------------------------------------------------------------------------
no_display() {
  local what=$1 status=0
  shift
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" "${emulator[@]}" "$valmora" \
    >"$work/out.log" 2>"$work/err.log" </dev/null || status=$?
  [ "$status" -eq 1 ] || fail "$what: exit code $status, not 1; $(cat "$work/err.log")"
  grep -q "$german_note" "$work/err.log" || fail "$what: no German note: $(cat "$work/err.log")"
  grep -q 'This application failed to start' "$work/err.log" &&
    fail "$what: Qt's English abort: $(cat "$work/err.log")"
  [ -s "$work/out.log" ] && fail "$what: wrote to standard output: $(cat "$work/out.log")"
  echo "ok $what: exit code 1 and the German note"
}
no_display "without DISPLAY or WAYLAND_DISPLAY"
no_display "QT_QPA_PLATFORM=xcb without DISPLAY" QT_QPA_PLATFORM=xcb
no_display "a display that cannot be reached" DISPLAY=:987 LC_ALL=de_DE.UTF-8

require_tools Xvfb xdotool

# --- The session ends under it ------------------------------------------------------------
start_xvfb "$work" 1024x768
window=
start() {
  LC_ALL=de_DE.UTF-8 QT_QPA_PLATFORM=xcb "${emulator[@]}" "$valmora" >"$work/valmora.log" 2>&1 &
  valmora_pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Valmora$' | head -n 1) ||
    fail "no window 'Valmora' appeared"
  xdotool windowfocus --sync "$window"
  sleep 0.3
}

for signal in TERM HUP INT; do
  start
  xdotool type --delay 20 "250"
  kill "-$signal" "$valmora_pid"
  wait_for_exit "SIG$signal" 50
  echo "ok SIG$signal closed the program with exit code 0"
done

# With the error box up the signal ends its modal run too.
start
xdotool key --delay 30 Return
wait_for_box "$window" >/dev/null
kill -TERM "$valmora_pid"
wait_for_exit "SIGTERM with the error box up" 50
echo "ok SIGTERM with the error box up: exit code 0"
