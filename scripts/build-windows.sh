#!/usr/bin/env bash
# Cross-builds the Windows program with MinGW-w64 against the cached Qt of
# scripts/build-qt-mingw.sh (built first when missing), with the tests off, and packs it:
# <build folder>/bin/valmora.exe, and with CPack <name>-<version>-win64.zip and
# <name>-<version>-setup.exe, each with the licences, the third-party notices and a README.
#
# Usage: build-windows.sh <build folder>; JOBS (default 2) builds in parallel.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$1
jobs=${JOBS:-2}

qt_prefix=$(bash "$here/scripts/build-qt-mingw.sh")
toolchain=$qt_prefix/lib/cmake/Qt6/qt.toolchain.cmake

# A folder configured against another Qt starts again: CMake keeps the first toolchain.
if [ -f "$build_dir/CMakeCache.txt" ] &&
   ! grep -qxF "CMAKE_TOOLCHAIN_FILE:FILEPATH=$toolchain" "$build_dir/CMakeCache.txt" &&
   ! grep -qxF "CMAKE_TOOLCHAIN_FILE:UNINITIALIZED=$toolchain" "$build_dir/CMakeCache.txt"; then
  rm -rf "$build_dir"
fi
cmake -S "$here" -B "$build_dir" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
cmake --build "$build_dir" --parallel "$jobs" --target windows_packages
