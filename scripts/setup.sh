#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The Debian packages of every build, in named sets, and the one place that installs them.
# Safe to run again: with everything present it only checks and returns. Without root, it shows
# what is missing and installs it through sudo (one password prompt); where sudo is missing or
# refused, it ends naming the packages and the `sudo make setup-<set>` that installs them.
#
# Usage: setup.sh SET...    (the sets below; a set brings the sets it builds on)
set -euo pipefail
here=$(dirname "$0")

declare -A packages includes
# Building and running: the compiler, CMake, Qt, and what the window shows (its font, Qt's
# German texts for the context menus).
packages[run]="cmake g++ make pkg-config qt6-base-dev qt6-base-dev-tools
  fonts-dejavu-core fonts-dejavu-extra qt6-translations-l10n"
# The tests: GoogleTest and Google Benchmark, Python for the reference model, an X server and
# the tools that type at the real program and read its screen, clang with its sanitizer and
# fuzzer runtimes (Debian's default version: the unversioned packages follow the release), the
# validators of the install, the package, every file's licence (reuse) and its format
# (clang-format), and the German locale of the end-to-end tests.
packages[test]="python3 libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool xclip imagemagick x11-utils clang libclang-rt-dev
  dpkg-dev file desktop-file-utils appstream lintian reuse clang-format locales"
includes[test]="run"
# The Debian package: dpkg-shlibdeps and dpkg-architecture, and `file`, which CPack asks which
# files are programs.
packages[package]="dpkg-dev file"
includes[package]="run"
# make test-cross: a cross compiler for each processor and MinGW-w64, qemu-user-static, Wine,
# emscripten with node for WebAssembly, and Debian's GoogleTest source, compiled for each target.
packages[cross]="cmake make python3 googletest qemu-user-static wine wine64
  g++-i686-linux-gnu g++-aarch64-linux-gnu g++-arm-linux-gnueabihf g++-s390x-linux-gnu
  g++-powerpc64le-linux-gnu g++-mingw-w64-x86-64-posix emscripten nodejs"
# The whole program for Linux arm64: its libraries through Debian multiarch beside the build
# machine's, run under qemu-user with the tests of the test set.
packages[arm64]="g++-aarch64-linux-gnu qemu-user-static
  qt6-base-dev:arm64 libgtest-dev:arm64 libgmock-dev:arm64"
includes[arm64]="test"
# The Windows program: MinGW-w64, what scripts/build-qt-mingw.sh builds Qt with (the build
# machine's moc, uic and rcc among them), the font and Qt's German texts it carries, the
# zip and installer tools.
packages[windows]="cmake ninja-build make perl python3 dpkg-dev
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 qt6-base-dev-tools qt6-base-dev
  fonts-dejavu-extra qt6-translations-l10n nsis zip"
# make test-windows: the installer and the program under Wine on Xvfb, German and English.
packages[wine]="wine wine64 xvfb xauth xdotool xclip x11-utils imagemagick locales"
includes[wine]="windows"
# make dist: the source release, packed by git and xz.
packages[dist]="git xz-utils"
# make test-deb: a fresh Debian 12 made with debootstrap, the program in it on Xvfb.
packages[deb]="debootstrap xvfb xauth imagemagick"
# The browser: Debian's emscripten and node build the program, and scripts/build-qt-wasm.sh its
# Qt from Debian's source with the build machine's moc, uic and rcc, patch mending it;
# fontTools keeps of the fonts the program carries the characters it can show, and brotli
# writes the site's precompressed files; headless Chromium, driven through chromium-driver by
# Debian's selenium, tests the page, reading its screenshots with PIL, and npm installs the
# accessibility rules (axe-core) that its test runs in the page.
packages[web]="ninja-build perl dpkg-dev patch brotli emscripten nodejs npm python3-fonttools
  chromium chromium-driver python3-selenium python3-pil"
includes[web]="run"

# The sets that end-to-end tests under the German locale need.
locale_sets=" test wine "

if [ $# -eq 0 ]; then
  echo "usage: $0 SET... (sets: ${!packages[*]})" >&2
  exit 2
fi

# Each named set with those it builds on; $origin keeps the set a user asked for, for the
# message that names the make target.
declare -A origin
wanted=()
add_set() {
  local set=$1 from=$2
  [ -n "${packages[$set]+x}" ] || { echo "setup: no package set '$set' (sets: ${!packages[*]})" >&2; exit 2; }
  [ -n "${origin[$set]+x}" ] && return
  origin[$set]=$from
  wanted+=("$set")
  local inner
  for inner in ${includes[$set]:-}; do add_set "$inner" "$from"; done
}
for set in "$@"; do add_set "$set" "$set"; done

needs_locale=no
declare -A seen
missing=()
declare -A missing_from
for set in "${wanted[@]}"; do
  [[ $locale_sets == *" $set "* ]] && needs_locale=yes
  for p in ${packages[$set]}; do
    [ -n "${seen[$p]+x}" ] && continue
    seen[$p]=1
    if ! bash "$here/install-packages.sh" --check "$p"; then
      missing+=("$p")
      missing_from[${origin[$set]}]+=" $p"
    fi
  done
done

locale_missing=no
if [ $needs_locale = yes ] && ! bash "$here/setup-locale.sh" --check; then
  locale_missing=yes
fi

# A user is asked once, through sudo, to let this script install what is missing; where sudo is
# missing or refused, the message names what to install.
if [ "$(id -u)" -ne 0 ] && { [ ${#missing[@]} -gt 0 ] || [ $locale_missing = yes ]; }; then
  [ ${#missing[@]} -eq 0 ] || echo "setup: missing packages: ${missing[*]}" >&2
  [ $locale_missing = no ] || echo "setup: missing the locale de_DE.UTF-8" >&2
  if command -v sudo >/dev/null; then
    echo "setup: installing them as root with sudo" >&2
    sudo bash "$0" "$@" && exit 0
  fi
  for set in "${!missing_from[@]}"; do
    echo "setup: missing packages:${missing_from[$set]}; install them with: sudo make setup-$set" >&2
  done
  [ $locale_missing = no ] || echo "setup: the locale de_DE.UTF-8 is missing; run 'sudo make setup-test' once." >&2
  exit 1
fi

if [ ${#missing[@]} -gt 0 ]; then
  # The arm64 libraries come through multiarch.
  if printf '%s\n' "${missing[@]}" | grep -q ':arm64$' &&
     ! dpkg --print-foreign-architectures | grep -qx arm64; then
    dpkg --add-architecture arm64
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=1200 update -qq
  fi
  bash "$here/install-packages.sh" "${missing[@]}"
fi

# After the packages: the arm64 libraries bring the build machine's to the same point release,
# which reinstalls the locales and keeps only those /etc/locale.gen lists.
if [ $needs_locale = yes ] && [ "$(id -u)" -eq 0 ]; then
  bash "$here/setup-locale.sh"
fi
