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
# CMAKE_SKIP_BUILD_RPATH) is found by the build tree's programs only through
# the loader's path.
set(person_library_path "")
if(person_shared_library AND (CMAKE_SKIP_RPATH OR CMAKE_SKIP_BUILD_RPATH))
    set(person_library_path ${PROJECT_BINARY_DIR})
    if(person_multi_config)
        # Expanded by CTest, which knows the configuration it tests.
        string(APPEND person_library_path "/\${CTEST_CONFIGURATION_TYPE}")
    endif()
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
    gtest_discover_tests(${target} NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60 DISCOVERY_MODE ${mode})
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_settings.cmake)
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

# Run at the end of the configure: every test in the folders under DIR came
# through person_add_test, and every fixture a test requires has a test that
# sets it up.
function(person_check_tests dir)
    get_property(registered GLOBAL PROPERTY person_registered_tests)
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
