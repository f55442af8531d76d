# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT

# How this project registers its tests: person_add_test gives each test, as
# it is registered, what every test here carries (a TIMEOUT, the sanitizer
# options, the loader's path where nothing else finds the shared library,
# the coverage fixture) and the settings it names itself, all as test
# properties, so that a plain ctest needs nothing from its caller. At the end
# of the configure, a test registered any other way, or a fixture that a test
# requires and none sets up, stops it with its name.

# A hang fails the test instead of stalling the run. Generous: the slowest
# ordinary test (a nested consumer build) takes a few seconds; a test that
# needs longer names its own TIMEOUT.
set(PERSON_TEST_TIMEOUT 120 CACHE STRING "Seconds a test may run unless it names its own TIMEOUT")

# In sanitizer builds every test runs with these options. The path is quoted
# for the sanitizers' own parser, which splits options on spaces.
set(person_test_environment "")
if(PERSON_SANITIZE)
    set(person_test_environment
        "ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:exitcode=86"
        "UBSAN_OPTIONS=print_stacktrace=1:exitcode=87"
        "LSAN_OPTIONS=suppressions='${PROJECT_SOURCE_DIR}/tests/lsan.supp':print_suppressions=0")
endif()

# A shared library built without any RUNPATH (CMAKE_SKIP_RPATH, or
# CMAKE_SKIP_BUILD_RPATH), or for a program whose RUNPATH finds it only once
# installed (PersonProgram.cmake), is found by the build tree's programs only
# through the loader's path.
set(person_library_path "")
if(person_shared_library AND (CMAKE_SKIP_RPATH OR CMAKE_SKIP_BUILD_RPATH
        OR (person_program_build_runpath AND NOT person_program_dir)))
    set(person_library_path ${PROJECT_BINARY_DIR})
    if(person_multi_config)
        # Expanded by CTest, which knows the configuration it tests.
        string(APPEND person_library_path "/\${CTEST_CONFIGURATION_TYPE}")
    endif()
endif()

# Whether this target's test programs can start processes: wasi-libc has no
# spawn.h.
set(person_spawns ON)
if(CMAKE_SYSTEM_NAME STREQUAL "WASI")
    set(person_spawns OFF)
endif()

# In a coverage build every test needs the fixture whose setup clears the
# counters and whose cleanup reports them, so the report sees every test.
set(person_test_fixture "")
if(PERSON_COVERAGE)
    set(person_test_fixture person_coverage)
endif()

# Registers a test:
#   person_add_test(NAME name COMMAND command [arg...] [TIMEOUT seconds]
#       [LABELS label...] [ENVIRONMENT var=value...] [ENVIRONMENT_MODIFICATION op...]
#       [FIXTURES_SETUP f...] [FIXTURES_CLEANUP f...] [FIXTURES_REQUIRED f...]
#       [RESOURCE_LOCK r...] [PROPERTIES property value...])
function(person_add_test)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;TIMEOUT"
        "COMMAND;LABELS;ENVIRONMENT;ENVIRONMENT_MODIFICATION;FIXTURES_SETUP;FIXTURES_CLEANUP;FIXTURES_REQUIRED;RESOURCE_LOCK;PROPERTIES")
    if(arg_UNPARSED_ARGUMENTS OR NOT arg_NAME OR NOT arg_COMMAND)
        message(FATAL_ERROR "person_add_test(${ARGV}): needs NAME and COMMAND, and takes "
            "no '${arg_UNPARSED_ARGUMENTS}'")
    endif()
    # Each word as a bracket argument, so that an empty one, or one holding a
    # list, reaches add_test as it was given.
    set(call "add_test(NAME [==[${arg_NAME}]==] COMMAND")
    foreach(word IN LISTS arg_COMMAND)
        string(APPEND call " [==[${word}]==]")
    endforeach()
    cmake_language(EVAL CODE "${call})")
    if(NOT arg_TIMEOUT)
        set(arg_TIMEOUT ${PERSON_TEST_TIMEOUT})
    endif()
    set_tests_properties(${arg_NAME} PROPERTIES TIMEOUT ${arg_TIMEOUT})
    # A make that runs the tests (a Debian build's) passes its jobserver in
    # MAKEFLAGS, whose descriptors never reach a test; a nested make would
    # warn and run one job at a time anyway.
    list(PREPEND arg_ENVIRONMENT_MODIFICATION MAKEFLAGS=unset:)
    foreach(property LABELS ENVIRONMENT_MODIFICATION FIXTURES_SETUP FIXTURES_CLEANUP
            RESOURCE_LOCK)
        if(arg_${property})
            set_property(TEST ${arg_NAME} PROPERTY ${property} ${arg_${property}})
        endif()
    endforeach()
    # The coverage fixture, but for the fixture's own setup and cleanup.
    set(fixtures ${arg_FIXTURES_REQUIRED})
    if(person_test_fixture AND NOT person_test_fixture IN_LIST arg_FIXTURES_SETUP
            AND NOT person_test_fixture IN_LIST arg_FIXTURES_CLEANUP)
        list(APPEND fixtures ${person_test_fixture})
    endif()
    if(fixtures)
        set_property(TEST ${arg_NAME} PROPERTY FIXTURES_REQUIRED ${fixtures})
    endif()
    set(environment ${person_test_environment} ${arg_ENVIRONMENT})
    if(person_library_path)
        list(APPEND environment LD_LIBRARY_PATH=$<TARGET_FILE_DIR:person_record>)
    endif()
    if(environment)
        set_property(TEST ${arg_NAME} PROPERTY ENVIRONMENT ${environment})
    endif()
    if(arg_PROPERTIES)
        set_tests_properties(${arg_NAME} PROPERTIES ${arg_PROPERTIES})
    endif()
    set_property(GLOBAL APPEND PROPERTY person_registered_tests ${arg_NAME})
    set_property(GLOBAL APPEND PROPERTY person_fixtures_set_up
        ${arg_FIXTURES_SETUP} ${arg_FIXTURES_CLEANUP})
    set_property(GLOBAL APPEND PROPERTY person_fixtures_required ${arg_FIXTURES_REQUIRED})
