# Runs the fuzzer from a fixed seed over the committed corpus, for a fixed
# number of runs, and fails on any finding. New inputs go to a scratch folder,
# emptied first so that every run is the same, never to the committed corpus.
#   cmake -DFUZZER=prog -DCORPUS=dir -DWORK=dir -DRUNS=n -P run.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/corpus" "${WORK}/findings")
execute_process(
    COMMAND "${FUZZER}" -seed=1 -runs=${RUNS} -max_len=256 -print_final_stats=1
        "-artifact_prefix=${WORK}/findings/" "${WORK}/corpus" "${CORPUS}"
    RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
    message(FATAL_ERROR "fuzzer exited with '${status}'; the input that failed is in "
        "${WORK}/findings/")
endif()
