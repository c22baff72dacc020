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
