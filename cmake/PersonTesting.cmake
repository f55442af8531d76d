# What every test of this project carries, as test properties so that a plain
# ctest needs nothing from its caller: a TIMEOUT, the sanitizer options, the
# loader's path where nothing else finds the shared library, the coverage
# fixture. Also the helper for a test that can only say why it is skipped.

# A hang fails the test instead of stalling the run. Generous: the slowest
# ordinary test (a nested consumer build) takes a few seconds; a test that
# needs longer sets its own TIMEOUT, which is kept.
set(PERSON_TEST_TIMEOUT 120 CACHE STRING "Seconds a test may run unless it sets its own TIMEOUT")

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

# A test that only says why it cannot run here, and is reported as skipped.
# The reason is printed when the build is configured, one line for each, so
# that whoever runs the tests reads it without running them again.
function(person_skipped_test name)
    list(JOIN ARGN "" why)
    message(STATUS "Skipped test ${name}: ${why}")
    add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E echo "skipped: ${why}")
    set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "^skipped: " TIMEOUT 60)
endfunction()

# Gives every test of the calling directory the settings above: the ones
# added so far, and those that GoogleTest discovers in the named targets.
function(person_test_settings)
    get_property(tests DIRECTORY PROPERTY TESTS)
    foreach(test IN LISTS tests)
        get_test_property(${test} TIMEOUT timeout)
        if(NOT timeout)
            set_tests_properties(${test} PROPERTIES TIMEOUT ${PERSON_TEST_TIMEOUT})
        endif()
    endforeach()
    if(tests AND person_test_environment)
        set_property(TEST ${tests} APPEND PROPERTY ENVIRONMENT ${person_test_environment})
    endif()
    if(tests AND person_library_path)
        set_property(TEST ${tests} APPEND PROPERTY ENVIRONMENT
            LD_LIBRARY_PATH=$<TARGET_FILE_DIR:person_record>)
    endif()
    if(tests AND person_test_fixture)
        set_property(TEST ${tests} APPEND PROPERTY FIXTURES_REQUIRED ${person_test_fixture})
    endif()
    # Discovered tests exist only at test time, so a script that CTest runs
    # after discovery sets their properties. It has to be a script: passing
    # the environment through gtest_discover_tests(... PROPERTIES ENVIRONMENT
    # "A;B;C") flattens the list, and only A would reach the tests. In the
    # script the list is one bracket argument, which keeps its semicolons.
    foreach(target IN LISTS ARGN)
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
    endforeach()
endfunction()
