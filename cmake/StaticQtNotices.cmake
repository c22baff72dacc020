# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# What a program that links Qt statically owes, for the Windows packages and the web site alike:
# THIRD-PARTY-NOTICES.txt, written by tools/third_party_notices.py from the attribution files
# and configure results that the Qt build script keeps beside the installed Qt, and the texts
# of the LGPL (Qt's own where its source has one, else Debian's) and of the DejaVu fonts
# inside the program.
#
# valmora_static_qt_notices(<program> <notices> <qt build script>)
#   <program>            the program's file name as the notices name it (valmora.exe)
#   <notices>            the file to write; a custom command in the calling folder writes it
#   <qt build script>    the script whose Qt this is, named when an attribution file is missing
# Sets in the caller VALMORA_QT_LGPL, the file of the LGPL's text, and VALMORA_BUILD_SYSTEM, the
# build machine's system and release ("Debian 12"), whose qt6-base source package the Qt build
# scripts unpack; the cache holds VALMORA_FONT_LICENSE, the fonts' licence.
function(valmora_static_qt_notices program notices qt_script)
  find_program(VALMORA_PYTHON3 python3 REQUIRED)
  set(VALMORA_FONT_LICENSE /usr/share/doc/fonts-dejavu-extra/copyright
      CACHE FILEPATH "Licence of the DejaVu fonts that the program carries")
  set(VALMORA_QT_TRANSLATIONS_COPYRIGHT /usr/share/doc/qt6-translations-l10n/copyright
      CACHE FILEPATH "Debian's copyright file of Qt's German texts that the program carries")
  set(qt_prefix ${QT6_INSTALL_PREFIX})
  if(NOT qt_prefix)
    get_filename_component(qt_prefix ${Qt6_DIR}/../../.. ABSOLUTE)
  endif()
  set(VALMORA_QT_ATTRIBUTION ${qt_prefix}/attribution CACHE PATH
      "The attribution files and configure results kept with the Qt the program links")
  foreach(kept IN ITEMS CMakeCache.txt config.summary debian-copyright source)
    if(NOT EXISTS ${VALMORA_QT_ATTRIBUTION}/${kept})
      message(FATAL_ERROR "${VALMORA_QT_ATTRIBUTION}/${kept} is missing: the notices are written "
                          "from the attribution files that ${qt_script} keeps")
    endif()
  endforeach()

  set(qt_lgpl ${VALMORA_QT_ATTRIBUTION}/source/LICENSES/LGPL-3.0-only.txt)
  if(NOT EXISTS ${qt_lgpl})
    set(qt_lgpl /usr/share/common-licenses/LGPL-3)
  endif()
  set(VALMORA_QT_LGPL ${qt_lgpl} PARENT_SCOPE)

  # As the build machine's /etc/os-release names it, "Debian GNU/Linux" shortened to "Debian".
  set(system Debian)
  if(EXISTS /etc/os-release)
    file(STRINGS /etc/os-release os_fields REGEX "^(NAME|VERSION_ID)=")
    set(os_NAME "")
    set(os_VERSION_ID "")
    foreach(field IN LISTS os_fields)
      if(field MATCHES "^([A-Z_]+)=\"?([^\"]*)\"?$")
        set(os_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
      endif()
    endforeach()
    string(REGEX REPLACE " GNU/Linux$" "" os_NAME "${os_NAME}")
    if(os_NAME)
      string(STRIP "${os_NAME} ${os_VERSION_ID}" system)
    endif()
  endif()
  set(VALMORA_BUILD_SYSTEM ${system} PARENT_SCOPE)

  add_custom_command(
    OUTPUT ${notices}
    COMMAND ${VALMORA_PYTHON3} ${PROJECT_SOURCE_DIR}/tools/third_party_notices.py
            --attribution ${VALMORA_QT_ATTRIBUTION} --program ${program} --output ${notices}
            "--also=DejaVu Sans Condensed, the fonts inside ${program}=${VALMORA_FONT_LICENSE}"
            "--also=Qt's German texts (qtbase_de.qm) inside ${program}=${VALMORA_QT_TRANSLATIONS_COPYRIGHT}"
    DEPENDS ${PROJECT_SOURCE_DIR}/tools/third_party_notices.py
            ${VALMORA_QT_ATTRIBUTION}/CMakeCache.txt ${VALMORA_QT_ATTRIBUTION}/config.summary
            ${VALMORA_FONT_LICENSE} ${VALMORA_QT_TRANSLATIONS_COPYRIGHT}
    COMMENT "Writing THIRD-PARTY-NOTICES.txt from ${VALMORA_QT_ATTRIBUTION}"
    VERBATIM)
endfunction()
