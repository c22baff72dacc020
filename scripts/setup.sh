#!/usr/bin/env bash
# Installs the Debian packages that Valmora needs, when any is missing. Safe to run again: with
# everything present it only checks and returns.
#
# Usage: setup.sh run    what building and running the program need
#        setup.sh test   that, and what the tests, fuzzers and benchmarks need
#        setup.sh web    what the program for the browser and its test in Chromium need
set -euo pipefail

size=${1:-test}

# Building and running: the compiler, CMake, Qt, and what the window shows (its font, Qt's
# German texts for the context menus).
run_packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools
  fonts-dejavu-core fonts-dejavu-extra
  qt6-translations-l10n
)

# The tests: GoogleTest and Google Benchmark, Python for the reference model, an X server and
# the tools that type at the real program and read its screen, clang with its sanitizer and
# fuzzer runtimes (Debian's default version: the unversioned packages follow the release), and
# the validators of the install and the package.
test_packages=(
  python3
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool xclip imagemagick x11-utils
  clang libclang-rt-dev
  dpkg-dev file desktop-file-utils appstream lintian
  locales
)

# The browser: Debian's emscripten and node build the program (its Qt is built from Debian's
# source by scripts/build-qt-wasm.sh); headless Chromium, driven through chromium-driver by
# Debian's selenium, tests the page, reading its screenshots with PIL.
web_packages=(
  emscripten nodejs
  chromium chromium-driver python3-selenium python3-pil
)

case $size in
  run) packages=("${run_packages[@]}") ;;
  web) packages=("${run_packages[@]}" "${web_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "usage: $0 run|test|web" >&2
    exit 2
    ;;
esac

bash "$(dirname "$0")/install-packages.sh" "${packages[@]}"

# The end-to-end tests run the program under de_DE.UTF-8.
if [ "$size" = test ]; then
  bash "$(dirname "$0")/setup-locale.sh"
fi
