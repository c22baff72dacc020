# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# IBM Z, big-endian (128-bit IEEE long double): static programs run under qemu-s390x-static.
set(valmora_triplet s390x-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(valmora_qemu qemu-s390x-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-static.cmake)
