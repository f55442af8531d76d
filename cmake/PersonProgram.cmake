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

# A static program takes the record's objects, whatever kind of library is
# built beside it. A dynamic one links the library, and finds a shared one
# through the RUNPATH above.
function(person_link_program target)
    if(person_static_program)
        target_link_libraries(${target} PRIVATE person_objects)
        target_link_options(${target} PRIVATE -static -Wl,--gc-sections)
        return()
    endif()
    target_link_libraries(${target} PRIVATE person_record)
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "${person_install_runpath}")
endfunction()
