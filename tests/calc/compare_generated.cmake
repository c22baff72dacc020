# Runs a generator that writes its file to standard output, into the build folder, and fails
# unless the output equals the committed file, byte for byte.
# Variables: PYTHON, GENERATOR (the script), OUTPUT (in the build folder), COMMITTED.
execute_process(COMMAND "${PYTHON}" "${GENERATOR}" OUTPUT_FILE "${OUTPUT}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${GENERATOR} failed: ${result}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUTPUT}" "${COMMITTED}"
                RESULT_VARIABLE differs)
if(differs)
  message(FATAL_ERROR "${COMMITTED} is not what ${GENERATOR} writes today (${OUTPUT})")
endif()
