# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT

# Runs the fuzzer from a fixed seed over the committed corpus, for a fixed
# number of runs, and fails on any finding. New inputs go to a scratch corpus
# made fresh for every run, so that every run is the same, and never to the
# committed corpus. Findings go to FINDINGS, which no run empties: a second
# run never loses the finding of the first. libFuzzer takes every file in a
# folder as a seed, so the seeds are copied to a folder of their own without
# the ".license" file beside each, which holds its license and copyright.
#   cmake -DFUZZER=prog -DCORPUS=dir -DWORK=dir -DFINDINGS=dir -DRUNS=n -P run.cmake
file(REMOVE_RECURSE "${WORK}/corpus" "${WORK}/seeds")
file(MAKE_DIRECTORY "${WORK}/corpus" "${FINDINGS}")
file(COPY "${CORPUS}/" DESTINATION "${WORK}/seeds" PATTERN "*.license" EXCLUDE)
execute_process(
    COMMAND "${FUZZER}" -seed=1 -runs=${RUNS} -max_len=256 -print_final_stats=1
        "-artifact_prefix=${FINDINGS}/" "${WORK}/corpus" "${WORK}/seeds"
    RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
    message(FATAL_ERROR "fuzzer exited with '${status}'; the input that failed is in "
        "${FINDINGS}/")
endif()