endfunction()

# A test that only says why it cannot run here, and is reported as skipped.
# The reason is printed when the build is configured, one line for each, so
# that whoever runs the tests reads it without running them again.
function(person_skipped_test name)
    list(JOIN ARGN "" why)
    message(STATUS "Skipped test ${name}: ${why}")
    person_add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E echo "skipped: ${why}" TIMEOUT 60
        PROPERTIES SKIP_REGULAR_EXPRESSION "^skipped: ")
endfunction()

# GoogleTest's cases in TARGET, each a test of its own, discovered when the
# build runs the test program (or, in a cross build with no emulator to run
# it, when ctest starts), with the settings above. Discovered tests exist only
# at test time, so a script that CTest runs after discovery sets their
# properties. It has to be a script: passing the environment through
# gtest_discover_tests(... PROPERTIES ENVIRONMENT "A;B;C") flattens the list,
# and only A would reach the tests. In the script the list is one bracket
# argument, which keeps its semicolons.
function(person_discover_tests target)
    set(mode POST_BUILD)
    if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
        set(mode PRE_TEST)
    endif()
    # Cases carry their own names; the values (a 100 000-byte argument among
    # them) would make unreadable test names.
    get_property(before DIRECTORY PROPERTY TEST_INCLUDE_FILES)
    gtest_discover_tests(${target} NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60 DISCOVERY_MODE ${mode})
    get_property(added DIRECTORY PROPERTY TEST_INCLUDE_FILES)
    if(before)
        list(REMOVE_ITEM added ${before})
    endif()
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_settings.cmake)
    # What adds tests at test time, known to person_check_tests.
    set_property(GLOBAL APPEND PROPERTY person_registered_includes ${added} ${script})
    file(CONFIGURE OUTPUT ${script} CONTENT [==[
set(environment [=[@person_test_environment@]=])
if(NOT "@person_library_path@" STREQUAL "")
    list(APPEND environment "LD_LIBRARY_PATH=@person_library_path@")
endif()
set_tests_properties(${@target@_TESTS} PROPERTIES TIMEOUT @PERSON_TEST_TIMEOUT@
    ENVIRONMENT "${environment}" FIXTURES_REQUIRED "@person_test_fixture@")
]==] @ONLY)
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

# The ways other projects use an installed tree or the source tree, each a
# test of its own.

# The consumer in tests/consumer, built against an installed tree as other
# projects build: with the same compiler and, in sanitizer builds, the same
# sanitizer runtimes as the installed library.
set(person_consumer_source ${PROJECT_SOURCE_DIR}/tests/consumer)
set(consumer_flags "")
if(PERSON_SANITIZE)
    list(JOIN person_sanitize_flags " " consumer_flags)
elseif(PERSON_COVERAGE)
    list(JOIN person_coverage_flags " " consumer_flags)
