# Compiles one anthem from ABC notation to MIDI. abc2midi exits with 0 even when it
# reports errors or writes nothing, so its messages and its output are checked here.
# Usage: cmake -DABC2MIDI=... -DINPUT=xx.abc -DOUTPUT=xx.mid -P compile_anthem.cmake
file(REMOVE ${OUTPUT})
execute_process(COMMAND ${ABC2MIDI} ${INPUT} -o ${OUTPUT}
  RESULT_VARIABLE result OUTPUT_VARIABLE messages ERROR_VARIABLE messages)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${INPUT}: abc2midi failed (${result}):\n${messages}")
endif()
if(messages MATCHES "(^|\n)Error")
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "${INPUT}: abc2midi reported errors:\n${messages}")
endif()
if(messages MATCHES "(^|\n)Warning")
  message(WARNING "${INPUT}: abc2midi warnings:\n${messages}")
endif()
if(NOT EXISTS ${OUTPUT})
  message(FATAL_ERROR "${INPUT}: abc2midi wrote no MIDI file:\n${messages}")
endif()
file(READ ${OUTPUT} header LIMIT 4 HEX)
if(NOT header STREQUAL "4d546864")
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "${INPUT}: abc2midi's output is not a MIDI file")
endif()
