#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs the built program with DESTDIR into a scratch root and packs the Debian package into
# a scratch folder, then checks both with the desktop's own tools: the exact file layout,
# desktop-file-validate, appstreamcli (each file, and the tree as a whole: the desktop entry, its
# icons and the metainfo belong together), the icons' sizes and pictures, the package's control
# data and contents (dpkg-deb), and lintian with nothing to report.
#
# Usage: check_package.sh <cmake> <cpack> <build folder> <scratch folder>
# Exits 77 (skipped) when one of the desktop's or dpkg's tools is missing; fails without lintian.
# Without ImageMagick the icons' pictures alone are not compared, and the line says "skipped".
set -euo pipefail

cmake=$1
cpack=$2
build_dir=$3
scratch=$4

here=$(dirname "$(realpath "$0")")

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

for tool in desktop-file-validate appstreamcli dpkg-deb dpkg-shlibdeps file; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/setup.sh installs it)"
    exit 77
  fi
done
# This check promises Debian's verdict on the package: without lintian it cannot give it.
command -v lintian >/dev/null || fail "lintian is not installed (scripts/setup.sh installs it)"

rm -rf "$scratch"
mkdir -p "$scratch"
root=$scratch/root
app=org.valmora.Valmora
icon_sizes=(32 48 64 128 256)

# The layout of an install to /usr, file by file.
expected=(
  usr/bin/valmora
  "usr/share/applications/$app.desktop"
  "usr/share/metainfo/$app.metainfo.xml"
  usr/share/man/man1/valmora.1.gz
)
for size in "${icon_sizes[@]}"; do
  expected+=("usr/share/icons/hicolor/${size}x${size}/apps/$app.png")
done

DESTDIR=$root "$cmake" --install "$build_dir" --prefix /usr >"$scratch/install.log" ||
  fail "install: $(cat "$scratch/install.log")"
got=$(cd "$root" && find . -type f -printf '%P\n' | sort)
want=$(printf '%s\n' "${expected[@]}" | sort)
[ "$got" = "$want" ] || fail "installed files differ:"$'\n'"$(diff <(echo "$want") <(echo "$got"))"
[ -x "$root/usr/bin/valmora" ] || fail "the program is not executable"
echo "ok install layout"

# The prefix is the caller's: nothing of the install may name /usr itself.
DESTDIR=$scratch/opt-root "$cmake" --install "$build_dir" --prefix /opt/valmora >/dev/null
[ -x "$scratch/opt-root/opt/valmora/bin/valmora" ] || fail "the prefix /opt/valmora is not used"
[ -f "$scratch/opt-root/opt/valmora/share/applications/$app.desktop" ] ||
  fail "the desktop entry is not under the prefix"
echo "ok prefix"

desktop=$root/usr/share/applications/$app.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate"
grep -qx 'Name=Valmora' "$desktop" || fail "desktop entry: Name"
grep -qx "Icon=$app" "$desktop" || fail "desktop entry: Icon"
grep -qx 'Exec=valmora' "$desktop" || fail "desktop entry: Exec"
# The X11 class of the window (WM_CLASS "valmora", "valmora"), so docks match it to the entry.
grep -qx 'StartupWMClass=valmora' "$desktop" || fail "desktop entry: StartupWMClass"
echo "ok desktop entry"

appstreamcli validate --no-net "$root/usr/share/metainfo/$app.metainfo.xml" ||
  fail "appstreamcli validate"
appstreamcli validate-tree --no-net "$root" || fail "appstreamcli validate-tree"
echo "ok metainfo"

for size in "${icon_sizes[@]}"; do
  icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/$app.png
  file "$icon" | grep -q "PNG image data, $size x $size," || fail "icon $size: $(file "$icon")"
