# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The program for the browser: Debian's emscripten with the Qt for WebAssembly that
# scripts/build-qt-wasm.sh builds, found through the cache variable VALMORA_QT_WASM_PREFIX. Qt's
# toolchain file chain-loads the one that Qt was built with, whose compiler wrappers give
# Debian's emscripten what it needs to run (NODE_PATH for acorn); Qt's CMake reads the
# emscripten version through the emsdk folder kept beside that Qt.
include(${CMAKE_CURRENT_LIST_DIR}/cached-qt.cmake)
if(VALMORA_QT_WASM_PREFIX)
  set(ENV{EMSDK} ${VALMORA_QT_WASM_PREFIX}/emsdk)
endif()
valmora_use_cached_qt(VALMORA_QT_WASM_PREFIX scripts/build-qt-wasm.sh toolchain-wasm.cmake)
set(ENV{EMSDK} ${VALMORA_QT_WASM_PREFIX}/emsdk)
