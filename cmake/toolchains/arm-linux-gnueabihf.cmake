# 32-bit ARM, hard float (long double is double): static programs run under qemu-arm-static.
set(valmora_triplet arm-linux-gnueabihf)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(valmora_qemu qemu-arm-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-static.cmake)
