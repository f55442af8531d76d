# Runs PROGRAM (through EMULATOR, a cross build's, if given) and fails unless
# it exits 0 having written exactly EXPECTED to stdout and nothing to stderr.
#   cmake -DPROGRAM=path -DEXPECTED=text [-DEMULATOR=command] -P expect_output.cmake
execute_process(COMMAND ${EMULATOR} "${PROGRAM}"
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
if(NOT status STREQUAL "0" OR NOT out STREQUAL EXPECTED OR NOT err STREQUAL "")
    message(FATAL_ERROR "${PROGRAM}: exit status '${status}', stdout '${out}', "
        "stderr '${err}'; expected status 0 and stdout '${EXPECTED}'")
endif()
