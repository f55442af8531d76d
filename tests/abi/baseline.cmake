# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT

# Fails when abidiff finds any difference between the ABI BASELINE and the
# built LIBRARY: a function added, removed or changed, or a change to a type
# they use, Person's size and fields included. abidiff reads Person's layout
# from the library's debug information: a library without it (whatever the
# build type is called) is reported as skipped.
#   cmake -DABIDIFF=abidiff -DREADELF=readelf -DBASELINE=file -DLIBRARY=file -P baseline.cmake
execute_process(COMMAND "${READELF}" --section-headers --wide "${LIBRARY}"
    OUTPUT_VARIABLE sections COMMAND_ERROR_IS_FATAL ANY)
if(NOT sections MATCHES "[ \t]\\.debug_info[ \t]")
    message("skipped: ${LIBRARY} has no debug information (.debug_info) for abidiff to read "
        "Person's layout from; build with -g (Debug, RelWithDebInfo)")
    return()
endif()
execute_process(COMMAND "${ABIDIFF}" "${BASELINE}" "${LIBRARY}" RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
    message(FATAL_ERROR "abidiff: the ABI differs from ${BASELINE} (status ${status}). "
        "If the change is meant, bump the SONAME and renew the baseline "
        "(cmake --build <build> --target person_abi_baseline).")
endif()
