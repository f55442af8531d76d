# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT

# The install's record of what it wrote, which the uninstall (uninstall.py)
# reads as data. It is the file PERSON_INSTALL_RECORD names at install time
# (an absolute path), or else person_install_record in the build folder:
#   person-install-record 1
#   destdir D
#   prefix P
#   file STATE PATH SHA256 TARGET FOLDER KEEP
#   folder STATE PATH REAL
#   end N
# one entry a line, each field its bytes in hex, "-" for none, so that no
# byte of a path needs quoting, and N the number of lines between the first
# and the last. A file has the SHA-256 of what was written or, for a link,
# its target, the real path of the folder it lies in, and the other kind's
# file it is kept beside; a folder is one the install created. STATE is
# "pending" from the install's first rule, which lists what the install is
# about to write, to its last, which confirms each entry with what it
# wrote: a failed install leaves pending entries, which the uninstall never
# removes. The list comes from the install itself, rehearsed into a scratch
# DESTDIR, so that a new install rule needs no other change.

# An install script starts with no policies set: these functions keep the
# ones they are written for, quoted values never taken for variables
# (CMP0054) among them.
cmake_policy(VERSION 3.25)

# Sets OUT to VALUE as a field of the record.
function(person_field out value)
    set(field -)
    if(NOT value STREQUAL "")
        string(HEX "${value}" field)
    endif()
    set(${out} "${field}" PARENT_SCOPE)
endfunction()

# Sets OUT to the bytes that the field FIELD stands for.
function(person_unfield out field)
    set(value "")
    if(NOT field STREQUAL "-")
        string(REGEX MATCHALL ".." bytes "${field}")
        foreach(byte IN LISTS bytes)
            math(EXPR byte "0x${byte}")
            string(ASCII ${byte} byte)
            string(APPEND value "${byte}")
        endforeach()
    endif()
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

# Sets OUT to PATH as a message shows it, on one line.
function(person_show out path)
    string(REPLACE "\n" "\\n" path "${path}")
    string(REPLACE "\r" "\\r" path "${path}")
    set(${out} "'${path}'" PARENT_SCOPE)
endfunction()

# Sets OUT to the real path of the absolute PATH as the kernel resolves it:
# each '..' from where the links before it led. REAL_PATH alone takes a
# '..' away by the path's letters first.
function(person_real out path)
    set(rest "${path}/")
    string(FIND "${rest}" "/../" at)
    while(at GREATER -1)
        string(SUBSTRING "${rest}" 0 ${at} head)
        math(EXPR at "${at} + 3")
        string(SUBSTRING "${rest}" ${at} -1 rest)
        file(REAL_PATH "${head}/" head)
        get_filename_component(head "${head}" DIRECTORY)
        if(NOT head STREQUAL "/")
            string(PREPEND rest "${head}")
        endif()
        string(FIND "${rest}" "/../" at)
    endwhile()
    file(REAL_PATH "${rest}" rest)
    set(${out} "${rest}" PARENT_SCOPE)
endfunction()

# Sets OUT to the fields of the paths CMake installed, in the order it did:
# its list split by hand, as a '[' in a path would make list() keep
# several paths as one.
function(person_installed out)
    set(fields "")
    set(rest "${CMAKE_INSTALL_MANIFEST_FILES};")
    string(FIND "${rest}" ";" at)
    while(at GREATER 0)
        string(SUBSTRING "${rest}" 0 ${at} path)
        math(EXPR at "${at} + 1")
        string(SUBSTRING "${rest}" ${at} -1 rest)
        person_field(path "${path}")
        list(APPEND fields ${path})
        string(FIND "${rest}" ";" at)
    endwhile()
    set(${out} "${fields}" PARENT_SCOPE)
endfunction()

