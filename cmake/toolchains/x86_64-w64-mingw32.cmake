# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Windows x86-64 for the calculation's tests: the MinGW-w64 of the Windows program, with static
# programs run under Wine through wine-run.sh, in a Wine prefix of its own in the build folder.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-posix.cmake)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${CMAKE_BINARY_DIR}/wine)
