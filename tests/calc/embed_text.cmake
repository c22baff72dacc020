# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Writes the text of INPUT to OUTPUT as one C++ raw string literal, for an #include after an =.
#
# cmake -DINPUT=<text file> -DOUTPUT=<file.inc> -P embed_text.cmake
foreach(var IN ITEMS INPUT OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "embed_text.cmake needs -D${var}=...")
  endif()
endforeach()
file(READ ${INPUT} text)
if(text MATCHES "\\)text\"")
  message(FATAL_ERROR "${INPUT} holds )text\", which would end the raw string early")
endif()
get_filename_component(name ${INPUT} NAME)
file(WRITE ${OUTPUT} "// ${name}, written here by embed_text.cmake.\nR\"text(${text})text\"\n")
