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