endif()
# Every nested CMake build (the consumers, the embedding parent) is
# configured as this one is, from one initial cache: the generator's make
# program, the compiler, the toolchain file and emulator, the build type,
# and the caller's compile and link flags, the runtimes above added to the
# link. The generator itself is named on the command line. The consumers
# built by a plain compiler call or by Meson get the same flags.
string(STRIP "${CMAKE_EXE_LINKER_FLAGS} ${consumer_flags}" person_nested_link_flags)
string(STRIP "${CMAKE_CXX_FLAGS} ${person_nested_link_flags}" person_nested_flags)
# The same flags as words, as a command line splits them (a path in one,
# the WASI sysroot's, may hold a space), for a command that takes them as
# arguments of its own.
separate_arguments(person_nested_flag_words UNIX_COMMAND "${person_nested_flags}")
set(person_nested_cache ${PROJECT_BINARY_DIR}/tests/nested-build.cmake)
file(CONFIGURE OUTPUT ${person_nested_cache} CONTENT [=[
set(CMAKE_MAKE_PROGRAM [[@CMAKE_MAKE_PROGRAM@]] CACHE FILEPATH "")
set(CMAKE_CXX_COMPILER [[@CMAKE_CXX_COMPILER@]] CACHE FILEPATH "")
set(CMAKE_TOOLCHAIN_FILE [[@CMAKE_TOOLCHAIN_FILE@]] CACHE FILEPATH "")
set(CMAKE_CROSSCOMPILING_EMULATOR [[@CMAKE_CROSSCOMPILING_EMULATOR@]] CACHE STRING "")
set(CMAKE_BUILD_TYPE [[@CMAKE_BUILD_TYPE@]] CACHE STRING "")
set(CMAKE_CXX_FLAGS [[@CMAKE_CXX_FLAGS@]] CACHE STRING "")
set(CMAKE_EXE_LINKER_FLAGS [[@person_nested_link_flags@]] CACHE STRING "")
set(CMAKE_SHARED_LINKER_FLAGS [[@CMAKE_SHARED_LINKER_FLAGS@]] CACHE STRING "")
set(PERSON_WINEPREFIX [[@PERSON_WINEPREFIX@]] CACHE PATH "")
]=] @ONLY)
# The consumer asks for the version this build makes (major.minor), which
# the package's version file must accept. A nested project may leave a
# variable of the cache unused (the embedding parent has no PERSON_VERSION),
# which is no news for the log.
set(person_consumer_options -G ${CMAKE_GENERATOR} -C ${person_nested_cache} --no-warn-unused-cli
    -DPERSON_VERSION=${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})

# Runs the program installed in BINDIR with the tests' own runner (through a
# cross build's emulator) and expects exactly Tev; further arguments are
# ENVIRONMENT_MODIFICATION entries (the loader's path, say), then the test
# settings.
function(person_installed_program_test name bindir)
    if(NOT person_spawns)
        person_skipped_test(${name} "a ${CMAKE_SYSTEM_NAME} program cannot start the installed "
            "one (its C library cannot start processes); install.consumer runs the record there")
        return()
    endif()
    person_add_test(NAME ${name} COMMAND person_installed_tests ENVIRONMENT_MODIFICATION
        "PERSON_INSTALLED_PROGRAM=set:${bindir}/$<TARGET_FILE_NAME:person_program>" ${ARGN})
endfunction()

# How a consumer finds the package installed under PREFIX: by the prefix, as
# users do, where CMake searches the library folder; by the package's own
# folder where it does not (lib64 on Debian, say) or where a cross build's
# find root would move the prefix under the target's sysroot.
function(person_find_options prefix out)
    set(options -DCMAKE_PREFIX_PATH=${prefix})
    if(CMAKE_CROSSCOMPILING OR IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}"
            OR NOT CMAKE_INSTALL_LIBDIR MATCHES "^lib(/${CMAKE_LIBRARY_ARCHITECTURE})?$")
        list(APPEND options -Dperson_DIR=${prefix}/${CMAKE_INSTALL_LIBDIR}/cmake/person)
    endif()
    set(${out} ${options} PARENT_SCOPE)
endfunction()

# Through the CMake package installed under PREFIX, built in BUILD_DIR, with
# the configure options OPTIONS and the test settings after them.
function(person_consumer_test name build_dir prefix)
    cmake_parse_arguments(PARSE_ARGV 3 arg "" "" "OPTIONS")
    person_find_options(${prefix} find)
    person_add_test(NAME ${name}
        COMMAND ${CMAKE_CTEST_COMMAND} --build-config $<CONFIG>
            --build-and-test ${person_consumer_source} ${build_dir}
            --build-generator ${CMAKE_GENERATOR}
            --build-makeprogram ${CMAKE_MAKE_PROGRAM}
            --build-options ${person_consumer_options} ${find} ${arg_OPTIONS}
            --test-command ${CMAKE_CTEST_COMMAND} -C $<CONFIG> --output-on-failure
        ${arg_UNPARSED_ARGUMENTS})