# Refuses, before anything is written, the NAME (PREFIX, DESTDIR or record) VALUE,
# if it holds what CMake's install would misread: CMake keeps the paths it
# installs in a list, which it splits at ';', so no record of them could be
# exact; and it reads a '\' as a folder separator, so it would install
# somewhere other than the path says.
function(person_install_check name value)
    set(why "")
    if(name STREQUAL "PREFIX" AND value MATCHES ";")
        set(why "it holds a ';', which CMake's list of installed files splits")
    elseif(value MATCHES "[\\]")
        set(why "it holds a '\\', which CMake takes for a '/'")
    elseif(name STREQUAL "PREFIX" AND NOT value STREQUAL "" AND NOT IS_ABSOLUTE "${value}")
        set(why "it is not an absolute path")
    endif()
    if(NOT why STREQUAL "")
        person_show(shown "${value}")
        message(FATAL_ERROR "Cannot install into the ${name} ${shown}: ${why}. "
            "Nothing was installed.")
    endif()
endfunction()

# Sets the caller's `plain` to whether the absolute PATH goes nowhere
# through '.' or '..' below the prefix (or, outside it, at all), nor ends
# in one, as the uninstall refuses a record with such a path.
function(person_install_plain path)
    if(path MATCHES "/\\.\\.?$")
        set(plain OFF PARENT_SCOPE)
        return()
    endif()
    set(rest "${path}")
    cmake_path(IS_PREFIX CMAKE_INSTALL_PREFIX "${path}" under)
    if(path STREQUAL CMAKE_INSTALL_PREFIX)
        set(rest /)
    elseif(under AND NOT CMAKE_INSTALL_PREFIX STREQUAL "")
        cmake_path(RELATIVE_PATH path BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}"
            OUTPUT_VARIABLE rest)
    endif()
    set(plain ON)
    if("/${rest}/" MATCHES "/\\.\\.?/")
        set(plain OFF)
    endif()
    set(plain ${plain} PARENT_SCOPE)
endfunction()

# Puts the entry LINE in the caller's list `lines`, in place of the one of
# the same kind and path.
function(person_install_put line)
    string(REGEX MATCH "^([a-z]+) [a-z]+ ([0-9a-f]+) " key "${line}")
    set(key "^${CMAKE_MATCH_1} [a-z]+ ${CMAKE_MATCH_2} ")
    set(i 0)
    foreach(old IN LISTS lines)
        if(old MATCHES "${key}")
            list(REMOVE_AT lines ${i})
            list(INSERT lines ${i} "${line}")
            set(lines "${lines}" PARENT_SCOPE)
            return()
        endif()
        math(EXPR i "${i} + 1")
    endforeach()
    list(APPEND lines "${line}")
    set(lines "${lines}" PARENT_SCOPE)
endfunction()

