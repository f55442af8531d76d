# Removes what the record RECORD (install_record.cmake) says this build's
# installs wrote, at the destination they wrote it to, and nothing else:
#   cmake -DRECORD=file -P uninstall.cmake
# - A DESTDIR in the environment must be the install's, or it refuses
#   before it removes anything; without one, it works under the install's.
# - A file goes only if it lies under the prefix (or an absolute install
#   folder), the folder it lies in still resolves, through whatever links,
#   to the real folder it did at the install, and it holds what the install
#   wrote: the same bytes, or, for a link, the same target. A file that is
#   now a link goes as a link. One changed since, or replaced by a folder or
#   a special file, is left and named, and so is one that the other kind of
#   library's install, still there, needs too.
# - A folder goes only if the install created it, it is still that real
#   folder, and it is empty: rmdir(1) removes nothing else. One that holds
#   other files is left, named, and kept in the record for a later run.
# - What could not be removed or examined is named and kept in the record,
#   and the uninstall fails, so that a second run with the rights it needs
#   ends the job; after a complete one the record goes too.
# Each check and its removal are two steps, as CMake has no way to remove a
# file relative to a folder it holds open: someone who can write the
# install's folders while the uninstall runs could swap one in between.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/install_record.cmake)

if(NOT EXISTS "${RECORD}")
    person_show(shown "${RECORD}")
    message(FATAL_ERROR "Nothing to uninstall: ${shown} does not exist (install first)")
endif()
person_record_lock(RECORD PROCESS)
person_record_read("${RECORD}")
set(destdir "${person_record_destdir}")

set(asked "$ENV{DESTDIR}")
if(NOT asked STREQUAL "")
    if(NOT IS_ABSOLUTE "${asked}")
        set(asked "${CMAKE_CURRENT_SOURCE_DIR}/${asked}")
    endif()
    person_destdir(asked "${asked}")
    if(NOT asked STREQUAL destdir)
        person_show(asked "${asked}")
        if(destdir STREQUAL "")
            set(was "none")
        else()
            person_show(was "${destdir}")
        endif()
        message(FATAL_ERROR "Not uninstalling: DESTDIR is ${asked} (a relative one is taken "
            "from the build folder), but the install had DESTDIR ${was}. Run it with the "
            "install's DESTDIR, or without one. Nothing was removed.")
    endif()
elseif(NOT destdir STREQUAL "")
    person_show(shown "${destdir}")
    message(STATUS "Uninstalling under the install's DESTDIR, ${shown}")
endif()

