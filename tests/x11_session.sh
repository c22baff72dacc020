# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Shell functions shared by the tests that drive the real program on a virtual X display, on
# Linux and under Wine. Source it from a script with `set -euo pipefail`; it sets no trap. A
# script may set fail_context, a word that its failure messages carry.

# Exits 77 (skipped) when one of the named tools is missing.
require_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIP: $tool is not installed (the set-up scripts install it)"
      exit 77
    fi
  done
}

fail() {
  echo "FAIL${fail_context:+ ($fail_context)}: $*" >&2
  exit 1
}

# Reads the clipboard until it holds the expected text (the program answers the request from
# its event loop) or $2 tenths of a second (default 50) have passed; prints what it read last.
# Windows line ends read as Unix ones.
clipboard_until() {
  local got=
  for _ in $(seq "${2:-50}"); do
    got=$(timeout 2 xclip -o -selection clipboard 2>/dev/null | tr -d '\r' || true)
    [ "$got" = "$1" ] && break
    sleep 0.1
  done
  printf '%s' "$got"
}

# Starts Xvfb on a display it picks free itself, with a screen of $2 (default 1024x768), and
# exports DISPLAY. Sets xvfb_pid for the caller's clean-up; $1 is a folder for its notes.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 "${2:-1024x768}x24" -nolisten tcp 3>"$1/display" 2>"$1/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$1/display" ] && break
    sleep 0.1
  done
  [ -s "$1/display" ] || fail "Xvfb did not start: $(cat "$1/xvfb.log")"
  export DISPLAY=":$(head -n 1 "$1/display")"
  # In a sanitizer build the strict string checks would stop the program inside
  # libxkbcommon-x11, whose strndup of a counted, unterminated keymap name is correct; every
  # other check stays.
  if [ -n "${ASAN_OPTIONS:-}" ]; then
    export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"
  fi
}

# Waits up to 10 s for a visible window "Valmora" other than the main window $1 (the error
# box) and prints its id.
wait_for_box() {
  local box=
  for _ in $(seq 100); do
    box=$(xdotool search --onlyvisible --name '^Valmora$' | grep -vx "$1" | head -n 1 || true)
    [ -n "$box" ] && break
    sleep 0.1
  done
  [ -n "$box" ] || fail "no error box appeared"
  printf '%s' "$box"
}

# The text that Ctrl+C copies from the program's message box that says $1.
box_copy_text() {
  local rule=---------------------------
  printf '%s\nValmora\n%s\n%s\n%s\nOK   \n%s' "$rule" "$rule" "$1" "$rule" "$rule"
}

# Waits up to 5 s for the window $1 (a box) to close; fails if it stays open.
wait_until_closed() {
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^Valmora$' | grep -qx "$1" || return 0
    sleep 0.1
  done
  fail "the box stayed open"
}

# Waits up to $2 tenths of a second (default 100) for the program that the caller started as
# valmora_pid to end after $1, what should have closed it; fails unless it ended with exit
# code 0, showing the caller's $work/valmora.log.
wait_for_exit() {
  for _ in $(seq "${2:-100}"); do
    kill -0 "$valmora_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$valmora_pid" 2>/dev/null && fail "$1 did not close the program"
  local status=0
  wait "$valmora_pid" || status=$?
  valmora_pid=
  [ "$status" -eq 0 ] || fail "exit code $status after $1; log: $(cat "$work/valmora.log")"
}

# Types worked example 1 with the decimal mark $1 into the program, whose first field has the
# focus, Tab after Tab, and presses Enter; then walks the results with Tab and copies each with
# Ctrl+C, failing on the first that differs. Keys go $2 ms apart (default 30).
calculate_example_one() {
  local mark=$1 delay=${2:-30} i got
  local inputs=(250 "1${mark}5" "0${mark}002" 1 1000000 20 100 62500)
  for i in "${!inputs[@]}"; do
    xdotool type --delay "$delay" "${inputs[$i]}"
    [ "$i" -lt 7 ] && xdotool key --delay "$delay" Tab
  done
  xdotool key --delay "$delay" Return
  sleep 0.5

  local expected=(125 750 "2${mark}12206634937531E-5" "1${mark}59154976203148E-8" 62500 50
                  "0${mark}25")
  local names=(Ua Rk Ck Ce Ra V TWa)
  for i in "${!expected[@]}"; do
    xdotool key --delay "$delay" Tab ctrl+c
    got=$(clipboard_until "${expected[$i]}" 100)
    [ "$got" = "${expected[$i]}" ] || fail "${names[$i]}: expected '${expected[$i]}', copied '$got'"
    echo "ok ${names[$i]} = $got"
  done
}