# Writes the entries LINES to the record FILE, readable by all and writable
# by its owner alone whatever the umask, through a file beside it, so that
# a record is never half written.
function(person_install_write file lines)
    list(LENGTH lines n)
    list(JOIN lines "\n" text)
    # A file that no one else can open for writing from the start: under
    # umask 000, file(WRITE) would make one that others could hold open.
    execute_process(COMMAND mktemp -- "${file}.XXXXXX"
        OUTPUT_VARIABLE new OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    file(WRITE "${new}" "person-install-record 1\n${text}\nend ${n}\n")
    file(CHMOD "${new}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    file(RENAME "${new}" "${file}")
endfunction()

# Sets the caller's `lines` to the entries of the record FILE, or stops the
# install, which would lose what the record names, if it is not whole. The
# uninstall reads each field; here they need only be fields.
function(person_install_read file)
    file(STRINGS "${file}" lines)
    list(LENGTH lines n)
    math(EXPR n "${n} - 2")
    set(f "[-0-9a-f]+")
    set(whole OFF)
    if(n GREATER_EQUAL 0)
        list(POP_FRONT lines first)
        list(POP_BACK lines last)
        if(first STREQUAL "person-install-record 1" AND last STREQUAL "end ${n}")
            set(whole ON)
        endif()
    endif()
    foreach(line IN LISTS lines)
        if(NOT line MATCHES "^(destdir ${f}|prefix ${f}|file (pending|done) ${f} ${f} ${f} ${f} ${f}|folder (pending|done) ${f} ${f})$")
            set(whole OFF)
        endif()
    endforeach()
    if(NOT whole)
        person_show(shown "${file}")
        message(FATAL_ERROR "Not installing: the record of this build's installs, ${shown}, "
            "cannot be read. Move it away to install, knowing that the uninstall then no "
            "longer removes what it names. Nothing was installed.")
    endif()
    set(lines "${lines}" PARENT_SCOPE)
endfunction()

# The first install rule: refuses a destination the record cannot hold,
# takes the record's lock for the rest of the install, rehearses the
# install script SCRIPT with this one's settings, and records as pending
# every file it wrote and every folder above one that is not here yet, up
# to the prefix (under a DESTDIR, to the DESTDIR itself), but one that '..'
# reaches. RECORD is the record's place unless the environment names
# another.
function(person_install_begin record script)
    set(prefix "${CMAKE_INSTALL_PREFIX}")
    set(destdir "$ENV{DESTDIR}")
    person_install_check(PREFIX "${prefix}")
    person_install_check(DESTDIR "${destdir}")
    if(DEFINED ENV{PERSON_INSTALL_RECORD})
        set(record "$ENV{PERSON_INSTALL_RECORD}")
    endif()
    person_install_check(record "${record}")
    get_filename_component(folder "${record}" DIRECTORY)
    if(NOT IS_ABSOLUTE "${record}" OR NOT IS_DIRECTORY "${folder}")
        person_show(shown "${record}")
        message(FATAL_ERROR "The install's record, ${shown}, is not an absolute path in a "
            "folder that is there. Nothing was installed.")
    endif()
    # CMake takes a relative DESTDIR from the working folder of the install;
    # repeated or trailing slashes name the same folder.
    if(NOT destdir STREQUAL "" AND NOT IS_ABSOLUTE "${destdir}")
        set(destdir "${CMAKE_CURRENT_SOURCE_DIR}/${destdir}")
    endif()
    string(REGEX REPLACE "//+" "/" destdir "${destdir}")
    string(REGEX REPLACE "(.)/$" "\\1" destdir "${destdir}")

    # A record is a list of files for the uninstall to remove: no one may be
    # able to write it, or replace it in its folder, but this user, root, or
    # the owner of the build folder, who can change its install script
    # already. A folder others may write is refused unless it is sticky,
    # where they cannot replace what is not theirs. The record is a file or
    # nothing, and the lock never a link, which file(LOCK) would follow and
    # empty the file it leads to, and is made by the owner's umask only: one
    # that others could open, they could hold locked.
    get_filename_component(build "${script}" DIRECTORY)
    execute_process(COMMAND sh -c [[
        set -f
        trusted() { # PATH: writable by others, or owned by someone else
            set -- $(ls -ldn -- "$1")
            case $1 in ?????w*|????????w*) return 1 ;; esac
            [ "$3" = 0 ] || [ "$3" = "$(id -u)" ] || [ "$3" = "$owner" ]
        }
        owner=$(ls -ldn -- "$3" | awk '{ print $3 }')
        case $(ls -ldn -- "$2") in ????????w[!tT]*) exit 1 ;; esac
        if [ -e "$1" ] || [ -h "$1" ]; then
            [ -f "$1" ] && [ ! -h "$1" ] && trusted "$1" || exit 1
        fi
        [ ! -h "$1.lock" ] && umask 022 && : >>"$1.lock"]] sh "${record}" "${folder}"
            "${build}" RESULT_VARIABLE failed)
    if(failed)
        person_show(shown "${record}")
        message(FATAL_ERROR "Not installing: the record ${shown} could have been written by "
            "another user (it, or its folder, is another's or writable by others), or is not "
            "a file, or its lock is a link or cannot be made. Nothing was installed.")
    endif()
    # Held until the install ends, however it ends.
    file(LOCK "${record}.lock" GUARD PROCESS TIMEOUT 600 RESULT_VARIABLE locked)
    if(NOT locked EQUAL 0)
        message(FATAL_ERROR "The record of this build's installs is busy: another install "
            "or uninstall of it has not ended in 600 s (${locked}). Nothing was installed.")
    endif()

    # The rehearsal's folder is made 0700, so that no one can swap in a link.
    execute_process(COMMAND mktemp -d -- "${record}.rehearsal.XXXXXX"
        OUTPUT_VARIABLE scratch OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env "DESTDIR=${scratch}/stage"
            "PERSON_INSTALL_REHEARSAL=${scratch}/list"
            ${CMAKE_COMMAND} "-DCMAKE_INSTALL_PREFIX=${prefix}"
            "-DCMAKE_INSTALL_CONFIG_NAME=${CMAKE_INSTALL_CONFIG_NAME}"
            "-DCMAKE_INSTALL_COMPONENT=${CMAKE_INSTALL_COMPONENT}"
            "-DCMAKE_INSTALL_DO_STRIP=${CMAKE_INSTALL_DO_STRIP}"
            "-DCMAKE_INSTALL_LOCAL_ONLY=${CMAKE_INSTALL_LOCAL_ONLY}" -P "${script}"
        RESULT_VARIABLE failed OUTPUT_VARIABLE said ERROR_VARIABLE said)
    if(NOT failed AND EXISTS "${scratch}/list")
        file(STRINGS "${scratch}/list" listed)
    endif()
    file(REMOVE_RECURSE "${scratch}")
    if(failed OR NOT DEFINED listed)
        message(FATAL_ERROR "The install's rehearsal failed, so nothing was installed:\n"
            "${said}")
    endif()

    person_field(destdir_field "${destdir}")
    person_field(prefix_field "${prefix}")
    set(head "destdir ${destdir_field}" "prefix ${prefix_field}")
    set(lines "${head}")
    if(EXISTS "${record}")
        person_install_read("${record}")
        list(SUBLIST lines 0 2 old)
        if(NOT old STREQUAL head)
            string(REGEX REPLACE "destdir ([^;]+);prefix (.+)" "\\1\\2" before "${old}")
            string(REPLACE "-" "" before "${before}")
            person_unfield(before "${before}")
            person_show(before "${before}")
            message(NOTICE "This build's last install went to ${before}: its record is "
                "replaced, and the uninstall no longer removes those files.")
            set(lines "${head}")
        endif()
    endif()

    set(folders "")
    foreach(field IN LISTS listed)
        person_unfield(path "${field}")
        person_install_plain("${path}")
        if(NOT plain)
            continue()
        endif()
        person_install_put("file pending ${field} - - - -")
        get_filename_component(dir "${path}" DIRECTORY)
        # A file or a link where a folder goes is someone else's: the install
        # fails there.
        while(NOT EXISTS "${destdir}${dir}" AND NOT IS_SYMLINK "${destdir}${dir}")
            # A folder '..' reaches is not the install's to make.
            person_install_plain("${dir}")
            if(NOT plain)
                break()
            endif()
            person_field(dir_field "${dir}")
            if(NOT dir_field IN_LIST folders)
                list(APPEND folders ${dir_field})
                person_install_put("folder pending ${dir_field} -")
            endif()
            # Without a DESTDIR, the folders above the prefix are the user's.
            if(dir STREQUAL "/" OR (dir STREQUAL prefix AND destdir STREQUAL ""))
                break()
            endif()
            get_filename_component(dir "${dir}" DIRECTORY)
        endwhile()
    endforeach()
    person_install_write("${record}" "${lines}")
    # Every later rule writes its files again, even those CMake would skip
    # as up to date (its test is their time alone), so that the hashes the
    # last rule records are those of what the build installs.
    set(ENV{CMAKE_INSTALL_ALWAYS} 1)
    foreach(var record destdir lines listed)
        set(person_install_${var} "${${var}}" PARENT_SCOPE)
    endforeach()
