# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Writes the site folder afresh from the built program: run by the target `site`.
# Takes SITE, WEB_SOURCE, PROGRAM (the program's .js; its .wasm lies beside it), QTLOADER,
# MAINICON, ICONS (packaging/icons) and LICENCES (the folder of the licences and notices).
file(REMOVE_RECURSE ${SITE})
file(MAKE_DIRECTORY ${SITE}/icons)
get_filename_component(program_dir ${PROGRAM} DIRECTORY)
get_filename_component(program_name ${PROGRAM} NAME_WE)
file(COPY ${WEB_SOURCE}/index.html ${WEB_SOURCE}/page.css ${WEB_SOURCE}/page.js
     ${WEB_SOURCE}/manifest.webmanifest ${PROGRAM}
     ${program_dir}/${program_name}.wasm ${QTLOADER} DESTINATION ${SITE})
file(COPY ${LICENCES}/ DESTINATION ${SITE}/licences)
file(COPY_FILE ${MAINICON} ${SITE}/icons/valmora-32.png)
foreach(size IN ITEMS 48 64 128 256)
  file(COPY_FILE ${ICONS}/${size}x${size}/org.valmora.Valmora.png ${SITE}/icons/valmora-${size}.png)
endforeach()

# The service worker stores every file of the site under a name that changes with their
# contents, so that an updated site replaces the stored one.
file(GLOB_RECURSE files RELATIVE ${SITE} ${SITE}/*)
list(SORT files)
set(contents "")
set(quoted "\"./\"")
foreach(file IN LISTS files)
  file(SHA256 ${SITE}/${file} hash)
  string(APPEND contents "${file} ${hash}\n")
  string(APPEND quoted ", \"${file}\"")
endforeach()
string(SHA256 key "${contents}")
string(SUBSTRING ${key} 0 16 VALMORA_SITE_KEY)
set(VALMORA_SITE_FILES ${quoted})
configure_file(${WEB_SOURCE}/sw.js.in ${SITE}/sw.js @ONLY)
