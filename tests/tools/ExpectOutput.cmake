# Runs COMMAND (a ;-list) and passes when it exits 0 and prints exactly EXPECTED (one line).
# cmake -DCOMMAND=... -DEXPECTED=... -P ExpectOutput.cmake
execute_process(COMMAND ${COMMAND} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "exit code ${result}:\n${out}${err}")
endif()
if(NOT out STREQUAL "${EXPECTED}\n")
  message(FATAL_ERROR "expected '${EXPECTED}', got '${out}'${err}")
endif()
