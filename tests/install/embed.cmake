# Embeds the source tree in a parent project that has no GoogleTest, as a
# FetchContent user does, builds it, and fails unless the parent's test list
# holds its own one test and that test passes.
#   cmake -DCONSUMER=dir -DSOURCE=dir -DBUILD=dir -DCTEST=ctest -DCONFIG=cfg
#         -DARGS=configure-options -P embed.cmake
file(REMOVE_RECURSE "${BUILD}")
execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${CONSUMER}" -B "${BUILD}" ${ARGS}
        "-DPERSON_SOURCE_DIR=${SOURCE}" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
    COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD}" --config "${CONFIG}"
    COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND "${CTEST}" --test-dir "${BUILD}" -C "${CONFIG}" -N
    OUTPUT_VARIABLE listed COMMAND_ERROR_IS_FATAL ANY)
if(NOT listed MATCHES "consumer\\.runs" OR NOT listed MATCHES "Total Tests: 1\n")
    message(FATAL_ERROR "the parent's tests are not its own one:\n${listed}")
endif()
execute_process(COMMAND "${CTEST}" --test-dir "${BUILD}" -C "${CONFIG}" --output-on-failure
    COMMAND_ERROR_IS_FATAL ANY)
