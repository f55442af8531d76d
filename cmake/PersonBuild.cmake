# How this project's targets are compiled and linked. Everything here is set
# per target, so that a project embedding this one inherits none of it.

set(person_sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=all)

function(person_defaults target)
    target_compile_features(${target} PRIVATE cxx_std_17)
    set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
    target_compile_options(${target} PRIVATE
        $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wpedantic>)
    if(PERSON_SANITIZE)
        target_compile_options(${target} PRIVATE ${person_sanitize_flags} -fno-omit-frame-pointer)
        target_link_options(${target} PRIVATE ${person_sanitize_flags})
    endif()
    if(PERSON_FUZZ)
        # Coverage feedback from every target, so the fuzzer sees set_name's paths.
        target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
endfunction()

# The record's header is installed as include/person/person.h; consumers put
# that folder on their include path and write #include <person.h>.
function(person_record_interface target)
    target_include_directories(${target} PUBLIC
        $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/src>
        $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/person>)
endfunction()

# The program's whole cost is process start-up, and with a shared libstdc++
# most of that is the dynamic loader relocating it. Dropping the unused
# sections of the static libraries also trims what start-up maps in.
# Sanitizers need their dynamic runtimes, so they win over static linking.
set(person_static_program OFF)
if(PERSON_STATIC AND (PERSON_SANITIZE OR PERSON_FUZZ))
    message(STATUS "PERSON_STATIC: sanitizer builds cannot link statically; "
        "linking person dynamically")
elseif(PERSON_STATIC)
    include(CheckCXXSourceCompiles)
    set(CMAKE_REQUIRED_LINK_OPTIONS -static)
    check_cxx_source_compiles("#include <iostream>\nint main() { std::cout << 1; }"
        PERSON_STATIC_LINK_WORKS)
    unset(CMAKE_REQUIRED_LINK_OPTIONS)
    if(PERSON_STATIC_LINK_WORKS)
        set(person_static_program ON)
    else()
        message(WARNING "PERSON_STATIC: this toolchain cannot link a static C++ program "
            "(static libc or libstdc++ missing?); linking person dynamically instead.")
    endif()
endif()

# A static program takes the record's objects, whatever kind of library is
# built beside it. A dynamic one links the library; where that is shared, the
# installed program finds it relative to itself, wherever it is installed.
function(person_link_program target)
    if(person_static_program)
        target_link_libraries(${target} PRIVATE person_objects)
        target_link_options(${target} PRIVATE -static -Wl,--gc-sections)
        return()
    endif()
    target_link_libraries(${target} PRIVATE person_record)
    if(person_shared_library)
        if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
            set(runpath "${CMAKE_INSTALL_LIBDIR}")
        else()
            file(RELATIVE_PATH rel /p/${CMAKE_INSTALL_BINDIR} /p/${CMAKE_INSTALL_LIBDIR})
            set(runpath "$ORIGIN/${rel}")
        endif()
        set_target_properties(${target} PROPERTIES INSTALL_RPATH "${runpath}")
    endif()
endfunction()

# In sanitizer builds every test runs with these options. They are test
# properties, so that a plain ctest needs nothing from its caller. The path is
# quoted for the sanitizers' own parser, which splits options on spaces.
set(person_test_environment "")
if(PERSON_SANITIZE)
    set(person_test_environment
        "ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:exitcode=86"
        "UBSAN_OPTIONS=print_stacktrace=1:exitcode=87"
        "LSAN_OPTIONS=suppressions='${PROJECT_SOURCE_DIR}/tests/lsan.supp':print_suppressions=0")
endif()

# A test that only says why it cannot run here, and is reported as skipped.
function(person_skipped_test name)
    list(JOIN ARGN "" why)
    add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E echo "skipped: ${why}")
    set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "^skipped: ")
endfunction()

# Gives every test of the calling directory the environment above: the ones
# added so far, and those that GoogleTest discovers in the named targets, which
# exist only at test time and get it from a script CTest runs after discovery.
function(person_test_environment)
    if(NOT person_test_environment)
        return()
    endif()
    get_property(tests DIRECTORY PROPERTY TESTS)
    if(tests)
        set_property(TEST ${tests} APPEND PROPERTY ENVIRONMENT ${person_test_environment})
    endif()
    foreach(target IN LISTS ARGN)
        set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_environment.cmake)
        file(CONFIGURE OUTPUT ${script} CONTENT
            "set_tests_properties(\${${target}_TESTS} PROPERTIES ENVIRONMENT [==[${person_test_environment}]==])\n"
            @ONLY)
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
    endforeach()
endfunction()

# Compresses a file at build time the way Debian ships documentation: the
# highest level, and no name or time stamp in the header (gzip -9n).
function(person_gzip source output)
    get_filename_component(name ${source} NAME)
    get_filename_component(dir ${output} DIRECTORY)
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}/gzip-${name}
        COMMAND ${CMAKE_COMMAND} -E copy ${source} ${dir}/gzip-${name}/${name}
        COMMAND ${PERSON_GZIP} -9nf ${dir}/gzip-${name}/${name}
        COMMAND ${CMAKE_COMMAND} -E rename ${dir}/gzip-${name}/${name}.gz ${output}
        DEPENDS ${source}
        VERBATIM)
endfunction()
