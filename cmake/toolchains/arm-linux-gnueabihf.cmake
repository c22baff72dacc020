# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# 32-bit ARM, hard float (long double is double): static programs run under qemu-arm-static.
set(valmora_triplet arm-linux-gnueabihf)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(valmora_qemu qemu-arm-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-static.cmake)
