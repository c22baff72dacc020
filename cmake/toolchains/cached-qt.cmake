# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# For the toolchain files of the programs built against a Qt that a script of ours builds into
# a cache folder (scripts/build-qt-*.sh): finds that Qt and loads its own toolchain file,
# <prefix>/lib/cmake/Qt6/qt.toolchain.cmake.
#
#   valmora_use_cached_qt(<cache variable> <script> [<toolchain file in that folder>])
#
# The optional third argument names the toolchain file, in the Qt's folder, that Qt's own
# toolchain file chain-loads (QT_CHAINLOAD_TOOLCHAIN_FILE) instead of the one it would pick.
#
# The cache variable names the folder. Left empty, the script is asked with --find for the Qt of
# its current key: it installs and builds nothing, so an IDE may configure the preset; where that
# Qt is not built yet, configuring stops with the one line that names the command that builds it.
macro(valmora_use_cached_qt variable script)
  if(NOT ${variable})
    execute_process(COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/../../${script} --find
                    OUTPUT_VARIABLE _valmora_qt_prefix OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_VARIABLE _valmora_qt_error ERROR_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE _valmora_qt_result)
    if(NOT _valmora_qt_result EQUAL 0 OR NOT _valmora_qt_prefix)
      message(FATAL_ERROR "${_valmora_qt_error}")
    endif()
    set(${variable} ${_valmora_qt_prefix} CACHE PATH "The Qt that ${script} --find printed")
  endif()
  if(NOT EXISTS ${${variable}}/lib/cmake/Qt6/qt.toolchain.cmake)
    message(FATAL_ERROR "${variable}=${${variable}} holds no Qt toolchain file")
  endif()
  # What was found of one Qt (Qt6_DIR and the rest) does not fit another: such a folder starts
  # afresh.
  if(DEFINED CACHE{${variable}_CONFIGURED} AND NOT ${variable}_CONFIGURED STREQUAL ${variable})
    message(FATAL_ERROR "This folder was configured with the Qt in ${${variable}_CONFIGURED}; "
                        "configure it afresh (--fresh) for ${${variable}}")
  endif()
  set(${variable}_CONFIGURED ${${variable}} CACHE INTERNAL "")
  # The checks that CMake compiles in projects of their own load the toolchain file too.
  list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ${variable})
  if(${ARGC} GREATER 2)
    set(QT_CHAINLOAD_TOOLCHAIN_FILE ${${variable}}/${ARGV2})
  endif()
  include(${${variable}}/lib/cmake/Qt6/qt.toolchain.cmake)
endmacro()
