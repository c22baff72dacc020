# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# 64-bit POWER, little-endian (IBM double-double long double): static programs run under qemu-ppc64le-static.
set(valmora_triplet powerpc64le-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(valmora_qemu qemu-ppc64le-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-static.cmake)
