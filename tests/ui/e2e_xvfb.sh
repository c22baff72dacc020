#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The real program on a virtual X display, used as a person would: with a German locale it
# types worked example 1 with decimal commas, presses Enter, tabs into each result field
# (which selects its text), copies it with Ctrl+C and reads the clipboard back. Then it makes
# a conversion fail, copies the error box with Ctrl+C, dismisses the box, and closes the
# program with Alt+C, which must end it with exit code 0. On the way it checks that the window
# uses its font and Qt's German texts. Screenshots go to the build folder.
#
# Usage: e2e_xvfb.sh <path of valmora> <build folder> [emulator and its arguments]
# The emulator (such as "qemu-aarch64-static -L /") starts a program built for another processor.
# Exits 77 (skipped) when Xvfb or one of the X tools is missing.
set -euo pipefail

valmora=$1
build_dir=$2
emulator=("${@:3}")

source "$(dirname "$0")/xvfb_session.sh"
require_tools Xvfb xdotool xclip import

# Xvfb picks a free display itself and reports its number.
start_xvfb "$work" 1024x768
LC_ALL=de_DE.UTF-8 QT_QPA_PLATFORM=xcb "${emulator[@]}" "$valmora" >"$work/valmora.log" 2>&1 &
valmora_pid=$!

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Valmora$' | head -n 1) ||
  fail "no window 'Valmora' appeared"
# Without a window manager nothing gives the window the focus but this.
xdotool windowfocus --sync "$window"
sleep 0.3

# The window opens at its size, centred on the 1024 x 768 screen: (106, 166).
geometry=$(xdotool getwindowgeometry "$window")
grep -q 'Position: 106,166' <<<"$geometry" || fail "window placed at: $geometry"
grep -q 'Geometry: 811x436' <<<"$geometry" || fail "window size: $geometry"

# Worked example 1; the focus starts in the first field, and Tab walks the inputs.
calculate_example_one ,
import -window root "$build_dir/valmora-e2e-example1.png"

# The window's texts are drawn in DejaVu Sans Condensed Bold, the font its layout is measured in,
# and Qt's German texts are loaded: both files are mapped into the program (into the
# emulator's process, where there is one).
maps=$(cat "/proc/$valmora_pid/maps")
grep -q '/DejaVuSansCondensed-Bold\.ttf$' <<<"$maps" ||
  fail "the font file DejaVuSansCondensed-Bold.ttf is not in use"
grep -q '/qtbase_de\.qm$' <<<"$maps" || fail "Qt's German texts (qtbase_de.qm) are not loaded"
echo "ok font DejaVu Sans Condensed Bold and Qt's German texts in use"

# Tab on to "Berechnen" and "Schließen" and round to the first field again; a letter
# that is no number there makes the calculation fail with the conversion message.
xdotool key --delay 30 Tab Tab Tab
xdotool type --delay 30 "x"
xdotool key --delay 30 Return
box=$(wait_for_box "$window")
sleep 0.3
import -window root "$build_dir/valmora-e2e-error.png"
xdotool key --delay 30 ctrl+c
box_copy=$(box_copy_text "'x' ist kein gültiger Integerwert.")
copied=$(clipboard_until "$box_copy")
[ "$copied" = "$box_copy" ] || fail "error box copy: '$copied'"
echo "ok error box"
xdotool key --delay 30 Return
wait_until_closed "$box"

# The focus is back in the first field: select its text and copy it.
xdotool key --delay 30 ctrl+a ctrl+c
got=$(clipboard_until "x")
[ "$got" = "x" ] || fail "focus not back in the first field: copied '$got'"

xdotool key --delay 30 alt+c
wait_for_exit Alt+C
echo "ok closed with Alt+C, exit code 0; screenshots in $build_dir"
