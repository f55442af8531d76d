# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT

# Embeds the source tree with FetchContent in the consumer project, builds and
# tests it, installs it into BUILD/prefix and checks what landed there.
#   cmake -DCONSUMER=dir -DSOURCE=dir -DBUILD=dir -DCTEST=ctest -DCONFIG=cfg
#         -DINSTALL=default|ON -DARGS=configure-options -P embed.cmake
# Fails when the parent's test list holds any test of ours, when the parent's
# default build builds our program, when the record is compiled at another
# standard than the one the parent compiles its own program at (where the
# build writes compile_commands.json), or when the install holds any file of ours
# (INSTALL=default) or anything but the record's development files
# (INSTALL=ON).
file(REMOVE_RECURSE "${BUILD}")
set(options "")
if(INSTALL STREQUAL "ON")
    set(options -DPERSON_INSTALL=ON)
endif()
execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${CONSUMER}" -B "${BUILD}/build" ${ARGS} ${options}
        -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
        "-DPERSON_SOURCE_DIR=${SOURCE}" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
    COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD}/build" --config "${CONFIG}"
    COMMAND_ERROR_IS_FATAL ANY)

file(GLOB_RECURSE built RELATIVE "${BUILD}/build/_deps" "${BUILD}/build/_deps/*")
list(FILTER built INCLUDE REGEX "(^|/)person(\\.exe)?$")
if(built)
    message(SEND_ERROR "the parent's default build built our program: ${built}")
endif()

# The -std= flags of the record's source and of the parent's program.
set(commands "${BUILD}/build/compile_commands.json")
if(EXISTS "${commands}")
    file(READ "${commands}" commands)
    string(JSON count LENGTH "${commands}")
    math(EXPR last "${count} - 1")
    set(record_std "")
    set(parent_std "")
    foreach(i RANGE ${last})
        string(JSON file GET "${commands}" ${i} file)
        string(JSON command GET "${commands}" ${i} command)
        # The standard, not whether GNU's extensions come with it: ours are off.
        string(REGEX MATCH "-std=[a-z]*\\+\\+[^ ]+" std "${command}")
        string(REGEX REPLACE "^-std=(gnu|c)" "" std "${std}")
        if(file MATCHES "/src/person\\.cpp$")
            set(record_std "${std}")
        elseif(file MATCHES "/main\\.cpp$")
            set(parent_std "${std}")
        endif()
    endforeach()
    # A parent that names no standard has none to hold the record to.
    if(NOT parent_std STREQUAL "" AND NOT record_std STREQUAL parent_std)
        message(SEND_ERROR "the record is compiled at C${record_std}, the parent's program "
            "at C${parent_std}")
    endif()
endif()

execute_process(COMMAND "${CTEST}" --test-dir "${BUILD}/build" -C "${CONFIG}" -N
    OUTPUT_VARIABLE listed COMMAND_ERROR_IS_FATAL ANY)
if(NOT listed MATCHES "consumer\\.runs" OR NOT listed MATCHES "Total Tests: 1\n")
    message(SEND_ERROR "the parent's tests are not its own one:\n${listed}")
endif()
execute_process(COMMAND "${CTEST}" --test-dir "${BUILD}/build" -C "${CONFIG}" --output-on-failure
    COMMAND_ERROR_IS_FATAL ANY)

execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=DESTDIR
    "${CMAKE_COMMAND}" --install "${BUILD}/build" --prefix "${BUILD}/prefix" --config "${CONFIG}"
    COMMAND_ERROR_IS_FATAL ANY)
file(GLOB_RECURSE installed RELATIVE "${BUILD}/prefix" "${BUILD}/prefix/*")
# The parent's own program is the one file that is not ours.
list(REMOVE_ITEM installed bin/consumer bin/consumer.exe bin/consumer.wasm)
if(INSTALL STREQUAL "ON")
    set(wanted "^include/person/person\\.h$" "/(lib)?person\\.(a|lib|so|dll\\.a)$"
        "/cmake/person/personConfig\\.cmake$" "/cmake/person/personConfigVersion\\.cmake$"
        "/cmake/person/personTargets-(static|shared)\\.cmake$" "/pkgconfig/person\\.pc$"
        "/person/lsan\\.supp$" "/person/valgrind\\.supp$")
    foreach(want IN LISTS wanted)
        set(found ${installed})
        list(FILTER found INCLUDE REGEX "${want}")
        if(NOT found)
            message(SEND_ERROR "PERSON_INSTALL=ON installed nothing matching ${want}:\n"
                "${installed}")
        endif()
    endforeach()
    set(ours ${installed})
    list(FILTER ours INCLUDE REGEX "^bin/|/man1/|/doc/")
    if(ours)
        message(SEND_ERROR "PERSON_INSTALL=ON installed more than the record: ${ours}")
    endif()
elseif(installed)
    message(SEND_ERROR "the parent's install holds files of ours: ${installed}")
endif()
