# Builds the consumer project against the engine, as ctest runs it.
# -DMODE=installed: install the engine from BUILD_DIR into WORK_DIR/prefix, then find_package it,
#                   build the consumer and run it.
# -DMODE=subdirectory: configure the consumer with the engine's source tree added as a subdirectory.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "failed (${result}): ${ARGN}\n${out}")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
set(flags -G Ninja -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS=${CONSUMER_FLAGS}")
if(MODE STREQUAL "installed")
  run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/prefix)
  run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/consumer -B ${WORK_DIR}/build ${flags}
      -DCMAKE_PREFIX_PATH=${WORK_DIR}/prefix)
  run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
  run(${WORK_DIR}/build/consumer)
elseif(MODE STREQUAL "subdirectory")
  run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/consumer -B ${WORK_DIR}/build ${flags}
      -DKITE_SOURCE_DIR=${SOURCE_DIR})
  # Tests, benchmarks and tools stay out of a parent project's build.
  file(READ ${WORK_DIR}/build/CMakeCache.txt cache)
  if(NOT cache MATCHES "KITE_BUILD_TESTS:BOOL=OFF")
    message(FATAL_ERROR "the engine builds its tests inside another project")
  endif()
else()
  message(FATAL_ERROR "MODE must be installed or subdirectory")
endif()
