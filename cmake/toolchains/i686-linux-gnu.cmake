# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# 32-bit x86 (x87 long double): static programs run under qemu-i386-static.
set(valmora_triplet i686-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(valmora_qemu qemu-i386-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-static.cmake)
