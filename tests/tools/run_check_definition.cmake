# Runs TOOL on FILES; fails unless it exits with EXPECTED_STATUS and its output matches
# EXPECTED_OUTPUT (a regular expression).
# Optional:
#   INPUT              a file given as the standard input
#   UNEXPECTED_LINE    a regular expression no line of the output may start with
#   SCRATCH            a folder the files below are written in, emptied before and removed after
#   PADDED_FROM, PADDED_SIZES
#                      for each size (comma-separated), SCRATCH/padded_<size>.json: PADDED_FROM
#                      followed by spaces up to that many bytes
#   UNREADABLE         SCRATCH/unreadable.json, which its owner may not read; the test is skipped
#                      ("skipped:" printed) where it can be read all the same (as root)
#   CONTROL_IN_PATH    a copy of this file at a path holding a line feed, checked after FILES
if(SCRATCH)
  file(REMOVE_RECURSE "${SCRATCH}")
  file(MAKE_DIRECTORY "${SCRATCH}")
endif()
string(REPLACE "," ";" padded_sizes "${PADDED_SIZES}")
foreach(size IN LISTS padded_sizes)
  file(READ "${PADDED_FROM}" text)
  string(LENGTH "${text}" length)
  math(EXPR padding "${size} - ${length}")
  string(REPEAT " " ${padding} spaces)
  file(WRITE "${SCRATCH}/padded_${size}.json" "${text}${spaces}")
endforeach()
if(UNREADABLE)
  set(unreadable "${SCRATCH}/unreadable.json")
  file(WRITE "${unreadable}" "{}")
  file(CHMOD "${unreadable}" PERMISSIONS OWNER_WRITE)
  execute_process(COMMAND ${CMAKE_COMMAND} -E cat "${unreadable}" RESULT_VARIABLE cannot OUTPUT_QUIET ERROR_QUIET)
  if(cannot EQUAL 0)
    file(REMOVE_RECURSE "${SCRATCH}")
    message("skipped: the file can be read all the same")
    return()
  endif()
endif()
if(CONTROL_IN_PATH)
  set(forged "${SCRATCH}/forged\nfaux.json : Faux : aucune anomalie.json")
  file(COPY_FILE "${CONTROL_IN_PATH}" "${forged}")
  list(APPEND FILES "${forged}")
endif()

set(input)
if(INPUT)
  set(input INPUT_FILE "${INPUT}")
endif()
execute_process(COMMAND ${EMULATOR} ${TOOL} ${FILES} ${input}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(SCRATCH)
  file(REMOVE_RECURSE "${SCRATCH}")
endif()
message("${output}${errors}")
if(NOT status EQUAL EXPECTED_STATUS)
  message(FATAL_ERROR "check-definition exited with ${status}, expected ${EXPECTED_STATUS}")
endif()
if(NOT "${output}${errors}" MATCHES "${EXPECTED_OUTPUT}")
  message(FATAL_ERROR "the output does not match: ${EXPECTED_OUTPUT}")
endif()
if(UNEXPECTED_LINE AND "\n${output}${errors}" MATCHES "\n${UNEXPECTED_LINE}")
  message(FATAL_ERROR "a line starts with: ${UNEXPECTED_LINE}")
endif()
