# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT

# How the person program is linked: statically where PERSON_STATIC asks and
# the toolchain can, otherwise against the record's library, with a RUNPATH
# that finds a shared one relative to the installed program.

# The program's whole cost is process start-up, and with a shared libstdc++
# most of that is the dynamic loader relocating it. Dropping the unused
# sections of the static libraries also trims what start-up maps in.
# Sanitizers and coverage need their runtimes, so they win over static linking.
set(person_static_program OFF)
if(PERSON_STATIC AND (PERSON_SANITIZE OR PERSON_FUZZ OR PERSON_COVERAGE))
    message(STATUS "PERSON_STATIC: instrumented builds cannot link statically; "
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

# The RUNPATH of an installed program that loads the shared library: the
# library folder relative to the program, so that a prefix of the user's
# finds its own library wherever it is installed or moved. A library folder
# the toolchain searches by itself (/usr/lib/<multiarch> in a distribution's
# build) is where the loader looks too, and a program installed there carries
# no RUNPATH, as distributions require.
set(person_install_runpath "")
if(person_shared_library)
    if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
        set(person_install_runpath "${CMAKE_INSTALL_LIBDIR}")
    else()
        file(RELATIVE_PATH rel /p/${CMAKE_INSTALL_BINDIR} /p/${CMAKE_INSTALL_LIBDIR})
        set(person_install_runpath "$ORIGIN/${rel}")
    endif()
    if(CMAKE_INSTALL_FULL_LIBDIR IN_LIST CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES)
        set(person_install_runpath "")
    endif()
endif()

# The static program's start-up touches code and data spread over the C and
# C++ runtimes' objects. Linked by lld in the order of cmake/person.order (what
# a run touches, first touch first; renewed by the target person_link_order),
# with every function and object in a section of its own, it is packed into
# as few pages as the floor's. A name the file lists that is gone costs speed,
# never the link.
set(person_link_order ${PROJECT_SOURCE_DIR}/cmake/person.order)
set(person_ordered_program OFF)
if(PERSON_LINK_ORDER AND person_static_program)
    include(CheckLinkerFlag)
    check_linker_flag(CXX "-fuse-ld=lld" PERSON_LLD_WORKS)
    if(PERSON_LLD_WORKS)
        set(person_ordered_program ON)
    else()
        message(WARNING "PERSON_LINK_ORDER: this toolchain cannot link with lld (install "
            "Debian's lld); linking person in the default linker's order instead.")
    endif()
endif()

# Renews cmake/person.order from a run of the program as built, traced by
# valgrind's lackey in an empty environment (the C runtime's start-up walks
# every variable it is given) and with its output to /dev/null (a character
# device, as a terminal is, which stdio asks isatty about); the next build
# links in the new order.
function(person_link_order_target target)
    if(NOT person_ordered_program)
        return()
    endif()
    # Quietly: only this developer target needs them, and says so when run.
    find_program(VALGRIND_EXECUTABLE valgrind)
    find_package(Python3 COMPONENTS Interpreter QUIET)
    if(NOT VALGRIND_EXECUTABLE OR NOT Python3_Interpreter_FOUND)
        add_custom_target(person_link_order COMMAND ${CMAKE_COMMAND} -E echo
            "person_link_order needs valgrind and python3 (Debian's valgrind, python3)"
            COMMAND ${CMAKE_COMMAND} -E false VERBATIM)
        return()
    endif()
    set(trace ${PROJECT_BINARY_DIR}/person.trace)
    add_custom_target(person_link_order
        COMMAND sh -c "exec env -i \"$@\" >/dev/null" sh ${VALGRIND_EXECUTABLE} --tool=lackey
            --trace-mem=yes --log-file=${trace} $<TARGET_FILE:${target}>
        COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/link_order.py ${CMAKE_NM}
            $<TARGET_FILE:${target}> ${trace} ${person_link_order}
        DEPENDS ${target}
        COMMENT "Renewing cmake/person.order from a run of person"
        VERBATIM)
endfunction()

# The installed program's RUNPATH is written into it at the link, as it will
# be installed: CMake would otherwise rewrite the build tree's at install
# time, and pad the build tree's with empty entries for it, which the loader
# reads as the working folder (a libstdc++.so.6 there would be loaded). So
# the build tree lays the program and the shared library out as the install
# does (bin/ and lib/ under the build folder), where the relative RUNPATH
# finds the library; a RUNPATH that is absolute, or none, finds it only once
# installed, and the tests point the loader at it.
set(person_program_build_runpath OFF)
if(person_shared_library AND NOT person_static_program AND CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF"
        AND NOT CMAKE_SKIP_RPATH AND NOT CMAKE_SKIP_BUILD_RPATH AND NOT CMAKE_SKIP_INSTALL_RPATH)
    set(person_program_build_runpath ON)
    if(person_install_runpath MATCHES "^\\$ORIGIN/")
        set(person_layout_dir ${PROJECT_BINARY_DIR})
        if(person_multi_config)
            string(APPEND person_layout_dir "/$<CONFIG>")
        endif()
        set(person_program_dir ${person_layout_dir}/${CMAKE_INSTALL_BINDIR})
        set(person_library_dir ${person_layout_dir}/${CMAKE_INSTALL_LIBDIR})
    endif()
endif()

# A static program takes the record's objects, whatever kind of library is
# built beside it. A dynamic one links the library, and finds a shared one
# through the RUNPATH above; the installed program (INSTALLED) has that
# RUNPATH in the build tree too.
function(person_link_program target)
    if(person_static_program)
        target_link_libraries(${target} PRIVATE person_objects)
        target_link_options(${target} PRIVATE -static -Wl,--gc-sections)
        if(person_ordered_program)
            # The program's own sources; the record's objects are compiled so
            # too (PersonRecord.cmake).
            target_compile_options(${target} PRIVATE -ffunction-sections -fdata-sections)
            target_link_options(${target} PRIVATE -fuse-ld=lld
                LINKER:--symbol-ordering-file=${person_link_order}
                LINKER:--no-warn-symbol-ordering)
            set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${person_link_order})
        endif()
        return()
    endif()
    target_link_libraries(${target} PRIVATE person_record)
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "${person_install_runpath}")
    if(ARGV1 STREQUAL "INSTALLED" AND person_program_build_runpath)
        set_target_properties(${target} PROPERTIES BUILD_WITH_INSTALL_RPATH ON)
        if(person_program_dir)
            set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${person_program_dir})
            set_target_properties(person_record PROPERTIES
                LIBRARY_OUTPUT_DIRECTORY ${person_library_dir})
        endif()
    endif()
endfunction()
