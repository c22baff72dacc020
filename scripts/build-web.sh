#!/usr/bin/env bash
# Builds the program for the browser and writes its web site into FOLDER/site (default
# build-web): the page, valmora.js and valmora.wasm, Qt's loader, the icons, the web app manifest
# and the service worker. Links the Qt for WebAssembly that scripts/build-qt-wasm.sh builds the
# first time (about 15 minutes) and reuses afterwards.
#
# Usage: build-web.sh [FOLDER]      Environment: JOBS (default 2)
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
folder=${1:-build-web}
qt=$(bash "$here/scripts/build-qt-wasm.sh" | tail -n1)

# Qt's CMake reads the emscripten version through the emsdk folder kept beside that Qt.
export EMSDK=$qt/emsdk
cd "$here"
bash scripts/configure.sh "$folder" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DQT_CHAINLOAD_TOOLCHAIN_FILE="$qt/toolchain-wasm.cmake"
cmake --build "$folder" -j "${JOBS:-2}" --target site
echo "web: $(cd "$folder/site" && pwd)"
