# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT

# How this project's targets are compiled: the language level, the warnings,
# and the instrumentation of the developer builds (sanitizers, fuzzing,
# coverage). Everything is set per target, so that a project embedding this
# one inherits none of it.

# Developer options that cannot work together stop here, rather than as a
# compile or test failure later on.
if(PERSON_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "PERSON_FUZZ needs libFuzzer, which comes with clang++: configure "
        "with -DCMAKE_CXX_COMPILER=clang++ (or use the fuzz preset)")
endif()
if(PERSON_VALGRIND AND PERSON_SANITIZE)
    message(FATAL_ERROR "PERSON_VALGRIND and PERSON_SANITIZE exclude each other: valgrind "
        "cannot run programs built with AddressSanitizer. Turn one of them off.")
endif()
if(PERSON_COVERAGE AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    message(FATAL_ERROR "PERSON_COVERAGE reads gcov data, which g++ writes: configure with "
        "-DCMAKE_CXX_COMPILER=g++ (or use the coverage preset)")
endif()
if(PERSON_COVERAGE AND (PERSON_SANITIZE OR PERSON_FUZZ))
    message(FATAL_ERROR "PERSON_COVERAGE measures the plain build: turn PERSON_SANITIZE "
        "and PERSON_FUZZ off")
endif()

set(person_sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=all)
set(person_coverage_flags --coverage)

# The flags the caller compiles with (a distribution's CXXFLAGS arrive here),
# which decide what this build must add to them, or leave to them.
string(TOUPPER "${CMAKE_BUILD_TYPE}" person_build_type)
set(person_caller_flags "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${person_build_type}}")

# No build folder in the outputs: the source tree, and a build tree outside
# it, map to "." as in Debian's builds. None is added where the caller maps
# paths itself, under rpmbuild (RPM_BUILD_DIR), whose find-debuginfo rewrites
# the absolute paths, or for coverage, which needs them.
set(person_prefix_maps "")
if(NOT person_caller_flags MATCHES "-f(file|debug|macro)-prefix-map="
        AND NOT DEFINED ENV{RPM_BUILD_DIR} AND NOT PERSON_COVERAGE)
    set(person_prefix_maps "-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.")
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${PROJECT_BINARY_DIR}" person_build_in_source)
    if(NOT person_build_in_source)
        list(APPEND person_prefix_maps "-ffile-prefix-map=${PROJECT_BINARY_DIR}=.")
    endif()
endif()

# Link-time optimisation, asked for through CMake or in the caller's flags
# (Arch builds every package with -flto=auto).
set(person_lto OFF)
if(CMAKE_INTERPROCEDURAL_OPTIMIZATION OR person_caller_flags MATCHES "(^| )-flto(=[^ ]*)?( |$)")
    set(person_lto ON)
endif()

# The settings every target of ours is compiled with; the language level
# C++17, or the one given (the record's objects: C++11, so that a parent
# that asks for an older standard than 17 gets it).
function(person_defaults target)
    set(standard 17)
    if(ARGC GREATER 1)
        set(standard ${ARGV1})
    endif()
    target_compile_features(${target} PRIVATE cxx_std_${standard})
    # A build-tree RUNPATH relative to the program ($ORIGIN), so that no build
    # folder is linked into it (nor into its build ID, which install keeps).
    set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF BUILD_RPATH_USE_ORIGIN ON)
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
    if(PERSON_COVERAGE)
        target_compile_options(${target} PRIVATE ${person_coverage_flags})
        target_link_options(${target} PRIVATE ${person_coverage_flags})
    endif()
    target_compile_options(${target} PRIVATE
        "$<$<CXX_COMPILER_ID:GNU,Clang>:${person_prefix_maps}>")
endfunction()
