#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the Qt 6 that the Windows program links: qtbase from Debian's own qt6-base source
# package (the version of the host's moc, uic and rcc, which the cross build uses), with its
# Debian patches, cross-compiled by MinGW-w64 as static libraries holding only what the program
# needs. The result is installed into a cache folder keyed by the source version, the compiler
# version, the toolchain file, the configure options and the patches, and reused while that
# key holds.
#
# Prints the cache folder on standard output (everything else goes to standard error); the
# program configures with <folder>/lib/cmake/Qt6/qt.toolchain.cmake. Qt's toolchain file loads
# the MinGW toolchain file by absolute path and the static installation is not relocatable, so
# both live in the cache folder and are never moved.
#
# Usage: build-qt-mingw.sh [--find]   (--find: print the folder if that Qt is built, else fail)
# Environment: VALMORA_CACHE (default /var/cache/valmora), CMAKE_BUILD_PARALLEL_LEVEL (default:
# one job per processor); VALMORA_SETUP_CHECKED=1 when the caller has run scripts/setup.sh
# windows already.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
qt_cache_name=mingw
source "$here/scripts/qt-cache.sh"
source "$here/scripts/qt-features.sh"

[ "${1:-}" = --find ] || [ -n "${VALMORA_SETUP_CHECKED:-}" ] ||
  bash "$here/scripts/setup.sh" windows >&2

qt_target=x86_64-w64-mingw32
qt_compiler=$(x86_64-w64-mingw32-g++-posix --version 2>/dev/null | head -n1) || true
qt_toolchain=$here/cmake/toolchains/mingw-w64-posix.cmake
qt_toolchain_name=toolchain-mingw64.cmake

# Only Core, Gui, Widgets, the Windows platform plugin and the Windows styles, without the parts
# the program never uses (scripts/qt-features.sh). Debian's +dfsg source lacks the wintab
# headers (hence no tablet events); the Windows platform plugin needs Direct2D's font database,
# so only the Direct2D 1.1 paint engine is left out.
qt_options=(
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=OFF
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  "${qt_unused_features[@]}"
  -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_vulkan=OFF
  -DFEATURE_freetype=OFF -DFEATURE_fontconfig=OFF -DFEATURE_pkg_config=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF
  -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_tabletevent=OFF -DFEATURE_direct2d1_1=OFF
)

qt_cache_main "$@"
