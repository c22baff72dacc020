#!/usr/bin/env bash
# Installs the Debian packages that the Windows build and its test under Wine need, when any
# is missing. With "build" only those the cross build of Qt and of the program need.
# Safe to run again: with everything present it only checks and returns.
set -euo pipefail

build_packages=(
  cmake ninja-build make perl python3 dpkg-dev
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  qt6-base-dev-tools qt6-base-dev
  fonts-dejavu-extra qt6-translations-l10n
  nsis zip
)
test_packages=(
  wine wine64 xvfb xauth xdotool xclip x11-utils imagemagick locales
)

packages=("${build_packages[@]}")
[ "${1:-all}" = build ] || packages+=("${test_packages[@]}")

bash "$(dirname "$0")/install-packages.sh" "${packages[@]}"
