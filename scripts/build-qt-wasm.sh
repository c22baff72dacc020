#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the Qt 6 that the program for the browser links: qtbase from Debian's own qt6-base
# source package (the version of the host's moc, uic and rcc, which the build uses), with its
# Debian patches, compiled by Debian's emscripten for WebAssembly as static libraries without
# threads, holding only what a small Widgets window needs: every part left out is download
# that each visitor of the page saves. The result is installed into a cache folder keyed by the
# source version, the emscripten version, the toolchain, the configure options, the patches and the
# fonts Qt embeds, and reused while that key holds; an interrupted build goes on where it stopped.
#
# Prints the cache folder on standard output (everything else goes to standard error). A
# program configures with
#   EMSDK=<folder>/emsdk cmake -DCMAKE_TOOLCHAIN_FILE=<folder>/lib/cmake/Qt6/qt.toolchain.cmake \
#     -DQT_CHAINLOAD_TOOLCHAIN_FILE=<folder>/toolchain-wasm.cmake ...
# (Qt's CMake reads the emscripten version through EMSDK; with EMSDK set it chain-loads plain
# Emscripten.cmake unless told otherwise). The static installation is not relocatable and the
# toolchain names the emsdk folder beside it, so the cache folder is never moved.
#
# Usage: build-qt-wasm.sh [--find]   (--find: print the folder if that Qt is built, else fail)
# Environment: VALMORA_CACHE (default /var/cache/valmora), CMAKE_BUILD_PARALLEL_LEVEL (default:
# one job per processor); VALMORA_SETUP_CHECKED=1 when the caller has run scripts/setup.sh
# web already.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
qt_cache_name=wasm
source "$here/scripts/qt-cache.sh"
source "$here/scripts/qt-features.sh"

[ "${1:-}" = --find ] || [ -n "${VALMORA_SETUP_CHECKED:-}" ] ||
  bash "$here/scripts/setup.sh" web >&2

# Debian's node modules (acorn, which every optimised link runs) are in /usr/share/nodejs; a
# node from elsewhere on the PATH does not look there.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
qt_target=wasm32-emscripten
qt_compiler=$(emcc --version 2>/dev/null | head -n1) || true
qt_toolchain=$here/cmake/toolchains/emscripten-qt.cmake
qt_toolchain_name=toolchain-wasm.cmake

# Files that Qt builds into its libraries and the program never uses, left out of its source
# before the build, as every byte of them is downloaded by each visitor:
# - the three fonts of the WebAssembly platform plugin (Vera, DejaVu Sans, DejaVu Sans Mono).
#   The program carries its own (DejaVu Sans Condensed) and makes it the application font
#   before it shows a window. The plugin registers its fonts in order and stops at the first
#   missing one, so with one gone it registered none of them anyway.
# - the images of the widget styles and of the message box: the standard icons of file
#   dialogs, tool bars, dock widgets and title bars, the macOS style's, Qt's logo; 0.35 MB,
#   which Brotli cannot make smaller, as they are PNG. The program's message box takes its
#   icon from the style's code, and the plugin draws window title bars from its own. The two
#   calls by which QApplication registers these resources go with them.
qt_left_out_lists=(
  src/plugins/platforms/wasm/CMakeLists.txt:wasmfonts_resource_files
  src/widgets/CMakeLists.txt:qstyle_resource_files
  src/widgets/CMakeLists.txt:qstyle1_resource_files
  src/widgets/CMakeLists.txt:qmessagebox_resource_files
)
qt_left_out_lines=(
  'src/widgets/kernel/qapplication.cpp:Q_INIT_RESOURCE(qstyle);'
  'src/widgets/kernel/qapplication.cpp:Q_INIT_RESOURCE(qmessagebox);'
)
qt_key_extra="${qt_left_out_lists[*]} ${qt_left_out_lines[*]}"

# Only Core, Gui, Widgets and the WebAssembly platform plugin (OpenGL stays, as the plugin's
# OpenGL windows draw through WebGL; raster windows go through the canvas's 2D context), without
# the parts the program never uses (scripts/qt-features.sh). Left out beyond those: threads
# (they need cross-origin isolation headers on the server), the ICO format, the style sheet
# style, and the built-in MIME database (its data alone is 0.1 MB; icons are found by their
# file suffix). Bundled zlib, pcre2, libpng, freetype and harfbuzz, as the host's are not for
# WebAssembly. Compiled for size (-Os): every byte of Qt is downloaded and compiled by each
# visitor's browser, and a phone's start gains more from the fifth less code than it loses in
# speed.
qt_options=(
  -DCMAKE_BUILD_TYPE=Release -DFEATURE_optimize_size=ON
  -DBUILD_SHARED_LIBS=OFF
  -DQT_QMAKE_TARGET_MKSPEC=wasm-emscripten
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  "${qt_unused_features[@]}"
  -DFEATURE_thread=OFF
  -DFEATURE_ico=OFF -DFEATURE_style_stylesheet=OFF -DFEATURE_mimetype_database=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF
  -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF
)

# Qt's CMake expects an emsdk: $EMSDK/.emscripten naming the emscripten folder inside it, which
# holds emcc, em++, cmake/ and emranlib.py. Debian installs emscripten flat under
# /usr/share/emscripten without emcc there; a folder of links and two small wrappers stands in.
qt_prepare_prefix() {
  local emsdk=$prefix/emsdk
  mkdir -p "$emsdk/emscripten"
  echo "EMSCRIPTEN_ROOT = 'emscripten'" > "$emsdk/.emscripten"
  ln -sfn /usr/share/emscripten/cmake "$emsdk/emscripten/cmake"
  ln -sfn /usr/share/emscripten/emranlib.py "$emsdk/emscripten/emranlib.py"
  # Debian's emcc runs the python3 first on the PATH, which may be one without Debian's
  # modules, and its optimised links need Debian's node modules.
  local tool
  for tool in emcc em++; do
    cat > "$emsdk/emscripten/$tool" <<WRAPPER
#!/bin/sh
export EMSDK_PYTHON=\${EMSDK_PYTHON:-/usr/bin/python3}
export NODE_PATH=/usr/share/nodejs\${NODE_PATH:+:\$NODE_PATH}
exec /usr/bin/$tool "\$@"
WRAPPER
    chmod +x "$emsdk/emscripten/$tool"
  done
}

# Each list is emptied (set(NAME) alone) and each line removed; a source that lacks one stops
# the build, so that a new Qt cannot bring them back unnoticed.
qt_prepare_source() {
  local entry file name
  for entry in "${qt_left_out_lists[@]}"; do
    file=$src/${entry%%:*} name=${entry#*:}
    grep -q "^ *set($name\$" "$file" || { echo "no list $name in $file" >&2; return 1; }
    sed -i "/^ *set($name\$/,/^ *)\$/c\\set($name)" "$file"
  done
  for entry in "${qt_left_out_lines[@]}"; do
    file=$src/${entry%%:*} name=${entry#*:}
    grep -qxF "    $name" "$file" || { echo "no line $name in $file" >&2; return 1; }
    grep -vxF "    $name" "$file" >"$file.kept" && mv "$file.kept" "$file"
  done
}

# Qt's CMake reads the emscripten version through EMSDK.
qt_prepare_build() {
  export EMSDK=$prefix/emsdk
}

qt_cache_main "$@"
