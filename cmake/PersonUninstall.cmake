# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT

# `cmake --build <build> --target uninstall` removes what this build's
# installs wrote, where they wrote it, and the folders they created, once
# empty. Each install writes an install log of that, person_install_log in
# the build folder, or the file PERSON_INSTALL_LOG names (or its old name,
# PERSON_INSTALL_RECORD), at install and uninstall alike: the install's
# first rule, before anything is written, logs what the install is about to
# write, and its last confirms it; both run in every component's install.
# The log is install_log.py's alone, which writes, reads and checks it; what
# the install copies, where and with which modes, stays CMake's. Without
# Python 3 the install writes no log, saying so, and the uninstall cannot
# run. Included before any other install rule, with person_install_keeps
# set (PersonInstall.cmake). A Windows build is installed from its ZIP
# archive instead, whose staging install writes no log.
if(WIN32 OR NOT CMAKE_HOST_UNIX)
    return()
endif()

find_package(Python3 3.7 COMPONENTS Interpreter QUIET)
if(Python3_Interpreter_FOUND)
    # The interpreter itself, not a launcher in front of it (pyenv's shims
    # start another interpreter first, several times longer than the log's
    # own work), as every install starts it three times.
    execute_process(COMMAND ${Python3_EXECUTABLE} -c "import sys; print(sys.executable)"
        OUTPUT_VARIABLE person_python OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
    if(failed OR NOT IS_ABSOLUTE "${person_python}")
        set(person_python ${Python3_EXECUTABLE})
    endif()
else()
    install(CODE [[message(STATUS "No install log: it needs Python 3 (Debian's python3), which this build did not find, so its uninstall target cannot remove this install")]]
        ALL_COMPONENTS)
    add_custom_target(uninstall
        COMMAND ${CMAKE_COMMAND} -E echo "The uninstall needs Python 3 (Debian's python3) and the install log that an install writes only where Python 3 is. Install python3, configure this build again, install again, then uninstall. Nothing was removed."
        COMMAND ${CMAKE_COMMAND} -E false VERBATIM)
    return()
endif()

# Sets OUT to the words given, each a bracket argument of a level that none
# of its bytes closes, so that no byte of a path is read as syntax in the
# install script. Each word is an argument of its own: a list would join
# two paths at a ';' that an unclosed '[' in the first one hides.
function(person_bracketed out)
    set(text "")
    math(EXPR last "${ARGC} - 1")
    foreach(i RANGE 1 ${last})
        set(word "${ARGV${i}}")
        set(level "")
        while("${word}]" MATCHES "]${level}]")
            string(APPEND level "=")
        endwhile()
        string(APPEND text " [${level}[${word}]${level}]")
    endforeach()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()
set(person_install_log ${PROJECT_BINARY_DIR}/person_install_log)
set(person_log_py ${CMAKE_CURRENT_LIST_DIR}/install_log.py)
# Isolated (-I -S): no variable of the caller's environment, nor any
# package of the user's, is read by what root may run.
foreach(step lock begin end)
    person_bracketed(person_log_${step} "${person_python}" -I -S "${person_log_py}" ${step}
        "${person_install_log}" "${PROJECT_BINARY_DIR}")
endforeach()
person_bracketed(person_keeps ${person_install_keeps})
person_bracketed(person_script "${PROJECT_BINARY_DIR}/cmake_install.cmake")
# The rehearsal, which begin runs into a scratch DESTDIR, is this folder's
# install script with the same settings, and skips both rules: begin names
# its DESTDIR in PERSON_INSTALL_LOG_REHEARSAL too. The lock is held until
# the install ends, however it ends; if an uninstall that ended removed it
# while the install waited (begin says 75), the install takes it again.
set(person_rehearsal [[DEFINED ENV{PERSON_INSTALL_LOG_REHEARSAL} AND NOT "$ENV{DESTDIR}" STREQUAL ""
    AND "$ENV{PERSON_INSTALL_LOG_REHEARSAL}" STREQUAL "$ENV{DESTDIR}"]])
install(CODE "if(NOT (${person_rehearsal}))
    foreach(attempt RANGE 9)
        execute_process(COMMAND ${person_log_lock} OUTPUT_VARIABLE lock RESULT_VARIABLE failed)
        if(failed)
            break()
        endif()
        string(REGEX REPLACE \"\\n$\" \"\" lock \"\${lock}\")
        file(LOCK \"\${lock}\" GUARD PROCESS TIMEOUT 60 RESULT_VARIABLE failed)
        if(failed)
            break()
        endif()
        execute_process(COMMAND ${person_log_begin} \"\${CMAKE_COMMAND}\" ${person_keeps} --
            \"-DCMAKE_INSTALL_PREFIX=\${CMAKE_INSTALL_PREFIX}\"
            \"-DCMAKE_INSTALL_CONFIG_NAME=\${CMAKE_INSTALL_CONFIG_NAME}\"
            \"-DCMAKE_INSTALL_COMPONENT=\${CMAKE_INSTALL_COMPONENT}\"
            \"-DCMAKE_INSTALL_DO_STRIP=\${CMAKE_INSTALL_DO_STRIP}\"
            \"-DCMAKE_INSTALL_LOCAL_ONLY=\${CMAKE_INSTALL_LOCAL_ONLY}\"
            -P ${person_script} RESULT_VARIABLE failed)
        if(NOT failed EQUAL 75)
            break()
        endif()
        file(LOCK \"\${lock}\" RELEASE)
    endforeach()
    if(failed)
        message(FATAL_ERROR \"Nothing was installed (\${failed}).\")
    endif()
    # Every later rule writes its files again, even those CMake would skip
    # as up to date (its test is their time alone), so that they hold what
    # the log says.
    set(ENV{CMAKE_INSTALL_ALWAYS} 1)
endif()" ALL_COMPONENTS)
# The last rule of this folder, after the rules of every folder below it.
# A rehearsal ends there, before CMake writes its list of what it installed.
function(person_install_log_last)
    install(CODE "if(${person_rehearsal})
    return()
endif()
execute_process(COMMAND ${person_log_end} RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR \"The install is whole, but its log could not be completed (\${failed}).\")
endif()" ALL_COMPONENTS)
endfunction()
cmake_language(DEFER CALL person_install_log_last)

add_custom_target(uninstall
    COMMAND ${person_python} -I -S ${person_log_py} uninstall ${person_install_log}
        ${PROJECT_BINARY_DIR}
    VERBATIM)
