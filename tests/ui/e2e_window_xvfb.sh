#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The real program on a virtual X display at a given scale, checked from outside as a user sees
# it: Qt's own command-line options change nothing (size, place, look, platform, title); the
# window advertises no minimum size; the focused "Berechnen" looks different from the
# unfocused one while keeping its default frame; the Alt keys; a negative result shown from
# its first character; the error box for a 100 kB field text fits the screen and Ctrl+C copies
# the whole message; hovering over the schematic shows it large. Screenshots of each step go to
# <build folder>/screenshots, named with the scale.
#
# Usage: e2e_window_xvfb.sh <path of valmora> <build folder> [scale, default 1]
# Exits 77 (skipped) when Xvfb or one of the X tools is missing.
set -euo pipefail

valmora=$1
build_dir=$2
scale=${3:-1}

source "$(dirname "$0")/xvfb_session.sh"
require_tools Xvfb xdotool xclip xprop xwininfo import /usr/bin/compare
fail_context="scale $scale"

# Device pixels of a length in the window's logical pixels.
px() { awk -v v="$1" -v s="$scale" 'BEGIN { printf "%d", v * s + 0.5 }'; }

shots="$build_dir/screenshots"
mkdir -p "$shots"
shot() { echo "$shots/window-scale-$scale-$1.png"; }

# A 1024 x 768 desktop in logical pixels, whatever the scale.
screen_w=$(px 1024)
screen_h=$(px 768)
start_xvfb "$work" "${screen_w}x${screen_h}"
export LC_ALL=de_DE.UTF-8 QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale

window=
# Starts the program with the given arguments and waits for its window "Valmora" to have
# the focus.
start() {
  "$valmora" "$@" >"$work/valmora.log" 2>&1 &
  valmora_pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Valmora$' | head -n 1) ||
    fail "no window 'Valmora' appeared with arguments: $*"
  xdotool windowfocus --sync "$window"
  sleep 0.5
}

# The window's picture with the focus on "Berechnen", where no caret blinks.
window_picture() {
  xdotool key --delay 30 shift+Tab shift+Tab
  sleep 0.3
  import -window "$window" "$1"
}

# --- Without arguments: the reference picture, the size hints, the Alt keys -----------------
start
expected_place="Position: $(px 106),$(px 166)"
expected_size="Geometry: $(px 811)x$(px 436)"
geometry=$(xdotool getwindowgeometry "$window")
grep -q "$expected_place" <<<"$geometry" || fail "window placed at: $geometry"
grep -q "$expected_size" <<<"$geometry" || fail "window size: $geometry"
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
grep -qi 'minimum size' <<<"$hints" && fail "the window advertises a minimum size: $hints"
echo "ok no minimum size advertised"
import -window "$window" "$(shot group-boxes)"

# Alt with letters and digits types nothing in a field; Alt+Shift+C closes the window.
xdotool type --delay 30 "250"
xdotool key --delay 30 alt+x alt+5 alt+shift+x alt+shift+5 alt+KP_5
xdotool key --delay 30 ctrl+a ctrl+c
got=$(clipboard_until "250")
[ "$got" = "250" ] || fail "Alt keys typed into the field: '$got'"
echo "ok Alt keys type nothing"
xdotool key --delay 30 ctrl+a BackSpace
window_picture "$work/plain.png"
xdotool key --delay 30 alt+shift+c
wait_for_exit Alt+Shift+C
echo "ok Alt+Shift+C closed the program"

# --- Qt's own options on the command line change nothing -----------------------------------
# Each would be seen: a mirrored window, another size and place, another style, another title,
# or no window on the display at all.
start -reverse -geometry 300x200+0+0 -qwindowgeometry 300x200+0+0 -style fusion \
  -qwindowtitle Fremd -platform offscreen
geometry=$(xdotool getwindowgeometry "$window")
grep -q "$expected_place" <<<"$geometry" || fail "with options, window placed at: $geometry"
grep -q "$expected_size" <<<"$geometry" || fail "with options, window size: $geometry"
window_picture "$work/options.png"
differing=$(/usr/bin/compare -metric AE "$work/plain.png" "$work/options.png" null: 2>&1 || true)
[ "$differing" = "0" ] || fail "with options the window looks different ($differing pixels)"
echo "ok the command line is ignored"

