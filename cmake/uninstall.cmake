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

set(failed 0)
# Names the path SHOWN as left, for WHY, and counts it as a failure.
function(person_left shown)
    string(CONCAT why ${ARGN})
    message(NOTICE "Left: ${shown}: ${why}")
    math(EXPR failed "${failed} + 1")
    set(failed ${failed} PARENT_SCOPE)
endfunction()

# Sets the caller's `unseen` to whether KIND says it cannot be told whether
# the path SHOWN is there (person_examine's hidden and dangling), and if so
# names it as left.
function(person_unseen shown kind)
    set(unseen ON PARENT_SCOPE)
    if(kind STREQUAL "hidden")
        person_left("${shown}" "a folder above it cannot be searched")
    elseif(kind STREQUAL "dangling")
        person_left("${shown}" "a link above it leads nowhere this user can reach now (a "
            "disk not mounted, a folder it cannot search?), so it cannot be told whether it "
            "is still there; once the link leads there again, or is gone, run the uninstall again")
    else()
        set(unseen OFF PARENT_SCOPE)
        return()
    endif()
    set(failed ${failed} PARENT_SCOPE)
endfunction()

# Sets the caller's entry (the variable of entry I of the record's table
# NAME), path, real (the path under DESTDIR), shown, and what SEEN found:
# kind, and at, the real folder it lies in (or, for a folder, its own).
macro(person_entry name i seen)
    set(entry person_record_${name}_${i})
    set(path "${${entry}}")
    set(real "${destdir}${path}")
    person_show(shown "${real}")
    set(kind ${${seen}_${i}_kind})
    set(at "${${seen}_${i}_real}")
endmacro()

# Sets the caller's `allowed` to whether the recorded PATH, a file or with
# FOLDER a folder, may be touched: it lies under a root (a folder, under a
# DESTDIR, anywhere in it), and REAL, the real folder it lies in now (with
# FOLDER, the folder itself), is still the one that the install recorded. A
# path refused is named and counted as left.
function(person_allowed path folder real recorded)
    set(allowed OFF PARENT_SCOPE)
    person_show(shown "${destdir}${path}")
    person_record_root("${path}" root)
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

# Every file is examined first, in one shell, and every one removed is
# examined again after the loop: a shell for each would take most of the
# uninstall's time.
set(files "")
if(person_record_files GREATER 0)
    foreach(i RANGE 1 ${person_record_files})
        list(APPEND files ${i})
    endforeach()
endif()
person_examine_entries(file files file seen)
set(removed "")
foreach(i IN LISTS files)
    person_entry(file ${i} seen)
    if(kind STREQUAL "gone")
        # Gone from its folder, or with it; not from a folder a new link
        # stands in for.
        if(NOT at STREQUAL "" AND NOT at STREQUAL ${entry}_real)
            person_allowed("${path}" OFF "${at}" "${${entry}_real}")
            continue()
        endif()
        message(STATUS "Already gone: ${shown}")
        unset(${entry})
        continue()
    endif()
    person_unseen("${shown}" ${kind})
    if(unseen)
        continue()
    endif()
    person_allowed("${path}" OFF "${at}" "${${entry}_real}")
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
        list(APPEND removed ${i})
        continue()
    endif()
    unset(${entry})
endforeach()
person_examine_entries(file removed file after)
foreach(i IN LISTS removed)
    person_entry(file ${i} after)
    if(NOT kind STREQUAL "gone")
        person_left("${shown}" "could not be removed")
        continue()
    endif()
    unset(${entry})
endforeach()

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
set(folders "")
foreach(depth RANGE ${deepest} 0)
    set(i 0)
    while(i LESS person_record_folders)
        math(EXPR i "${i} + 1")
        if(depth_${i} EQUAL depth)
            list(APPEND folders ${i})
        endif()
    endwhile()
endforeach()
# All examined in one shell, and all tried in one more, in that order; each
# one's real path is checked again just before its rmdir, as a folder above
# could have been swapped for a link since.
person_examine_entries(folder folders folder folder_seen)
set(tried 0)
foreach(i IN LISTS folders)
    person_entry(folder ${i} folder_seen)
    if(kind STREQUAL "gone")
        unset(${entry})
        continue()
    endif()
    person_unseen("${shown}" ${kind})
    if(unseen)
        continue()
    elseif(kind STREQUAL "link")
        person_left("${shown}" "a link now, which is not followed")
        continue()
    elseif(NOT kind STREQUAL "folder")
        message(NOTICE "Left: ${shown}: a ${kind} now, not the folder the install made")
        unset(${entry})
        continue()
    endif()
    person_allowed("${path}" ON "${at}" "${${entry}_real}")
    if(allowed)
        math(EXPR tried "${tried} + 1")
        set(tried_${tried} "${real}")
        set(tried_${tried}_entry ${i})
        set(ENV{PERSON_REAL_${tried}} "${${entry}_real}")
    endif()
endforeach()
# rmdir(1) for each folder allowed, deepest first: moved (it no longer is
# the real folder it was, now the one said), removed, or not because it
# holds files (another's, or ours that are left), or failed, with rmdir's
# reason. The shell stands in the folder to check it, then in its parent,
# by '..', and removes it by its name there: a link swapped in above after
# the check cannot lead the rmdir elsewhere.
if(tried GREATER 0)
    person_sh(said [[
        eval "r=\$PERSON_REAL_$i"
        q=$p
        while [ "$q" != "${q%/}" ]; do q=${q%/}; done
        name=${q##*/}
        if ! cd -P -- "$p" 2>/dev/null; then state=failed why="it cannot be entered now"
        elif [ "$PWD" != "$r" ]; then state=moved why=$PWD
        elif ! cd -P .. 2>/dev/null; then state=failed why="its parent cannot be entered now"
        elif why=$(rmdir -- "./$name" 2>&1); then state=removed why=
        elif entries=$(ls -A -- "./$name" 2>/dev/null) && [ -n "$entries" ]; then state=held why=
        else state=failed
        fi
        cd /
        say "$state" "$why"]] tried ${tried})
    person_sh_read("${said}" tried state why)
endif()
set(n 0)
while(n LESS tried)
    math(EXPR n "${n} + 1")
    unset(ENV{PERSON_REAL_${n}})
    person_entry(folder ${tried_${n}_entry} folder_seen)
    if(tried_${n}_state STREQUAL "moved")
        person_allowed("${path}" ON "${tried_${n}_why}" "${${entry}_real}")
        continue()
    elseif(tried_${n}_state STREQUAL "removed")
        message(STATUS "Removed the empty folder: ${shown}")
        unset(${entry})
        continue()
    elseif(tried_${n}_state STREQUAL "failed")
        person_left("${shown}" "${tried_${n}_why}")
        continue()
    endif()
    # Kept for a later run, once it is empty; said only if nothing of the
    # install is left in it, file or folder.
    math(EXPR pending "${pending} + 1")
    set(ours OFF)
    foreach(name file folder)
        set(j 0)
        while(j LESS person_record_${name}s)
            math(EXPR j "${j} + 1")
            set(left "${person_record_${name}_${j}}")
            if(DEFINED person_record_${name}_${j} AND NOT left STREQUAL path)
                cmake_path(IS_PREFIX path "${left}" NORMALIZE under)
                if(under)
                    set(ours ON)
                endif()
            endif()
        endwhile()
    endforeach()
    if(NOT ours)
        message(NOTICE "Left: ${shown}: it holds files that the install did not write; "
            "the next uninstall removes it once it is empty")
    endif()
endwhile()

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
