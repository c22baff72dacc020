# Shell functions shared by the tests that drive the real program on a virtual X display.
# Source it from a script with `set -euo pipefail`; it leaves the caller's traps alone.

fail() {
  echo "FAIL: $*" >&2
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

# Starts Xvfb on a display it picks free itself, 1024 x 768, and exports DISPLAY. Sets
# xvfb_pid for the caller's clean-up; $1 is a folder for its notes.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$1/display" 2>"$1/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$1/display" ] && break
    sleep 0.1
  done
  [ -s "$1/display" ] || fail "Xvfb did not start: $(cat "$1/xvfb.log")"
  export DISPLAY=":$(head -n 1 "$1/display")"
}
