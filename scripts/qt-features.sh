# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The Qt features that neither the Windows program nor the one for the browser uses, left out of
# both Qt builds (sourced by build-qt-<name>.sh): fewer files to compile, and in the browser less
# to download. Kept: the line edits, buttons, labels, group boxes, scroll area and scroller,
# message box and dialog that the windows are made of, the context menu of a line edit with its
# undo, the clipboard, drag and drop, tool tips, accessibility, the Windows and Fusion styles,
# and PNG.
qt_unused_features=(
  # Modules.
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF
  -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_testlib=OFF
  # Core: processes, shared memory, and the zstd and ICU libraries.
  -DFEATURE_process=OFF -DFEATURE_sharedmemory=OFF -DFEATURE_systemsemaphore=OFF
  -DFEATURE_zstd=OFF -DFEATURE_icu=OFF
  # Gui: PDF, the ODF and Markdown text formats, the undo framework, opening URLs, session
  # management, tray icons, animated and other image formats.
  -DFEATURE_pdf=OFF -DFEATURE_textodfwriter=OFF
  -DFEATURE_textmarkdownreader=OFF -DFEATURE_textmarkdownwriter=OFF
  -DFEATURE_undocommand=OFF -DFEATURE_desktopservices=OFF -DFEATURE_sessionmanager=OFF
  -DFEATURE_systemtrayicon=OFF -DFEATURE_movie=OFF -DFEATURE_gif=OFF -DFEATURE_jpeg=OFF
  # Widgets: graphics view, the standard dialogs but the message box and the input dialog, and
  # the widgets that no window here shows. The input dialog stays: the Windows styles' plugin
  # is compiled with every Widgets header, and Qt 6.4.2's module header includes
  # qinputdialog.h even where its feature is off, which that header refuses.
  -DFEATURE_graphicsview=OFF -DFEATURE_filedialog=OFF -DFEATURE_colordialog=OFF
  -DFEATURE_fontdialog=OFF -DFEATURE_progressdialog=OFF
  -DFEATURE_errormessage=OFF -DFEATURE_wizard=OFF -DFEATURE_mdiarea=OFF
  -DFEATURE_calendarwidget=OFF -DFEATURE_dockwidget=OFF -DFEATURE_toolbox=OFF
  -DFEATURE_splashscreen=OFF -DFEATURE_lcdnumber=OFF -DFEATURE_dial=OFF -DFEATURE_undoview=OFF
  -DFEATURE_columnview=OFF -DFEATURE_keysequenceedit=OFF -DFEATURE_commandlinkbutton=OFF
  -DFEATURE_datawidgetmapper=OFF -DFEATURE_fontcombobox=OFF -DFEATURE_syntaxhighlighter=OFF
)
