# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The source release: the committed tree at HEAD (no build folders, no caches, nothing
# uncommitted) as <OUTPUT_DIR>/<NAME>-<VERSION>.tar.xz, every path below <NAME>-<VERSION>/.
# The same commit gives the same bytes: git takes the times from the commit, xz runs on one
# thread.
#
# cmake -DSOURCE_DIR=<tree> -DNAME=valmora -DVERSION=<version> -DOUTPUT_DIR=<folder> -P dist.cmake
foreach(var IN ITEMS SOURCE_DIR NAME VERSION OUTPUT_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "dist.cmake needs -D${var}=...")
  endif()
endforeach()
find_program(GIT git REQUIRED)
find_program(XZ xz REQUIRED)

execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} rev-parse --verify -q HEAD
                OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${SOURCE_DIR} is not a git checkout with a commit")
endif()

set(base ${NAME}-${VERSION})
set(tarball ${OUTPUT_DIR}/${base}.tar.xz)
file(MAKE_DIRECTORY ${OUTPUT_DIR})
execute_process(
  COMMAND ${GIT} -C ${SOURCE_DIR} archive --format=tar --prefix=${base}/ ${commit}
  COMMAND ${XZ} -T1 -c
  OUTPUT_FILE ${tarball}.part
  RESULTS_VARIABLE results)
foreach(result IN LISTS results)
  if(NOT result EQUAL 0)
    file(REMOVE ${tarball}.part)
    message(FATAL_ERROR "git archive | xz failed: ${results}")
  endif()
endforeach()
file(RENAME ${tarball}.part ${tarball})
message(STATUS "${tarball} (commit ${commit})")