# Sets OUT to what PATH is, not following a link at its end: link, file,
# unreadable (a file this user cannot read), folder, special (a FIFO, a
# socket, a device), gone, or hidden (it cannot be told whether it is
# there: a folder above it cannot be searched). CMake's own tests cannot
# tell the last two apart, and read a FIFO.
function(person_kind out path)
    execute_process(COMMAND sh -c [[
        p=$1
        if [ -h "$p" ]; then echo link
        elif [ -f "$p" ]; then if [ -r "$p" ]; then echo file; else echo unreadable; fi
        elif [ -d "$p" ]; then echo folder
        elif [ -e "$p" ]; then echo special
        else
            # Gone only if the nearest thing above it that is there is a
            # folder that can be searched, or no folder at all.
            while [ "$p" != / ]; do
                p=${p%/*}
                [ -n "$p" ] || p=/
                if [ -e "$p" ] || [ -h "$p" ]; then break; fi
            done
            if [ ! -d "$p" ] || [ -x "$p" ]; then echo gone; else echo hidden; fi
        fi]] sh "${path}"
        OUTPUT_VARIABLE kind OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    set(${out} ${kind} PARENT_SCOPE)
endfunction()

set(failed 0)
# Names the path SHOWN as left, for WHY, and counts it as a failure.
function(person_left shown)
    string(CONCAT why ${ARGN})
    message(NOTICE "Left: ${shown}: ${why}")
    math(EXPR failed "${failed} + 1")
    set(failed ${failed} PARENT_SCOPE)
endfunction()

# Sets the caller's entry (the variable of entry I of the record's table
# NAME), path, real (the path under DESTDIR), shown and kind.
macro(person_entry name i)
    set(entry person_record_${name}_${i})
    set(path "${${entry}}")
    set(real "${destdir}${path}")
    person_show(shown "${real}")
    person_kind(kind "${real}")
endmacro()

# Sets the caller's `allowed` to whether the recorded PATH, a file or with
# FOLDER a folder, may be touched: it lies under a root (a folder, under a
# DESTDIR, anywhere in it), and the folder it lies in (with FOLDER, the
# folder itself) is still the real folder that the install recorded. A
# path refused is named and counted as left.
function(person_allowed path folder recorded)
    set(allowed OFF PARENT_SCOPE)
    person_show(shown "${destdir}${path}")
    person_record_root("${path}" root)
    if(folder)
        person_real(real "${destdir}${path}")
    else()
        person_real_folder(real "${path}")
    endif()
    if(root EQUAL 0 AND NOT (folder AND NOT destdir STREQUAL ""))
        set(why "it lies outside the prefix")
    elseif(NOT real STREQUAL recorded)
        person_show(real "${real}")
        person_show(recorded "${recorded}")
        set(why "through a link that was not there at the install, it now leads into "
            "${real}, not ${recorded}")
    else()
        set(allowed ON PARENT_SCOPE)
        return()
    endif()
    person_left("${shown}" ${why})
    set(failed ${failed} PARENT_SCOPE)
endfunction()

set(i 0)
while(i LESS person_record_files)
    math(EXPR i "${i} + 1")
    person_entry(file ${i})
    if(kind STREQUAL "gone")
        # Gone from its folder, or with it; not from a folder a new link
        # stands in for.
        person_real_folder(folder "${path}")
        if(NOT folder STREQUAL "" AND NOT folder STREQUAL ${entry}_real)
            person_allowed("${path}" OFF "${${entry}_real}")
            continue()
        endif()
        message(STATUS "Already gone: ${shown}")
        unset(${entry})
        continue()
    elseif(kind STREQUAL "hidden")
        person_left("${shown}" "a folder above it cannot be searched")
        continue()
    endif()
    person_allowed("${path}" OFF "${${entry}_real}")
    if(NOT allowed)
        continue()
    endif()
    set(ours OFF)
    if(kind STREQUAL "link" AND DEFINED ${entry}_target)
        file(READ_SYMLINK "${real}" target)
        if(target STREQUAL ${entry}_target)
            set(ours ON)
        else()
            message(NOTICE "Left: ${shown}: changed since the install (it points elsewhere)")
        endif()
    elseif(kind STREQUAL "link")
        # A link where the install wrote a file holds nothing of anyone's.
        set(ours ON)
    elseif(kind STREQUAL "unreadable")
        person_left("${shown}" "it cannot be read, to tell whether it changed")
        continue()
    elseif(NOT kind STREQUAL "file")
        message(NOTICE "Left: ${shown}: a ${kind} now, not what the install wrote")
    elseif(NOT DEFINED ${entry}_sha256)
        message(NOTICE "Left: ${shown}: a file now, where the install made a link")
    else()
        file(SHA256 "${real}" sha256)
        if(sha256 STREQUAL ${entry}_sha256)
            set(ours ON)
        else()
            message(NOTICE "Left: ${shown}: changed since the install")
        endif()
    endif()
    # Kept beside another install's file; not beside one of this record's
    # own, which this run removes too (a build that changed its kind).
    set(while "${${entry}_keep_while}")
    person_record_find(file "${while}" own)
    if(ours AND DEFINED ${entry}_keep_while AND own EQUAL 0
            AND (EXISTS "${destdir}${while}" OR IS_SYMLINK "${destdir}${while}"))
        person_show(while "${destdir}${while}")
        message(NOTICE "Left: ${shown}: still needed beside ${while}, which another "
            "install wrote")
        set(ours OFF)
    endif()
    if(ours)
        message(STATUS "Uninstalling: ${shown}")
        file(REMOVE "${real}")
        person_kind(kind "${real}")
        if(NOT kind STREQUAL "gone")
            person_left("${shown}" "could not be removed")
            continue()
        endif()
    endif()
    unset(${entry})
endwhile()

# Deepest first, so that a folder is emptied before its parent is tried.
set(deepest 0)
set(i 0)
while(i LESS person_record_folders)
    math(EXPR i "${i} + 1")
    # The number of its parts: one a '/' that something follows.
    string(REGEX REPLACE "/+$" "" slashes "${person_record_folder_${i}}")
    string(REGEX REPLACE "[^/]" "" slashes "${slashes}")
    string(LENGTH "${slashes}" depth_${i})
    if(depth_${i} GREATER deepest)
        set(deepest ${depth_${i}})
    endif()
endwhile()
set(pending 0)
foreach(depth RANGE ${deepest} 0)
    set(i 0)
    while(i LESS person_record_folders)
        math(EXPR i "${i} + 1")
        if(NOT depth_${i} EQUAL depth)
            continue()
        endif()
        person_entry(folder ${i})
        if(kind STREQUAL "gone")
            unset(${entry})
            continue()
        elseif(kind STREQUAL "hidden")
            person_left("${shown}" "a folder above it cannot be searched")
            continue()
        elseif(kind STREQUAL "link")
            person_left("${shown}" "a link now, which is not followed")
            continue()
        elseif(NOT kind STREQUAL "folder")
            message(NOTICE "Left: ${shown}: a ${kind} now, not the folder the install made")
            unset(${entry})
            continue()
        endif()
        person_allowed("${path}" ON "${${entry}_real}")
        if(NOT allowed)
            continue()
        endif()
        execute_process(COMMAND rmdir -- "${real}" RESULT_VARIABLE status
            OUTPUT_QUIET ERROR_VARIABLE why)
        if(status EQUAL 0)
            message(STATUS "Removed the empty folder: ${shown}")
            unset(${entry})
            continue()
        endif()
        # Not removed: it holds files (another's, or ours that are left), or
        # it could not be removed.
        execute_process(COMMAND ls -A -- "${real}" RESULT_VARIABLE status
            OUTPUT_VARIABLE entries ERROR_QUIET)
        if(NOT status EQUAL 0 OR entries STREQUAL "")
            string(STRIP "${why}" why)
            person_left("${shown}" "${why}")
            continue()
        endif()
        # Kept for a later run, once it is empty; said only if no file of
        # the install is left in it.
        math(EXPR pending "${pending} + 1")
        set(ours OFF)
        set(j 0)
        while(j LESS person_record_files)
            math(EXPR j "${j} + 1")
            if(DEFINED person_record_file_${j})
                cmake_path(IS_PREFIX path "${person_record_file_${j}}" NORMALIZE under)
                if(under)
                    set(ours ON)
                endif()
            endif()
        endwhile()
        if(NOT ours)
            message(NOTICE "Left: ${shown}: it holds files that the install did not write; "
                "the next uninstall removes it once it is empty")
        endif()
    endwhile()
endforeach()

person_show(shown "${RECORD}")
if(failed GREATER 0)
    person_record_write("${RECORD}")
    message(FATAL_ERROR "The uninstall is not complete: ${failed} path(s) above are left. "
        "${shown} keeps what is still installed; run the uninstall again once they can be "
        "removed.")
elseif(pending GREATER 0)
    person_record_write("${RECORD}")
    message(STATUS "${shown} keeps ${pending} folder(s) the install made, which hold files "
        "of others now")
    return()
endif()
file(REMOVE "${RECORD}")
if(EXISTS "${RECORD}")
    message(FATAL_ERROR "The uninstall removed every file, but not its record ${shown}")
endif()
