# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT

# The record's own build settings: its header where consumers look for it,
# how its objects are compiled for the static library and the static
# program, and its DLL beside the Windows programs that load it.

# The record's header is installed as include/person/person.h. Consumers
# write #include <person.h> (that folder is on their include path) or
# #include <person/person.h> (its parent is too), installed or embedded: the
# build tree holds a copy under the second name.
configure_file(${PROJECT_SOURCE_DIR}/src/person.h ${PROJECT_BINARY_DIR}/include/person/person.h
    COPYONLY)
function(person_record_interface target)
    target_include_directories(${target} PUBLIC
        $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/src>
        $<BUILD_INTERFACE:${PROJECT_BINARY_DIR}/include>
        $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/person>
        $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
endfunction()

# The record's objects, which the static library is made of. With
# link-time optimisation they would hold only the compiler's intermediate
# code, which no consumer built without it (or with the other compiler) can
# link, and which a packager's strip may remove: g++ adds machine code beside
# it (fat LTO objects), and clang++, which has no such objects, compiles the
# archive's objects without it.
function(person_record_objects target)
    # C++11 at least: the caller's standard, if it names one, otherwise the
    # compiler's own.
    person_defaults(${target} 11)
    if(person_ordered_program)
        # Each function and object in a section of its own, for the static
        # program's start-up order (PersonProgram.cmake): the installed
        # static library's objects are compiled so too.
        target_compile_options(${target} PRIVATE -ffunction-sections -fdata-sections)
    endif()
    if(NOT person_lto OR person_shared_library)
        return()
    endif()
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -ffat-lto-objects)
    else()
        set_target_properties(${target} PROPERTIES INTERPROCEDURAL_OPTIMIZATION OFF)
        target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:Clang,AppleClang>:-fno-lto>)
    endif()
endfunction()

# Windows finds a program's DLLs beside it, and a test program in a folder of
# its own would not find a shared libperson: it is copied there.
function(person_runtime_dlls target)
    if(WIN32 AND person_shared_library)
        add_custom_command(TARGET ${target} POST_BUILD
            COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_RUNTIME_DLLS:${target}>
                $<TARGET_FILE_DIR:${target}>
            COMMAND_EXPAND_LISTS)
    endif()
endfunction()
