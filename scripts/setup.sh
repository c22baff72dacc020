#!/usr/bin/env bash
# Installs the Debian packages that Valmora needs, when any is missing. Safe to run again: with
# everything present it only checks and returns.
#
# Usage: setup.sh run    what building and running the program need
#        setup.sh test   that, and what the tests, fuzzers and benchmarks need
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
# fuzzer runtimes (Debian's default version: the unversioned packages follow the release), the
# validators of the install and the package, and reuse for every file's licence.
test_packages=(
  python3
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool xclip imagemagick x11-utils
  clang libclang-rt-dev
  dpkg-dev file desktop-file-utils appstream lintian reuse
  locales
)

case $size in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac

bash "$(dirname "$0")/install-packages.sh" "${packages[@]}"

# The end-to-end tests run the program under de_DE.UTF-8.
if [ "$size" = test ]; then
  bash "$(dirname "$0")/setup-locale.sh"
fi
