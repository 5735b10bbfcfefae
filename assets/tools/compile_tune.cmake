# Compiles the ABC tune to MIDI. abc2midi exits with 0 even when it has skipped bad notes or
# bars, so its messages are read too: any error or warning fails the build.
#   cmake -DABC2MIDI=... -DINPUT=tune.abc -DOUTPUT=tune.mid -P compile_tune.cmake
file(REMOVE ${OUTPUT})
execute_process(COMMAND ${ABC2MIDI} ${INPUT} -o ${OUTPUT}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(messages "${out}${err}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "abc2midi failed (${status}):\n${messages}")
endif()
if(messages MATCHES "(Error|Warning)")
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "abc2midi complained about ${INPUT}:\n${messages}")
endif()
if(NOT EXISTS ${OUTPUT})
  message(FATAL_ERROR "abc2midi wrote no ${OUTPUT}:\n${messages}")
endif()
