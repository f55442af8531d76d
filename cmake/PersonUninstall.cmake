# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT

# `cmake --build <build> --target uninstall` removes what this build's
# installs wrote, where they wrote it, and the folders they created, once
# empty (uninstall.py). Each install records that itself
# (install_record.cmake), in person_install_record in the build folder, or
# in the file PERSON_INSTALL_RECORD names, at install and uninstall alike:
# its first rule, before anything is written, records what it is about to
# write, and its last confirms it. Both run in every component's install.
# Included before any other install rule.
#
# The uninstall needs Python 3, for the system calls that remove a file
# relative to a folder held open; the install needs nothing but CMake. A
# Windows build is installed from its ZIP archive instead, whose staging
# install must not replace the record.

# The uninstall leaves FILE while WHILE, another install's file, is there:
# both relative to the prefix.
function(person_uninstall_keeps file while)
    set_property(GLOBAL APPEND PROPERTY person_uninstall_keeps "[==[${file}]==]"
        "[==[${while}]==]")
endfunction()

if(WIN32 OR NOT CMAKE_HOST_UNIX)
    return()
endif()

set(person_install_record ${PROJECT_BINARY_DIR}/person_install_record)
# The rehearsal runs this folder's install script again, with the same
# settings, and skips these two rules.
install(CODE "if(NOT DEFINED ENV{PERSON_INSTALL_REHEARSAL})
    include([==[${CMAKE_CURRENT_LIST_DIR}/install_record.cmake]==])
    person_install_begin([==[${person_install_record}]==]
        [==[${PROJECT_BINARY_DIR}/cmake_install.cmake]==])
endif()" ALL_COMPONENTS)
# The last rule of this folder, after the rules of every folder below it.
# A rehearsal ends there, before CMake writes its list of what it installed.
function(person_install_record_last)
    get_property(keeps GLOBAL PROPERTY person_uninstall_keeps)
    list(JOIN keeps " " keeps)
    install(CODE "if(DEFINED ENV{PERSON_INSTALL_REHEARSAL})
    include([==[${CMAKE_CURRENT_FUNCTION_LIST_DIR}/install_record.cmake]==])
    person_install_rehearsed()
    return()
endif()
person_install_end(${keeps})" ALL_COMPONENTS)
endfunction()
cmake_language(DEFER CALL person_install_record_last)

find_package(Python3 3.7 COMPONENTS Interpreter QUIET)
if(Python3_Interpreter_FOUND)
    set(person_uninstall_command ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/uninstall.py
        ${person_install_record})
else()
    set(person_uninstall_command ${CMAKE_COMMAND} -E echo
        "The uninstall needs Python 3 (Debian's python3); install it, then configure this build again. Nothing was removed."
        COMMAND ${CMAKE_COMMAND} -E false)
endif()
add_custom_target(uninstall COMMAND ${person_uninstall_command} VERBATIM)
