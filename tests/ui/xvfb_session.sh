# Shared by the end-to-end scripts, which source it: the tools check, a work folder and the
# clean-up of the processes started, failure reports, the clipboard, and a virtual X display.
# The sourcing script sets fail_context (a word for its failure messages) and may set
# valmora_pid and xvfb_pid, which the clean-up ends.

# Exits 77 (skipped) when one of the named tools is missing.
require_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIP: $tool is not installed (scripts/setup.sh installs it)"
      exit 77
    fi
  done
}

work=$(mktemp -d)
xvfb_pid=
valmora_pid=
cleanup() {
  [ -n "$valmora_pid" ] && kill "$valmora_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL${fail_context:+ ($fail_context)}: $*" >&2
  exit 1
}

# Reads the clipboard until it holds the expected text (the program answers the request from
# its event loop) or 5 s have passed; prints what it read last.
clipboard_until() {
  local got=
  for _ in $(seq 50); do
    got=$(timeout 2 xclip -o -selection clipboard 2>/dev/null || true)
    [ "$got" = "$1" ] && break
    sleep 0.1
  done
  printf '%s' "$got"
}

# Starts Xvfb with a screen of the given size (e.g. 1024x768) on a display it picks itself,
# and exports DISPLAY.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(head -n 1 "$work/display")"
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
