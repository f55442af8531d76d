# Fails when abidiff finds any difference between the ABI BASELINE and the
# built LIBRARY: a function added, removed or changed, or a change to a type
# they use, Person's size and fields included.
#   cmake -DABIDIFF=abidiff -DBASELINE=file -DLIBRARY=file -DCONFIG=cfg -P baseline.cmake
if(NOT CONFIG MATCHES "^(Debug|RelWithDebInfo)$")
    message("skipped: the ${CONFIG} build has no debug information for abidiff to read "
        "Person's layout from; build Debug or RelWithDebInfo")
    return()
endif()
execute_process(COMMAND "${ABIDIFF}" "${BASELINE}" "${LIBRARY}" RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
    message(FATAL_ERROR "abidiff: the ABI differs from ${BASELINE} (status ${status}). "
        "If the change is meant, bump the SONAME and renew the baseline "
        "(cmake --build <build> --target person_abi_baseline).")
endif()
