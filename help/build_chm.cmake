# Compiles the help pages into one CHM file; run with cmake -P.
# In: SRC_DIR (the help sources), WORK_DIR (scratch), OUTPUT (the .chm to make),
#     CHMCMD, ICONV and PERL (the tools).
foreach(var SRC_DIR WORK_DIR OUTPUT CHMCMD ICONV PERL)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "build_chm.cmake: ${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

# The pages are the [FILES] of the project file; they go in as they are (UTF-8).
file(STRINGS "${SRC_DIR}/help.hhp" project_lines ENCODING UTF-8)
set(in_files FALSE)
foreach(line IN LISTS project_lines)
  string(STRIP "${line}" line)
  if(line MATCHES "^\\[")
    set(in_files FALSE)
    if(line STREQUAL "[FILES]")
      set(in_files TRUE)
    endif()
  elseif(in_files AND NOT line STREQUAL "" AND NOT line MATCHES "^;")
    file(COPY "${SRC_DIR}/${line}" DESTINATION "${WORK_DIR}")
    if(line MATCHES "\\.html$")
      list(APPEND pages "${WORK_DIR}/${line}")
    endif()
  endif()
endforeach()

# xchm's HTML view breaks lines only at spaces, so a Chinese paragraph would run
# off the page as one long word. Between two Chinese characters of the body we
# put a space in the smallest font: a place to break that hardly shows. None goes
# before closing or after opening punctuation, so no line starts with "，" or ends
# with "「".
set(spacer [=[
use utf8;
my $before = qr/[\x{4e00}-\x{9fff}，。！？、；：）」』》”]/;
my $after = qr/[\x{4e00}-\x{9fff}「『《（“]/;
s{(<body.*)}{ my $b = $1; $b =~ s/(?<=$before)(?=$after)/<font size="1"> <\/font>/g; $b }se;
]=])
foreach(page IN LISTS pages)
  execute_process(
    COMMAND "${PERL}" -CSD -0777 -pi -e "${spacer}" "${page}"
    RESULT_VARIABLE rc
    ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
    message(FATAL_ERROR "perl could not add line breaks to ${page}: ${err}")
  endif()
endforeach()

# CHM viewers read the project, contents and index in the code page of the
# help file's language (0x804, Chinese PRC), so those three go in as GB2312.
foreach(name help.hhp help.hhc help.hhk)
  file(READ "${SRC_DIR}/${name}" text)
  string(REPLACE "charset=utf-8" "charset=gb2312" text "${text}")
  file(WRITE "${WORK_DIR}/${name}.utf8" "${text}")
  execute_process(
    COMMAND "${ICONV}" -f UTF-8 -t GB2312 "${WORK_DIR}/${name}.utf8"
    OUTPUT_FILE "${WORK_DIR}/${name}"
    RESULT_VARIABLE rc
    ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "iconv could not convert ${name} to GB2312: ${err}")
  endif()
  file(REMOVE "${WORK_DIR}/${name}.utf8")
endforeach()

# chmcmd may leave a partial file behind, or say nothing is wrong when the
# project is missing, so its exit code, its messages and its result are all checked.
execute_process(
  COMMAND "${CHMCMD}" help.hhp
  WORKING_DIRECTORY "${WORK_DIR}"
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
set(log "${out}${err}")
if(NOT rc EQUAL 0 OR log MATCHES "Warning|Error|exception|Can't")
  message(FATAL_ERROR "chmcmd failed (exit code ${rc}):\n${log}")
endif()
if(NOT EXISTS "${WORK_DIR}/help.chm")
  message(FATAL_ERROR "chmcmd made no help.chm:\n${log}")
endif()
file(SIZE "${WORK_DIR}/help.chm" size)
if(size EQUAL 0)
  message(FATAL_ERROR "chmcmd made an empty help.chm:\n${log}")
endif()

get_filename_component(out_dir "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${out_dir}")
file(COPY_FILE "${WORK_DIR}/help.chm" "${OUTPUT}")