done
echo "ok icon sizes"
# The larger icons are the same picture as MAINICON: sampled back to 32 x 32, pixel for pixel.
if [ -x /usr/bin/convert ] && [ -x /usr/bin/compare ]; then
  hicolor=$root/usr/share/icons/hicolor
  for size in "${icon_sizes[@]:1}"; do
    /usr/bin/convert "$hicolor/${size}x${size}/apps/$app.png" -sample 32x32 "$scratch/sampled.png"
    differ=$(/usr/bin/compare -metric AE "$scratch/sampled.png" "$hicolor/32x32/apps/$app.png" \
      null: 2>&1 || true)
    [ "$differ" = 0 ] || fail "icon $size is not MAINICON's picture: $differ pixels differ"
  done
  echo "ok icon pictures"
else
  echo "skipped icon pictures: ImageMagick (/usr/bin/convert, /usr/bin/compare) is not installed"
fi

"$cpack" --config "$build_dir/CPackConfig.cmake" -B "$scratch/package" >"$scratch/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$scratch/cpack.log")"
debs=("$scratch"/package/valmora_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single valmora_*.deb: ${debs[*]}"
deb=${debs[0]}

info=$(dpkg-deb --info "$deb")
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = valmora ] || fail "Package: $(field Package)"
[ "$(field Section)" = electronics ] || fail "Section: $(field Section)"
# Labelled with the architecture the program is built for, also when cross-built.
case $(file -b "$root/usr/bin/valmora") in
  *x86-64*) arch=amd64 ;;
  *aarch64*) arch=arm64 ;;
  *) fail "a program for an unknown machine: $(file -b "$root/usr/bin/valmora")" ;;
esac
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture), not $arch"
grep -q '^ Maintainer: .* <.*@.*>$' <<<"$info" || fail "Maintainer: $(field Maintainer)"
# The dependencies come from dpkg-shlibdeps: the Qt libraries the program links, with versions.
depends=$(field Depends)
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
  grep -q "\b$lib (>= " <<<"$depends" || fail "Depends lacks $lib: $depends"
done
# The font the window's layout is measured in, and Qt's German texts for its context menus.
grep -q '\bfonts-dejavu-extra\b' <<<"$depends" || fail "Depends lacks fonts-dejavu-extra: $depends"
[ "$(field Recommends)" = qt6-translations-l10n ] || fail "Recommends: $(field Recommends)"
grep -q 'Kathodenbasisschaltung' <<<"$info" || fail "no German description"
grep -q 'common-cathode' <<<"$info" || fail "no English description"
echo "ok control: $(field Package) $(field Version), Depends: $depends"

# Every installed file is in the package, with Debian's documents, owned by root, and only the
# program executable.
contents=$(dpkg-deb --contents "$deb")
for path in "${expected[@]}" usr/share/doc/valmora/copyright usr/share/doc/valmora/changelog.gz; do
  grep -q " \./$path\$" <<<"$contents" || fail "package lacks $path"
done
files=$(grep -c '^-' <<<"$contents")
[ "$files" -eq $((${#expected[@]} + 2)) ] || fail "package holds $files files:"$'\n'"$contents"
grep -v ' root/root ' <<<"$contents" && fail "files not owned by root"
[ "$(grep '^-rwxr-xr-x' <<<"$contents" | grep -c .)" -eq 1 ] || fail "executables:"$'\n'"$contents"
grep '^-' <<<"$contents" | grep -v -e '^-rw-r--r--' -e '^-rwxr-xr-x' && fail "odd permissions"
echo "ok contents"

# The copyright file is the machine-readable one of the source tree.
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/valmora/copyright >"$scratch/copyright"
cmp -s "$scratch/copyright" "$here/../../packaging/debian/copyright" ||
  fail "the package's copyright file is not packaging/debian/copyright"
grep -qx 'License: GPL-3+' "$scratch/copyright" || fail "copyright: no GPL-3+"
echo "ok copyright"

lintian --allow-root "$deb" >"$scratch/lintian.log" 2>&1 || true
[ ! -s "$scratch/lintian.log" ] || fail "lintian reports:"$'\n'"$(cat "$scratch/lintian.log")"
echo "ok lintian"
echo "ok package $deb"
