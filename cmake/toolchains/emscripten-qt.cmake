# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The toolchain that the WebAssembly Qt is built with and that programs linking it chain-load
# (QT_CHAINLOAD_TOOLCHAIN_FILE): Debian's emscripten through the emsdk-shaped folder beside this
# file, which build-qt-wasm.sh makes in the Qt cache folder. Its compiler wrappers set what
# Debian's emscripten needs to run, so no environment is needed while building.
set(valmora_emroot ${CMAKE_CURRENT_LIST_DIR}/emsdk/emscripten)
set(CMAKE_C_COMPILER ${valmora_emroot}/emcc CACHE FILEPATH "")
set(CMAKE_CXX_COMPILER ${valmora_emroot}/em++ CACHE FILEPATH "")
include(${valmora_emroot}/cmake/Modules/Platform/Emscripten.cmake)

# An optimised link that writes an HTML page runs an HTML minifier Debian does not have.
string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -sMINIFY_HTML=0")
# Node 18 and later fetch the .wasm with their own fetch(), which takes no file name.
set(CMAKE_CROSSCOMPILING_EMULATOR node --no-experimental-fetch CACHE STRING "" FORCE)