endfunction()

# The last install rule: confirms each entry with what the install wrote,
# and every folder pending (this install's, or one that an install of this
# record which failed was making) that is there. Its arguments are pairs:
# a file (relative to the prefix) that the uninstall leaves while the
# second one, another install's, is there.
function(person_install_end)
    set(destdir "${person_install_destdir}")
    set(lines "${person_install_lines}")
    set(keeps "")
    set(i 0)
    while(i LESS ARGC)
        math(EXPR j "${i} + 1")
        set(pair "")
        foreach(path "${ARGV${i}}" "${ARGV${j}}")
            if(NOT IS_ABSOLUTE "${path}")
                set(path "${CMAKE_INSTALL_PREFIX}/${path}")
            endif()
            person_field(path "${path}")
            list(APPEND pair ${path})
        endforeach()
        list(JOIN pair "=" pair)
        list(APPEND keeps "${pair}")
        math(EXPR i "${i} + 2")
    endwhile()

    # What the rehearsal listed and this install did not write is not its own.
    person_installed(installed)
    foreach(field IN LISTS person_install_listed)
        if(NOT field IN_LIST installed)
            list(FILTER lines EXCLUDE REGEX "^file pending ${field} ")
        endif()
    endforeach()
    foreach(field IN LISTS installed)
        person_unfield(path "${field}")
        person_install_plain("${path}")
        if(NOT plain)
            person_show(shown "${path}")
            message(WARNING "${shown} is reached through '.' or '..' from the prefix, or "
                "outside it: the uninstall will not remove it.")
            continue()
        endif()
        set(fs "${destdir}${path}")
        if(NOT IS_SYMLINK "${fs}" AND (IS_DIRECTORY "${fs}" OR NOT EXISTS "${fs}"))
            list(FILTER lines EXCLUDE REGEX "^file pending ${field} ")
            continue()
        endif()
        set(sha256 -)
        set(target -)
        if(IS_SYMLINK "${fs}")
            file(READ_SYMLINK "${fs}" target)
            person_field(target "${target}")
        else()
            file(SHA256 "${fs}" sha256)
        endif()
        get_filename_component(folder "${fs}" DIRECTORY)
        person_real(folder "${folder}")
        person_field(folder "${folder}")
        set(keep -)
        foreach(pair IN LISTS keeps)
            if(pair MATCHES "^${field}=(.*)$")
                set(keep ${CMAKE_MATCH_1})
            endif()
        endforeach()
        person_install_put("file done ${field} ${sha256} ${target} ${folder} ${keep}")
    endforeach()
    foreach(line IN LISTS lines)
        if(line MATCHES "^folder pending ([^ ]+) ")
            set(field ${CMAKE_MATCH_1})
            list(FILTER lines EXCLUDE REGEX "^folder pending ${field} ")
            person_unfield(path "${field}")
            set(fs "${destdir}${path}")
            if(path STREQUAL "/")
                set(fs "${destdir}")
            endif()
            if(IS_DIRECTORY "${fs}" AND NOT IS_SYMLINK "${fs}")
                person_real(real "${fs}")
                person_field(real "${real}")
                list(APPEND lines "folder done ${field} ${real}")
            endif()
        endif()
    endforeach()
    person_install_write("${person_install_record}" "${lines}")
endfunction()

# The last rule of a rehearsal: lists what it installed, one field a line.
function(person_install_rehearsed)
    person_installed(installed)
    list(JOIN installed "\n" text)
    file(WRITE "$ENV{PERSON_INSTALL_REHEARSAL}" "${text}\n")
endfunction()
