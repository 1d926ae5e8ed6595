# Runs COMMAND (a ;-list) and passes when it exits 0 and prints exactly EXPECTED (a ;-list of
# lines) on standard output.
# cmake -DCOMMAND=... -DEXPECTED=... -P ExpectOutput.cmake
execute_process(COMMAND ${COMMAND} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "exit code ${result}:\n${out}${err}")
endif()
string(REPLACE ";" "\n" expected "${EXPECTED}")
if(NOT out STREQUAL "${expected}\n")
  message(FATAL_ERROR "expected '${expected}', got '${out}'${err}")
endif()
