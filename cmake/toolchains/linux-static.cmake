# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Shared part of the toolchain files for Linux on other processors: Debian's cross compiler
# g++-<triplet>, static programs (no libraries of the target needed to run them) and
# qemu-user-static to run them. The including file sets valmora_triplet,
# CMAKE_SYSTEM_PROCESSOR and valmora_qemu.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${valmora_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${valmora_triplet}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${valmora_triplet})
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_CROSSCOMPILING_EMULATOR ${valmora_qemu})

# The target's headers and libraries live under /usr/<triplet>; programs are the host's.
set(CMAKE_FIND_ROOT_PATH /usr/${valmora_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
