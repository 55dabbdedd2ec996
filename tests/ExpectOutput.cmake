# Runs PROGRAM with ARGUMENTS and fails unless it exits with 0, prints EXPECTED and a line end on
# stdout and nothing on stderr.
#   cmake -DPROGRAM=path "-DARGUMENTS=a;b" "-DEXPECTED=text" -P ExpectOutput.cmake
execute_process(COMMAND ${PROGRAM} ${ARGUMENTS} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code STREQUAL "0")
  message(FATAL_ERROR "${PROGRAM} ${ARGUMENTS} exited with ${code}\nstdout: ${out}\nstderr: ${err}")
endif()
if(NOT out STREQUAL "${EXPECTED}\n" OR NOT err STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} ${ARGUMENTS}\nprinted:  [${out}]\nexpected: [${EXPECTED}\n]\nstderr: [${err}]")
endif()
