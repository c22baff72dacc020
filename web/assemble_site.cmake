# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Writes the site folder afresh from the built program: run by the target `site`, before
# finish_site.py, which writes the page and the service worker with the build's hashes and the
# precompressed copies.
# Takes SITE, WEB_SOURCE, PROGRAM (the program's .js; its .wasm lies beside it), QTLOADER,
# MAINICON, ICONS (packaging/icons) and LICENCES (the folder of the
# licences and notices).
file(REMOVE_RECURSE ${SITE})
file(MAKE_DIRECTORY ${SITE}/icons)
get_filename_component(program_dir ${PROGRAM} DIRECTORY)
get_filename_component(program_name ${PROGRAM} NAME_WE)
file(COPY ${WEB_SOURCE}/page.css ${WEB_SOURCE}/page.js ${WEB_SOURCE}/update.css
     ${WEB_SOURCE}/update.js ${WEB_SOURCE}/manifest.webmanifest ${PROGRAM}
     ${program_dir}/${program_name}.wasm ${QTLOADER} DESTINATION ${SITE})
file(COPY ${LICENCES}/ DESTINATION ${SITE}/licences)
file(COPY_FILE ${MAINICON} ${SITE}/icons/valmora-32.png)
foreach(size IN ITEMS 48 64 128 256)
  file(COPY_FILE ${ICONS}/${size}x${size}/org.valmora.Valmora.png ${SITE}/icons/valmora-${size}.png)
endforeach()

