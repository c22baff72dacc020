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

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "setup-windows: missing packages: ${missing[*]}" >&2
  echo "setup-windows: run 'sudo bash scripts/setup-windows.sh' once, or install them with apt-get." >&2
  exit 1
fi

echo "setup-windows: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get -o DPkg::Lock::Timeout=1200 update -qq
apt-get -o DPkg::Lock::Timeout=1200 install -y -qq --no-install-recommends "${missing[@]}"
