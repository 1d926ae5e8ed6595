# Runs kite with a script that opens the audio device, OpenAL Soft writing what it plays to a WAV
# file (its wave-file back end), and passes when the run exits 0, no line says a device was left
# open, and the WAV is complete: its RIFF and data lengths are those of the file.
# MODE run: kite run on a script of its own; MODE app: kite app on a copy of the hall's bundle
# (HALL: the sample hall of the build) whose configuration script opens the device.
# cmake -DKITE=... -DMODE=run|app -DWORK=<folder> [-DHALL=...] -P AudioClosedAtExit.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(wav ${WORK}/out.wav)
file(WRITE ${WORK}/alsoft.conf "[general]\ndrivers = wave\n[wave]\nfile = ${wav}\n")
set(opens_device "cc.AudioEngine.getInstance().setEffectsVolume(0.5);\n")
if(MODE STREQUAL "run")
  file(WRITE ${WORK}/main.js "${opens_device}")
  set(command ${KITE} run ${WORK}/main.js --frames 3)
else()
  file(COPY ${HALL}/bundle DESTINATION ${WORK})
  file(APPEND ${WORK}/bundle/src/GameConfig.js "${opens_device}")
  set(command ${KITE} app --bundle ${WORK}/bundle --packs ${HALL}/packs --data ${WORK}/data --frames 3)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY ALSOFT_CONF=${WORK}/alsoft.conf ALSOFT_DRIVERS=wave
                        ${command}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "exit code ${result}:\n${out}${err}")
endif()
if("${out}${err}" MATCHES "device not closed")
  message(FATAL_ERROR "the audio device was left open:\n${out}${err}")
endif()
if(NOT EXISTS ${wav})
  message(FATAL_ERROR "no ${wav}: the script did not open the audio device:\n${out}${err}")
endif()

# The little-endian 32-bit number at a byte offset of the file.
function(read_u32 offset out)
  file(READ ${wav} hex OFFSET ${offset} LIMIT 4 HEX)
  string(REGEX REPLACE "(..)(..)(..)(..)" "\\4\\3\\2\\1" swapped "${hex}")
  math(EXPR value "0x${swapped}")
  set(${out} ${value} PARENT_SCOPE)
endfunction()

file(SIZE ${wav} size)
read_u32(4 riff)
math(EXPR expected "${size} - 8")
if(NOT riff EQUAL expected)
  message(FATAL_ERROR "the WAV's RIFF length is ${riff}, the file's ${expected}: it was left unfinished")
endif()
file(READ ${wav} head LIMIT 128 HEX)
string(FIND "${head}" "64617461" at) # "data"
math(EXPR odd "${at} % 2")
if(at EQUAL -1 OR odd)
  message(FATAL_ERROR "no data chunk in the WAV's header: ${head}")
endif()
math(EXPR data_at "${at} / 2 + 4")
read_u32(${data_at} data)
math(EXPR expected "${size} - ${data_at} - 4")
if(NOT data EQUAL expected)
  message(FATAL_ERROR "the WAV's data length is ${data}, the file holds ${expected}")
endif()
message(STATUS "the audio device was closed: ${wav} complete (${size} bytes)")