endfunction()

# Through the person.pc in PCDIR, by a plain compiler call, into PROGRAM,
# with the test settings after it. The build's flags go one to a line.
find_program(PKG_CONFIG_EXECUTABLE pkg-config)
function(person_pkgconfig_test name pcdir program)
    if(NOT PKG_CONFIG_EXECUTABLE)
        person_skipped_test(${name} "pkg-config is not installed (Debian's pkg-config)")
        return()
    endif()
    string(JOIN "\n" flags ${person_nested_flag_words})
    person_add_test(NAME ${name}
        COMMAND ${person_consumer_source}/pkgconfig.sh ${CMAKE_CXX_COMPILER}
            ${pcdir} ${program}${CMAKE_EXECUTABLE_SUFFIX}
            "${flags}"
            ${CMAKE_CROSSCOMPILING_EMULATOR}
        ${ARGN})
endfunction()

# Through Meson, by ROUTE (pkgconfig: the person.pc in PCDIR; subproject: the
# source tree), built in BUILD_DIR with the build's compiler, with the test
# settings after PCDIR. A cross build's Meson consumer would need a Meson
# cross file: it skips, saying so.
find_program(PERSON_MESON meson)
function(person_meson_test name route build_dir pcdir)
    if(CMAKE_CROSSCOMPILING)
        person_skipped_test(${name} "a Meson consumer of a cross build needs a Meson cross file")
        return()
    elseif(NOT PERSON_MESON)
        person_skipped_test(${name} "Meson is not installed (Debian's meson)")
        return()
    elseif(route STREQUAL "pkgconfig" AND NOT PKG_CONFIG_EXECUTABLE)
        person_skipped_test(${name} "pkg-config is not installed (Debian's pkg-config)")
        return()
    endif()
    # The installed library needs the build's runtimes (a sanitizer's, gcov's);
    # a subproject builds its own record, with the caller's flags alone.
    string(STRIP "${CMAKE_CXX_FLAGS} ${CMAKE_EXE_LINKER_FLAGS}" flags)
    if(route STREQUAL "pkgconfig")
        set(flags "${person_nested_flags}")
    endif()
    person_add_test(NAME ${name}
        COMMAND ${person_consumer_source}/meson.sh ${route} ${CMAKE_CXX_COMPILER}
            ${build_dir} ${PROJECT_SOURCE_DIR} "${pcdir}" "${flags}"
        TIMEOUT 300 ${ARGN})
endfunction()

# Run at the end of the configure: every test in the folders under DIR came
# through person_add_test, or person_discover_tests for GoogleTest's cases
# (which add theirs at test time, by a file CTest includes), and every
# fixture a test requires has a test that sets it up.
function(person_check_tests dir)
    get_property(registered GLOBAL PROPERTY person_registered_tests)
    get_property(includes GLOBAL PROPERTY person_registered_includes)
    set(folders ${dir})
    while(folders)
        list(POP_FRONT folders folder)
        get_property(tests DIRECTORY ${folder} PROPERTY TESTS)
        foreach(test IN LISTS tests)
            if(NOT test IN_LIST registered)
                message(FATAL_ERROR "Test ${test} (${folder}) was registered with add_test: "
                    "register it with person_add_test, which gives it its TIMEOUT and the "
                    "build's settings")
            endif()
        endforeach()
        # (TEST_INCLUDE_FILE, one file, is the property's old form.)
        get_property(included DIRECTORY ${folder} PROPERTY TEST_INCLUDE_FILES)
        get_property(old_form DIRECTORY ${folder} PROPERTY TEST_INCLUDE_FILE)
        list(APPEND included ${old_form})
        foreach(file IN LISTS included)
            if(NOT file IN_LIST includes)
                message(FATAL_ERROR "Tests are added at test time by ${file} (${folder}), "
                    "which person_discover_tests did not write (gtest_discover_tests called "
                    "directly?): register GoogleTest's cases with person_discover_tests, "
                    "which gives them their TIMEOUT and the build's settings")
            endif()
        endforeach()
        get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
        list(APPEND folders ${subfolders})
    endwhile()
    get_property(set_up GLOBAL PROPERTY person_fixtures_set_up)
    get_property(required GLOBAL PROPERTY person_fixtures_required)
    foreach(fixture IN LISTS required)
        if(NOT fixture IN_LIST set_up)
            message(FATAL_ERROR "A test requires the fixture ${fixture}, which no test sets up")
        endif()
    endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL person_check_tests ${PROJECT_SOURCE_DIR})
