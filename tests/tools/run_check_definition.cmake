# Runs TOOL on FILES; fails unless it exits with EXPECTED_STATUS and its output matches
# EXPECTED_OUTPUT (a regular expression).
execute_process(COMMAND ${EMULATOR} ${TOOL} ${FILES}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
message("${output}${errors}")
if(NOT status EQUAL EXPECTED_STATUS)
  message(FATAL_ERROR "check-definition exited with ${status}, expected ${EXPECTED_STATUS}")
endif()
if(NOT "${output}${errors}" MATCHES "${EXPECTED_OUTPUT}")
  message(FATAL_ERROR "the output does not match: ${EXPECTED_OUTPUT}")
endif()
