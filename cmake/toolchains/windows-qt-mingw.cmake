# The Windows program: MinGW-w64 (mingw-w64-posix.cmake) with the static Qt that
# scripts/build-qt-mingw.sh builds into its cache folder, through that Qt's own toolchain file.
# The cache variable VALMORA_QT_MINGW_PREFIX names the folder (`make windows` passes what the
# script prints); left empty, the script is asked here, and builds the Qt the first time.
if(NOT VALMORA_QT_MINGW_PREFIX)
  execute_process(COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/../../scripts/build-qt-mingw.sh
                  OUTPUT_VARIABLE qt_prefix OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE qt_result)
  if(NOT qt_result EQUAL 0 OR NOT qt_prefix)
    message(FATAL_ERROR "scripts/build-qt-mingw.sh failed (${qt_result}): no Qt for MinGW")
  endif()
  set(VALMORA_QT_MINGW_PREFIX ${qt_prefix} CACHE PATH
      "The static Qt for MinGW-w64 that scripts/build-qt-mingw.sh printed")
endif()
if(NOT EXISTS ${VALMORA_QT_MINGW_PREFIX}/lib/cmake/Qt6/qt.toolchain.cmake)
  message(FATAL_ERROR "VALMORA_QT_MINGW_PREFIX=${VALMORA_QT_MINGW_PREFIX} holds no Qt toolchain file")
endif()
# What was found of one Qt (Qt6_DIR and the rest) does not fit another: such a folder starts
# afresh.
if(DEFINED CACHE{VALMORA_QT_MINGW_PREFIX_CONFIGURED}
   AND NOT VALMORA_QT_MINGW_PREFIX_CONFIGURED STREQUAL VALMORA_QT_MINGW_PREFIX)
  message(FATAL_ERROR "This folder was configured with the Qt in ${VALMORA_QT_MINGW_PREFIX_CONFIGURED}; "
                      "configure it afresh for ${VALMORA_QT_MINGW_PREFIX} (cmake --preset windows --fresh)")
endif()
set(VALMORA_QT_MINGW_PREFIX_CONFIGURED ${VALMORA_QT_MINGW_PREFIX} CACHE INTERNAL "")
# The checks that CMake compiles in projects of their own load this file too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VALMORA_QT_MINGW_PREFIX)
include(${VALMORA_QT_MINGW_PREFIX}/lib/cmake/Qt6/qt.toolchain.cmake)
