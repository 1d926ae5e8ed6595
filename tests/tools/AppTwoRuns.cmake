# Runs the app twice on one fresh data root: the first run installs the hall from the embedded
# version service and draws it, the second fetches no pack and shows the hall again.
# The README's picture of the hall (PICTURE) must be what the first run draws.
# cmake -DKITE=... -DPNG_CHECK=... -DDATA=... -DSHOT=... -DPICTURE=... -P AppTwoRuns.cmake
file(REMOVE_RECURSE ${DATA})
function(run_app label out_var)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=KITE_JS_LOG
                          ${KITE} app --data ${DATA} --frames 300 ${ARGN}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${label}: exit code ${result}:\n${out}${err}")
  endif()
  set(${out_var} "${out}${err}" PARENT_SCOPE)
endfunction()

run_app("first run" first --screenshot ${SHOT})
foreach(text "status: 正在下载资源,请稍候..." "save: ok" "--------allres is LoadEnd-----" "hall: lobby shown")
  string(FIND "${first}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "first run: no \"${text}\" in:\n${first}")
  endif()
endforeach()
# The felt of the lobby, away from its texts.
execute_process(COMMAND ${PNG_CHECK} ${SHOT} 1136 640 568,200=166140 RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "first run: the hall is not drawn in ${SHOT}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SHOT} ${PICTURE} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "first run: ${PICTURE} is not the hall as the client draws it now; "
                      "copy ${SHOT} over it")
endif()

run_app("second run" second)
string(FIND "${second}" "hall: lobby shown" at)
if(at EQUAL -1)
  message(FATAL_ERROR "second run: no hall in:\n${second}")
endif()
string(FIND "${second}" "url1==" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "second run fetched a pack:\n${second}")
endif()
