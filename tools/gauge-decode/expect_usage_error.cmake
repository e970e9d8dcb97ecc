# Runs PROGRAM with ARGS and passes only on exit status 64 with a message on stderr and nothing
# on stdout.
execute_process(COMMAND ${PROGRAM} ${ARGS} RESULT_VARIABLE status OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
if(NOT status EQUAL 64 OR err STREQUAL "" OR NOT out STREQUAL "")
    message(FATAL_ERROR "status ${status}, stdout '${out}', stderr '${err}'")
endif()