# --- The focus on "Berechnen" can be seen; it keeps its default frame ----------------------
# The button in device pixels, and its outermost ring of pixels (the default frame).
bx=$(px 264)
by=$(px 360)
bw=$(px 121)
bh=$(px 25)
button_crop() { /usr/bin/convert "$1" -crop "${bw}x${bh}+${bx}+${by}" +repage "$2"; }
button_ring() {
  /usr/bin/convert "$1" -crop "${bw}x${bh}+${bx}+${by}" +repage \
    -fill black -draw "rectangle $(px 2),$(px 2) $((bw - 1 - $(px 2))),$((bh - 1 - $(px 2)))" "$2"
}
button_crop "$work/options.png" "$work/focused.png"
import -window "$window" "$(shot focused-berechnen)"
xdotool key --delay 30 Tab Tab
sleep 0.3
import -window "$window" "$work/unfocused-window.png"
button_crop "$work/unfocused-window.png" "$work/unfocused.png"
differing=$(/usr/bin/compare -metric AE "$work/focused.png" "$work/unfocused.png" null: 2>&1 || true)
[ "$differing" != "0" ] || fail "the focused Berechnen looks as the unfocused one"
button_ring "$work/options.png" "$work/focused-ring.png"
button_ring "$work/unfocused-window.png" "$work/unfocused-ring.png"
differing=$(/usr/bin/compare -metric AE "$work/focused-ring.png" "$work/unfocused-ring.png" \
  null: 2>&1 || true)
[ "$differing" = "0" ] || fail "the default frame of Berechnen changed with the focus"
echo "ok the focus on Berechnen is drawn inside its default frame"

# --- A negative result is shown from its first character ------------------------------------
inputs=(250 -1,5 0,002 1 100000000 -1000 100 62500)
for i in "${!inputs[@]}"; do
  xdotool type --delay 20 -- "${inputs[$i]}"
  [ "$i" -lt 7 ] && xdotool key --delay 20 Tab
done
xdotool key --delay 30 Return
sleep 0.5
import -window "$window" "$(shot negative-result)"
# Tab to EdCe, the fourth result, which selects its text, and copy it.
xdotool key --delay 30 Tab Tab Tab Tab ctrl+c
got=$(clipboard_until "-3,18309952406296E-12")
[ "$got" = "-3,18309952406296E-12" ] || fail "EdCe: '$got'"
echo "ok EdCe = $got"

# --- The schematic shown large on hovering --------------------------------------------------
xdotool key --delay 30 shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab
read -r wx wy < <(xdotool getwindowgeometry "$window" | awk '/Position/ { split($2, p, ","); print p[1], p[2] }')
xdotool mousemove $((wx + $(px 380))) $((wy + $(px 84)))
sleep 0.2
xdotool mousemove $((wx + $(px 381))) $((wy + $(px 85)))
tip_size="$(px 670)x$(px 598)"
for _ in $(seq 50); do
  xwininfo -root -tree 2>/dev/null | grep -q " ${tip_size}+" && break
  sleep 0.1
done
xwininfo -root -tree 2>/dev/null | grep -q " ${tip_size}+" || fail "no tooltip of $tip_size appeared"
sleep 0.3
import -window root "$(shot schematic-tooltip)"
# It took no focus: typing still goes to the field, and closes the tooltip.
xdotool type --delay 30 "7"
xdotool key --delay 30 ctrl+a ctrl+c
got=$(clipboard_until "7")
[ "$got" = "7" ] || fail "typing after the tooltip reached: '$got'"
echo "ok the schematic tooltip ($tip_size) took no focus"
xdotool mousemove 0 0

# --- The box for a 100 kB field text fits the screen; Ctrl+C copies the whole message -------
{
  printf '1234'
  head -c 102400 /dev/zero | tr '\0' '5'
  printf '6789'
} >"$work/long.txt"
xclip -selection clipboard -i "$work/long.txt"
xdotool key --delay 30 ctrl+a ctrl+v Return
box=$(wait_for_box "$window")
sleep 0.5
import -window root "$(shot long-text-box)"
read -r box_x box_y < <(xdotool getwindowgeometry "$box" | awk '/Position/ { split($2, p, ","); print p[1], p[2] }')
read -r box_w box_h < <(xdotool getwindowgeometry "$box" | awk '/Geometry/ { split($2, p, "x"); print p[1], p[2] }')
[ "$box_x" -ge 0 ] && [ "$box_y" -ge 0 ] && [ $((box_x + box_w)) -le "$screen_w" ] &&
  [ $((box_y + box_h)) -le "$screen_h" ] ||
  fail "box ${box_w}x${box_h} at $box_x,$box_y leaves the ${screen_w}x${screen_h} screen"
echo "ok the box is ${box_w}x${box_h} at $box_x,$box_y"
xdotool key --delay 30 ctrl+c
copy=$(box_copy_text "'$(cat "$work/long.txt")' ist kein gültiger Integerwert.")
got=$(clipboard_until "$copy")
[ "$got" = "$copy" ] || fail "the box copied ${#got} characters, not the whole message"
echo "ok Ctrl+C copied the whole message"
xdotool key --delay 30 Return
sleep 0.3

xdotool key --delay 30 alt+c
wait_for_exit Alt+C
echo "ok closed, exit code 0; screenshots in $shots"
