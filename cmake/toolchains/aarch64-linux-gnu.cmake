# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# 64-bit ARM (128-bit IEEE long double): static programs run under qemu-aarch64-static.
set(valmora_triplet aarch64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(valmora_qemu qemu-aarch64-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-static.cmake)
