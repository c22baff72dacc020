# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Run by CPack after it installed the program into its staging tree and before it packs the
# tree: adds what Debian requires in /usr/share/doc/valmora, the copyright file and the
# changelog compressed as dpkg expects it (gzip -9, without a time stamp).
set(doc ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/share/doc/valmora)
file(MAKE_DIRECTORY ${doc})
file(COPY_FILE ${CPACK_VALMORA_DEBIAN_DOCS}/copyright ${doc}/copyright)
execute_process(COMMAND gzip -9nc ${CPACK_VALMORA_DEBIAN_CHANGELOG}
                OUTPUT_FILE ${doc}/changelog.gz RESULT_VARIABLE gzip_result)
if(NOT gzip_result EQUAL 0)
  message(FATAL_ERROR "gzip of the Debian changelog failed: ${gzip_result}")
endif()
file(CHMOD ${doc}/copyright ${doc}/changelog.gz
     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
