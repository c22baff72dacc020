# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# WebAssembly (wasm32) through Debian's emscripten; the programs run under node, reading and
# writing the build machine's files by their names.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# emscripten's optimised links run Debian's acorn from /usr/share/nodejs, where a node from
# elsewhere on the PATH does not look.
set(CMAKE_C_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)

# C++ exceptions are off unless every object and the link ask for them; WebAssembly's own
# exceptions are faster than the JavaScript-based ones. Link-time optimisation inlines the
# calculation's steps across its files (a parse takes 40 % less time under node). The file
# system is the host's (NODERAWFS), so that a program reads files by name and its standard
# input stays bytes. The runtime ends with main, flushing the output; the stack is that of a
# desktop thread.
set(CMAKE_C_FLAGS_INIT "-fwasm-exceptions -flto")
set(CMAKE_CXX_FLAGS_INIT "-fwasm-exceptions -flto")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fwasm-exceptions -flto -sNODERAWFS=1 -sEXIT_RUNTIME=1 \
-sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=8MB")

# Node 18 and later fetch the .wasm with their own fetch(), which takes no file name.
set(CMAKE_CROSSCOMPILING_EMULATOR node --no-experimental-fetch CACHE STRING
    "Runs a program of the target" FORCE)
