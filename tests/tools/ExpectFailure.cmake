# Runs COMMAND (a ;-list) and passes when it exits non-zero and its output matches MESSAGE.
# cmake -DCOMMAND=... -DMESSAGE=... -P ExpectFailure.cmake
execute_process(COMMAND ${COMMAND} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(result EQUAL 0)
  message(FATAL_ERROR "expected a failure, got exit code 0:\n${out}")
endif()
if(NOT out MATCHES "${MESSAGE}")
  message(FATAL_ERROR "exit code ${result}, but the output lacks '${MESSAGE}':\n${out}")
endif()
message(STATUS "failed as expected (exit code ${result})")
