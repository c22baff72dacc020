#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The Windows installer and program under Wine on a virtual X display, used as a person would.
# First the built program's file: a GUI-subsystem program with the icon MAINICON and the
# project's version, importing only Windows' own libraries. In a fresh Wine prefix the
# installer runs silently (/S); the window's layout is measured with the Windows font engine
# (bin/windows_layout_check.exe); the installed program is started from its Start-menu entry
# under a German locale, where it takes worked example 1 typed with decimal commas and gives
# its results with commas (each field read by Tab, Ctrl+C and the X clipboard); an empty field
# gives its error box, which Ctrl+C copies; Alt+C closes the program with exit code 0. Under an
# English locale the same example gives decimal points. The installed folder and the zip carry
# the licences, the third-party notices and the README; the installer's first page is the
# licence. Last the uninstaller removes all that the installer put there. Screenshots go to the
# build folder.
#
# Usage: e2e_wine.sh <build folder of the windows preset, with the layout check built>
set -euo pipefail

build_dir=$(cd "$1" && pwd)
setup_exe=$(find "$build_dir" -maxdepth 1 -name '*-setup.exe' | head -n 1)
[ -n "$setup_exe" ] || { echo "FAIL: no *-setup.exe in $build_dir" >&2; exit 1; }
# The version is the one in the installer's name, <name>-<version>-setup.exe.
version=${setup_exe%-setup.exe}
version=${version##*-}

for tool in wine wineserver Xvfb xdotool xclip import x86_64-w64-mingw32-objdump \
  x86_64-w64-mingw32-windres; do
  command -v "$tool" >/dev/null || {
    echo "FAIL: $tool is missing (sudo make setup-wine installs it)" >&2
    exit 1
  }
done
locale -a | grep -qix 'de_DE.utf8' || {
  echo "FAIL: the locale de_DE.UTF-8 is not generated (scripts/setup.sh generates it)" >&2
  exit 1
}

work=$(mktemp -d)
xvfb_pid=
valmora_pid=
cleanup() {
  [ -n "$valmora_pid" ] && kill "$valmora_pid" 2>/dev/null || true
  [ -d "$work/prefix" ] && WINEPREFIX=$work/prefix wineserver -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "$0")/../x11_session.sh"

# Waits up to $2 tenths of a second for a visible window whose title is exactly $1 and that
# is none of the windows listed after; prints its id.
wait_window() {
  local title=$1 tenths=$2 id
  shift 2
  for _ in $(seq "$tenths"); do
    id=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null |
         grep -vxF -f <(printf '%s\n' "$@" 0) | head -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# The program as built: a GUI-subsystem program (no console window) carrying the icon MAINICON
# and its version, that needs no library but Windows' own.
exe=$build_dir/bin/valmora.exe
[ -f "$exe" ] || fail "no $exe"
headers=$(x86_64-w64-mingw32-objdump -p "$exe")
grep -q 'Subsystem.*(Windows GUI)' <<<"$headers" || fail "valmora.exe is not a GUI program"
foreign=$(sed -n 's/^\s*DLL Name: //p' <<<"$headers" | grep -viE \
  '^(kernel32|user32|gdi32|shell32|ole32|oleaut32|advapi32|comdlg32|imm32|winmm|ws2_32|uxtheme|dwmapi|version|shlwapi|netapi32|userenv|mpr|d3d9|d3d11|d2d1|dwrite|dxgi|setupapi|authz|shcore|wtsapi32|msvcrt|api-ms-win-[a-z0-9-]+)\.dll$' || true)
[ -z "$foreign" ] || fail "valmora.exe needs libraries Windows lacks: $foreign"
resources=$(x86_64-w64-mingw32-windres -i "$exe" -O rc 2>/dev/null | tr -d '\0')
grep -q '^"MAINICON" 14 ' <<<"$resources" || fail "no icon MAINICON in valmora.exe"
grep -qF "\"ProductVersion\", \"$version" <<<"$resources" ||
  fail "valmora.exe does not carry version $version"
echo "ok valmora.exe: GUI subsystem, icon MAINICON, version $version, only system libraries"

# The X server first: a prefix made while DISPLAY names no running server shows no windows.
start_xvfb "$work"

export WINEPREFIX=$work/prefix WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko prompts, and no menu entries for the host's desktop from the Start menu.
export WINEDLLOVERRIDES='mscoree=d;mshtml=d;winemenubuilder.exe=d'
LANG=de_DE.UTF-8 wine wineboot --init >"$work/wineboot.log" 2>&1 ||
  fail "wineboot: $(cat "$work/wineboot.log")"
wineserver -w

# Silent installation, as an administrator would run it.
LANG=de_DE.UTF-8 wine "$setup_exe" /S >"$work/setup.log" 2>&1 || fail "setup: $(cat "$work/setup.log")"
wineserver -w
program_dir="$WINEPREFIX/drive_c/Program Files/Valmora"
start_menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
[ -f "$program_dir/valmora.exe" ] || fail "not installed: $program_dir/valmora.exe"
[ -f "$program_dir/Uninstall.exe" ] || fail "no uninstaller in $program_dir"
[ -f "$start_menu/Valmora.lnk" ] || fail "no Start-menu entry in $start_menu"
wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Valmora' /v DisplayVersion \
  2>/dev/null | tr -d '\r' | grep -q 'DisplayVersion' || fail "the uninstaller is not registered"
echo "ok installed silently into Program Files, with Start-menu entry and uninstaller"

# What the installed folder and the zip carry beside the program: its licence, Qt's, the fonts',
# the notices of every third-party part of the static Qt, and the README on source and relinking.
carried=(valmora.exe LICENSE.txt LGPL-3.0.txt DejaVu-fonts-license.txt THIRD-PARTY-NOTICES.txt
  README.txt)
# The libraries the notices must name, each when the Qt it links has it built in (its
# configure results are kept beside it).
qt_attribution=$(sed -n 's/^VALMORA_QT_ATTRIBUTION:PATH=//p' "$build_dir/CMakeCache.txt")
qt_feature() { grep -qx "QT_FEATURE_$1:INTERNAL=ON" "$qt_attribution/CMakeCache.txt"; }
expected_parts=(Qt)
qt_feature system_zlib || expected_parts+=(zlib)
qt_feature regularexpression && ! qt_feature system_pcre2 && expected_parts+=(PCRE2)
qt_feature png && ! qt_feature system_png && expected_parts+=(libpng)
qt_feature harfbuzz && ! qt_feature system_harfbuzz && expected_parts+=(HarfBuzz)
check_carried() {
  local dir=$1 what=$2 file part
  for file in "${carried[@]}"; do
    [ -s "$dir/$file" ] || fail "$what lacks $file"
  done
  grep -q 'GNU GENERAL PUBLIC LICENSE' "$dir/LICENSE.txt" || fail "$what: LICENSE.txt is not the GPL"
  grep -q 'GNU LESSER GENERAL PUBLIC LICENSE' "$dir/LGPL-3.0.txt" ||
    fail "$what: LGPL-3.0.txt is not the LGPL"
  grep -q 'DejaVu' "$dir/DejaVu-fonts-license.txt" || fail "$what: no DejaVu licence"
  for part in "${expected_parts[@]}"; do
    grep -Eqi "^[0-9]+\. (.*[^a-z])?$part([^a-z].*)?\$" "$dir/THIRD-PARTY-NOTICES.txt" ||
      fail "$what: THIRD-PARTY-NOTICES.txt has no section on $part"
  done
  grep -qF "valmora-$version.tar.xz" "$dir/README.txt" || fail "$what: README.txt names no source"
  grep -q 'DCMAKE_TOOLCHAIN_FILE=' "$dir/README.txt" || fail "$what: README.txt tells no relinking"
}
check_carried "$program_dir" "the installed folder"
echo "ok installed folder: ${carried[*]}; the notices name ${expected_parts[*]}"
zip_file=$(find "$build_dir" -maxdepth 1 -name "*-$version-win64.zip" | head -n 1)
[ -n "$zip_file" ] || fail "no *-$version-win64.zip in $build_dir"
python3 -m zipfile -e "$zip_file" "$work/zip" || fail "cannot unpack $zip_file"
zip_top=$(basename "$zip_file" .zip)
[ "$(ls "$work/zip")" = "$zip_top" ] || fail "the zip holds more than the folder $zip_top: $(ls "$work/zip")"
check_carried "$work/zip/$zip_top" "the zip"
cmp -s "$work/zip/$zip_top/valmora.exe" "$exe" || fail "the zip's valmora.exe is not the built one"
echo "ok zip: $(basename "$zip_file") holds $zip_top/ with the same files"
# The installer's licence page comes first (a silent installation shows no page at all).
nsi=$(find "$build_dir/_CPack_Packages" -path '*/NSIS/project.nsi' 2>/dev/null | head -n 1)
[ -n "$nsi" ] || fail "no _CPack_Packages/*/NSIS/project.nsi: the installer is not CPack's"
pages=$(grep -o '^!insertmacro MUI_PAGE_[A-Z]*' "$nsi" | head -n 1)
[ "$pages" = '!insertmacro MUI_PAGE_LICENSE' ] || fail "the installer's first page is $pages"
echo "ok the installer's first page is the licence"

# The labels against their fields, with the fonts the program carries.
LANG=de_DE.UTF-8 wine "$build_dir/bin/windows_layout_check.exe" >"$work/layout.log" 2>&1 ||
  fail "layout: $(tr -d '\r' <"$work/layout.log")"
wineserver -w
echo "ok layout: $(tr -d '\r' <"$work/layout.log" | tail -n 1)"

# One run of the installed program, started where the installer put it, under locale $1:
# types worked example 1 with decimal mark $2, reads the seven results, screenshots to $3. With
# $4 = box, it then empties the first field and checks the error box and its copy. Alt+C must
# end the program with exit code 0.
run_example() {
  local lang=$1 mark=$2 screenshot=$3 with_box=${4:-}
  local fail_context=$lang  # every failure message names the locale
  LANG=$lang wine "$program_dir/valmora.exe" >"$work/valmora.log" 2>&1 &
  valmora_pid=$!
  local window
  window=$(wait_window Valmora 300) || fail "no window 'Valmora' appeared"
  # wine returns when the program ends, with its exit code.
  kill -0 "$valmora_pid" 2>/dev/null || fail "wine returned while the program runs"
  xdotool windowfocus --sync "$window"
  sleep 0.5

  calculate_example_one "$mark" 40
  import -window root "$screenshot"

  if [ "$with_box" = box ]; then
    # On round through "Berechnen" and "Schließen" to the first field, which is emptied.
    xdotool key --delay 40 Tab Tab Tab ctrl+a BackSpace Return
    local box
    box=$(wait_window Valmora 100 "$window") || fail "no error box for an empty field"
    sleep 0.5
    import -window root "${screenshot%.png}-error.png"
    xdotool key --delay 40 ctrl+c
    local box_copy
    box_copy=$(box_copy_text "'' ist kein gültiger Integerwert.")
    local got
    got=$(clipboard_until "$box_copy" 100)
    [ "$got" = "$box_copy" ] || fail "error box copy: '$got'"
    echo "ok $lang: empty field gives the box, Ctrl+C copies it"
    xdotool key --delay 40 Return
    wait_until_closed "$box"
    sleep 0.3
  fi

  xdotool key --delay 40 alt+c
  wait_for_exit Alt+C 200
  echo "ok $lang: closed with Alt+C, exit code 0"
  wineserver -w
}

run_example de_DE.UTF-8 , "$build_dir/valmora-wine-de.png" box
run_example en_US.UTF-8 . "$build_dir/valmora-wine-en.png"

# The uninstaller runs a copy of itself from the temporary folder; wineserver -w waits for it.
wine "$program_dir/Uninstall.exe" /S >"$work/uninstall.log" 2>&1 || fail "uninstall failed"
wineserver -w
[ ! -e "$program_dir/valmora.exe" ] || fail "the uninstaller left valmora.exe"
[ ! -e "$start_menu/Valmora.lnk" ] || fail "the uninstaller left the Start-menu entry"
[ ! -e "$program_dir" ] || fail "the uninstaller left $(ls "$program_dir")"
echo "ok uninstalled silently; screenshots in $build_dir"
