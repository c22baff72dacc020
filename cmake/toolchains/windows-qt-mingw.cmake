# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The Windows program: MinGW-w64 (mingw-w64-posix.cmake) with the static Qt that
# scripts/build-qt-mingw.sh builds, found through the cache variable VALMORA_QT_MINGW_PREFIX.
include(${CMAKE_CURRENT_LIST_DIR}/cached-qt.cmake)
valmora_use_cached_qt(VALMORA_QT_MINGW_PREFIX scripts/build-qt-mingw.sh)
