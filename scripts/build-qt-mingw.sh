#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the Qt 6 that the Windows program links: qtbase from Debian's own qt6-base source
# package (the version of the host's moc, uic and rcc, which the cross build uses), with its
# Debian patches, cross-compiled by MinGW-w64 as static libraries holding only what the program
# needs. The result is installed into a cache folder keyed by the source version, the compiler
# version, the toolchain file and the configure options, and reused while that key holds.
#
# Prints the cache folder on standard output (everything else goes to standard error); the
# program configures with <folder>/lib/cmake/Qt6/qt.toolchain.cmake. Qt's toolchain file loads
# the MinGW toolchain file by absolute path and the static installation is not relocatable, so
# both live in the cache folder and are never moved.
#
# Environment: VALMORA_CACHE (default /var/cache/valmora), CMAKE_BUILD_PARALLEL_LEVEL (default:
# one job per processor); VALMORA_SETUP_CHECKED=1 when the caller has run scripts/setup.sh
# windows already.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
qt_cache_name=mingw
source "$here/scripts/qt-cache.sh"

[ -n "${VALMORA_SETUP_CHECKED:-}" ] || bash "$here/scripts/setup.sh" windows >&2

compiler_version=$(x86_64-w64-mingw32-g++-posix --version | head -n1)
toolchain_src=$here/cmake/toolchains/mingw-w64-posix.cmake

# Only Core, Gui, Widgets, the Windows platform plugin and the Windows styles. Debian's +dfsg
# source lacks the wintab headers (hence no tablet events); the Windows platform plugin needs
# Direct2D's font database, so only the Direct2D 1.1 paint engine is left out.
qt_options=(
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=OFF
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF
  -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_vulkan=OFF -DFEATURE_concurrent=OFF
  -DFEATURE_xml=OFF -DFEATURE_testlib=OFF -DFEATURE_zstd=OFF -DFEATURE_freetype=OFF
  -DFEATURE_fontconfig=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_icu=OFF
  -DFEATURE_pkg_config=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF
  -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_tabletevent=OFF -DFEATURE_direct2d1_1=OFF
)

key=$({
  echo "$host_version"
  echo "$compiler_version"
  cat "$toolchain_src"
  printf '%s\n' "${qt_options[@]}"
} | qt_cache_key)
qt_cache_enter "$key"

qt_cache_begin "$prefix/toolchain-mingw64.cmake" x86_64-w64-mingw32
[ "$how" = resumed ] || cp "$toolchain_src" "$prefix/toolchain-mingw64.cmake"

cmake -S "$src" -B "$work/build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$prefix/toolchain-mingw64.cmake" \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DQT_HOST_PATH=/usr \
  -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake" \
  "${qt_options[@]}" >&2
cmake --build "$work/build" --parallel "$jobs" >&2
cmake --install "$work/build" >&2

qt_cache_finish "$compiler_version"
