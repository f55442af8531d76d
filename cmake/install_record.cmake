# The install's record of what it wrote, which the uninstall (uninstall.py)
# reads as data. It is kept in the file PERSON_INSTALL_RECORD names in the
# environment at install time (an absolute path), or else in the build
# folder, and holds one entry a line, each field its bytes in hex, or "-"
# for none, so that no byte of a path needs quoting:
#   person-install-record 1
#   destdir D                      the install's DESTDIR
#   prefix P                       its prefix
#   root PATH REAL                 a folder entries lie under, and its real path
#   file STATE PATH SHA256 TARGET FOLDER KEEP
#   folder STATE PATH REAL         a folder the install created
#   end N                          the number of lines between the first and this
# A file has the SHA-256 of what was written or, for a link, its target,
# the real path of the folder it lies in, and the other kind's file it is
# kept beside. STATE is "pending" from the install's first rule, which
# lists what the install is about to write, to its last, which confirms
# each entry with what it wrote: a failed install leaves pending entries,
# which the uninstall never removes.
#
# The list comes from the install itself: the first rule rehearses it into
# a scratch DESTDIR beside the record, so that a new install rule needs no
# other change. Every install rule then writes again what is up to date by
# its time, so that what is recorded is what the build installs.

# An install script starts with no policies set: these functions keep the
# ones they are written for, quoted values never taken for variables
# (CMP0054) among them.
cmake_policy(VERSION 3.25)

# Sets OUT to VALUE as a field of the record.
function(person_field out value)
    if(value STREQUAL "")
        set(${out} "-" PARENT_SCOPE)
    else()
        string(HEX "${value}" value)
        set(${out} "${value}" PARENT_SCOPE)
    endif()
endfunction()

# Sets OUT to the bytes that the field FIELD stands for.
function(person_unfield out field)
    set(value "")
    if(NOT field STREQUAL "-")
        string(LENGTH "${field}" n)
        set(i 0)
        while(i LESS n)
            string(SUBSTRING "${field}" ${i} 2 byte)
            math(EXPR byte "0x${byte}")
            string(ASCII ${byte} byte)
            string(APPEND value "${byte}")
            math(EXPR i "${i} + 2")
        endwhile()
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
        if(head STREQUAL "")
            set(head /)
        endif()
        file(REAL_PATH "${head}" head)
        get_filename_component(head "${head}" DIRECTORY)
        if(NOT head STREQUAL "/")
            string(PREPEND rest "${head}")
        endif()
        string(FIND "${rest}" "/../" at)
    endwhile()
    file(REAL_PATH "${rest}" rest)
    set(${out} "${rest}" PARENT_SCOPE)
endfunction()

# Moves the part of the string in the variable REST before the first ';'
# into OUT, and leaves what follows in REST: CMake's list of what it
# installed, split by hand, as a '[' in a path would make list() keep
# several paths as one.
function(person_pop person_pop_rest out)
    # The parameter's name is one no caller's variable has.
    set(rest "${${person_pop_rest}}")
    string(FIND "${rest}" ";" at)
    if(at EQUAL -1)
        set(${out} "${rest}" PARENT_SCOPE)
        set(${person_pop_rest} "" PARENT_SCOPE)
        return()
    endif()
    string(SUBSTRING "${rest}" 0 ${at} part)
    math(EXPR at "${at} + 1")
    string(SUBSTRING "${rest}" ${at} -1 rest)
    set(${out} "${part}" PARENT_SCOPE)
    set(${person_pop_rest} "${rest}" PARENT_SCOPE)
endfunction()

# Refuses, before anything is written, the NAME (PREFIX or DESTDIR) VALUE,
# if it holds what CMake's install would misread: CMake keeps the paths it
# installs in a list, which it splits at ';', so no record of them could be
# exact; and it reads a '\' as a folder separator, so it would install
# somewhere other than the path says.
function(person_install_check name value)
    set(why "")
    if(NOT name STREQUAL "DESTDIR" AND value MATCHES ";")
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

# Sets the caller's `root` to the root that the absolute PATH lies under,
# and `rel` to PATH below it, or `root` to "" if it lies under none, or
# PATH below it holds a '.' or '..', which the uninstall would refuse.
function(person_install_root path)
    set(found "")
    foreach(candidate IN LISTS person_install_roots)
        person_unfield(candidate "${candidate}")
        if(candidate STREQUAL "")
            set(candidate /)
        endif()
        cmake_path(IS_PREFIX candidate "${path}" under)
        string(LENGTH "${candidate}" length)
        string(LENGTH "${found}" longest)
        if(under AND length GREATER longest)
            set(found "${candidate}")
        endif()
    endforeach()
    set(rel "")
    if(NOT found STREQUAL "")
        cmake_path(RELATIVE_PATH path BASE_DIRECTORY "${found}" OUTPUT_VARIABLE rel)
        if("/${rel}/" MATCHES "/\\.\\.?/")
            set(found "")
        endif()
    endif()
    set(root "${found}" PARENT_SCOPE)
    set(rel "${rel}" PARENT_SCOPE)
endfunction()

# Sets the caller's `at` to the index in its list `lines` of the entry of
# KIND for the field PATH, or -1.
function(person_install_find kind path)
    set(at -1)
    set(i 0)
    foreach(line IN LISTS lines)
        if(line MATCHES "^${kind} [a-z]+ ${path} ")
            set(at ${i})
            break()
        endif()
        math(EXPR i "${i} + 1")
    endforeach()
    set(at ${at} PARENT_SCOPE)
endfunction()

# Puts LINE, the entry of KIND for the field PATH, in the caller's list
# `lines`, in place of the one there.
function(person_install_put kind path line)
    person_install_find(${kind} ${path})
    if(at GREATER -1)
        list(REMOVE_AT lines ${at})
        list(INSERT lines ${at} "${line}")
    else()
        list(APPEND lines "${line}")
    endif()
    set(lines "${lines}" PARENT_SCOPE)
endfunction()

# Writes the entries in the list LINES to the record FILE, readable by all
# and writable by its owner alone whatever the umask, through a file
# beside it, so that a record is never half written.
function(person_install_write file lines)
    set(text "person-install-record 1\n")
    set(n 0)
    foreach(line IN LISTS lines)
        string(APPEND text "${line}\n")
        math(EXPR n "${n} + 1")
    endforeach()
    string(APPEND text "end ${n}\n")
    # A file that no one else can open for writing from the start: under
    # umask 000, file(WRITE) would make one that others could hold open.
    execute_process(COMMAND mktemp -- "${file}.XXXXXX"
        OUTPUT_VARIABLE new OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    file(WRITE "${new}" "${text}")
    file(CHMOD "${new}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    file(RENAME "${new}" "${file}")
endfunction()

# Sets the caller's `lines` to the entries of the record FILE, or stops the
# install if FILE is not a whole record.
function(person_install_read file)
    file(STRINGS "${file}" all)
    # The uninstall reads each field; here they need only be fields.
    set(field "[-0-9a-f]+")
    list(LENGTH all n)
    set(why "")
    if(n LESS 2)
        set(why "it is cut short")
    else()
        list(POP_FRONT all first)
        list(POP_BACK all last)
        math(EXPR n "${n} - 2")
        if(NOT first STREQUAL "person-install-record 1")
            set(why "it is not of this version of the record")
        elseif(NOT last STREQUAL "end ${n}")
            set(why "its last line does not count its entries")
        endif()
    endif()
    foreach(line IN LISTS all)
        if(NOT line MATCHES "^(destdir ${field}|prefix ${field}|root ${field} ${field}|file (pending|done) ${field} ${field} ${field} ${field} ${field}|folder (pending|done) ${field} ${field})$")
            set(why "it holds a line that is no entry")
        endif()
    endforeach()
    if(NOT why STREQUAL "")
        person_show(shown "${file}")
        message(FATAL_ERROR "Not installing: the record of this build's installs, ${shown}, "
            "cannot be read: ${why}. Move it away to install, knowing that the uninstall "
            "then no longer removes what it names. Nothing was installed.")
    endif()
    set(lines "${all}" PARENT_SCOPE)
endfunction()

# Runs the install of the script SCRIPT with the settings of this one into
# the scratch folder SCRATCH, and sets the caller's `listed` to the fields
# of what it installed.
function(person_install_rehearse script scratch)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env "DESTDIR=${scratch}/stage"
            "PERSON_INSTALL_REHEARSAL=${scratch}/list"
            ${CMAKE_COMMAND} "-DCMAKE_INSTALL_PREFIX=${CMAKE_INSTALL_PREFIX}"
            "-DCMAKE_INSTALL_CONFIG_NAME=${CMAKE_INSTALL_CONFIG_NAME}"
            "-DCMAKE_INSTALL_COMPONENT=${CMAKE_INSTALL_COMPONENT}"
            "-DCMAKE_INSTALL_DO_STRIP=${CMAKE_INSTALL_DO_STRIP}"
            "-DCMAKE_INSTALL_LOCAL_ONLY=${CMAKE_INSTALL_LOCAL_ONLY}" -P "${script}"
        RESULT_VARIABLE failed OUTPUT_VARIABLE said ERROR_VARIABLE said)
    if(failed OR NOT EXISTS "${scratch}/list")
        file(REMOVE_RECURSE "${scratch}")
        message(FATAL_ERROR "The install's rehearsal in ${scratch} failed, so nothing was "
            "installed:\n${said}")
    endif()
    file(STRINGS "${scratch}/list" listed)
    file(REMOVE_RECURSE "${scratch}")
    set(listed "${listed}" PARENT_SCOPE)
endfunction()

# The last rule of a rehearsal: lists what it installed, one field a line,
# in the file PERSON_INSTALL_REHEARSAL names.
function(person_install_rehearsed)
    set(text "")
    set(rest "${CMAKE_INSTALL_MANIFEST_FILES}")
    while(NOT rest STREQUAL "")
        person_pop(rest path)
        person_field(path "${path}")
        string(APPEND text "${path}\n")
    endwhile()
    file(WRITE "$ENV{PERSON_INSTALL_REHEARSAL}" "${text}")
endfunction()

# The first install rule: refuses a destination the record cannot hold,
# takes the record's lock for the rest of the install, and records as
# pending every file the install is about to write and every folder it is
# about to create. RECORD is the record's place unless the environment
# names another, SCRIPT the install script that this rule is the first of.
function(person_install_begin record script)
    set(prefix "${CMAKE_INSTALL_PREFIX}")
    set(destdir "$ENV{DESTDIR}")
    person_install_check(PREFIX "${prefix}")
    person_install_check(DESTDIR "${destdir}")
    if(DEFINED ENV{PERSON_INSTALL_RECORD})
        set(record "$ENV{PERSON_INSTALL_RECORD}")
        if(NOT IS_ABSOLUTE "${record}")
            message(FATAL_ERROR "PERSON_INSTALL_RECORD must be an absolute path. "
                "Nothing was installed.")
        endif()
    endif()
    get_filename_component(folder "${record}" DIRECTORY)
    if(NOT IS_DIRECTORY "${folder}")
        person_show(shown "${record}")
        message(FATAL_ERROR "The folder of the install's record, ${shown}, does not exist. "
            "Nothing was installed.")
    endif()
    # CMake takes a relative DESTDIR from the working folder of the install;
    # repeated or trailing slashes name the same folder.
    if(NOT destdir STREQUAL "" AND NOT IS_ABSOLUTE "${destdir}")
        set(destdir "${CMAKE_CURRENT_SOURCE_DIR}/${destdir}")
    endif()
    string(REGEX REPLACE "//+" "/" destdir "${destdir}")
    string(REGEX REPLACE "(.)/$" "\\1" destdir "${destdir}")

    # Made by the owner's umask only: one that others could open, they
    # could hold locked. Held until the install ends, however it ends.
    execute_process(COMMAND sh -c [[umask 022 && : >>"$1"]] sh "${record}.lock"
        COMMAND_ERROR_IS_FATAL ANY)
    file(LOCK "${record}.lock" GUARD PROCESS TIMEOUT 600 RESULT_VARIABLE locked)
    if(NOT locked EQUAL 0)
        message(FATAL_ERROR "The record of this build's installs is busy: another install "
            "or uninstall of it has not ended in 600 s (${locked}). Nothing was installed.")
    endif()

    execute_process(COMMAND mktemp -d -- "${record}.rehearsal.XXXXXX"
        OUTPUT_VARIABLE scratch OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    person_install_rehearse("${script}" "${scratch}")

    person_field(destdir_field "${destdir}")
    person_field(prefix_field "${prefix}")
    set(lines "destdir ${destdir_field}" "prefix ${prefix_field}")
    if(EXISTS "${record}")
        person_install_read("${record}")
        list(GET lines 0 old_destdir)
        list(GET lines 1 old_prefix)
        if(NOT old_destdir STREQUAL "destdir ${destdir_field}"
                OR NOT old_prefix STREQUAL "prefix ${prefix_field}")
            string(REGEX REPLACE "^[a-z]+ " "" old_destdir "${old_destdir}")
            string(REGEX REPLACE "^[a-z]+ " "" old_prefix "${old_prefix}")
            person_unfield(old_destdir "${old_destdir}")
            person_unfield(old_prefix "${old_prefix}")
            person_show(before "${old_destdir}${old_prefix}")
            message(NOTICE "This build's last install went to ${before}: its record is "
                "replaced, and the uninstall no longer removes those files.")
            set(lines "destdir ${destdir_field}" "prefix ${prefix_field}")
        endif()
    endif()

    # The roots: the prefix, and under a DESTDIR the DESTDIR itself, for
    # the folders above the prefix that the install makes; a file outside
    # both (an absolute install folder) lies under the nearest folder above
    # it that is there already.
    set(top "${prefix}")
    if(top STREQUAL "")
        set(top /)
    endif()
    person_field(person_install_roots "${top}")
    if(NOT destdir STREQUAL "")
        person_field(field /)
        list(APPEND person_install_roots "${field}")
    endif()
    foreach(path IN LISTS listed)
        person_unfield(path "${path}")
        person_install_root("${path}")
        if(root STREQUAL "")
            get_filename_component(top "${path}" DIRECTORY)
            while(NOT IS_DIRECTORY "${destdir}${top}" AND NOT top STREQUAL "/")
                get_filename_component(top "${top}" DIRECTORY)
            endwhile()
            person_field(field "${top}")
            list(APPEND person_install_roots "${field}")
        endif()
    endforeach()
    list(REMOVE_DUPLICATES person_install_roots)
    foreach(field IN LISTS person_install_roots)
        if(NOT "${lines}" MATCHES "(^|;)root ${field} ")
            list(APPEND lines "root ${field} -")
        endif()
    endforeach()

    # Each file listed, and each folder above it up to its root that is not
    # there yet: under a DESTDIR, up to the DESTDIR itself.
    set(top /)
    set(files "")
    set(folders "")
    foreach(field IN LISTS listed)
        person_unfield(path "${field}")
        person_install_root("${path}")
        if(root STREQUAL "")
            continue()
        endif()
        list(APPEND files "${field}")
        person_install_put(file ${field} "file pending ${field} - - - -")
        if(destdir STREQUAL "")
            set(top "${root}")
        endif()
        get_filename_component(dir "${path}" DIRECTORY)
        while(NOT IS_DIRECTORY "${destdir}${dir}")
            cmake_path(IS_PREFIX top "${dir}" inside)
            if(NOT inside)
                break()
            endif()
            person_field(dir_field "${dir}")
            if(NOT dir_field IN_LIST folders)
                list(APPEND folders "${dir_field}")
                person_install_put(folder ${dir_field} "folder pending ${dir_field} -")
            endif()
            if(dir STREQUAL "/" OR dir STREQUAL top)
                break()
            endif()
            get_filename_component(dir "${dir}" DIRECTORY)
        endwhile()
    endforeach()
    person_install_write("${record}" "${lines}")
    set(ENV{CMAKE_INSTALL_ALWAYS} 1)

    foreach(var record destdir lines files folders)
        set(person_install_${var} "${${var}}" PARENT_SCOPE)
    endforeach()
    set(person_install_roots "${person_install_roots}" PARENT_SCOPE)
endfunction()

# The last install rule: confirms each entry with what the install wrote.
# Its arguments are pairs: a file (relative to the prefix) that the
# uninstall leaves while the second one, another install's, is there.
function(person_install_end)
    set(destdir "${person_install_destdir}")
    set(lines "${person_install_lines}")
    set(prefix "${CMAKE_INSTALL_PREFIX}")
    set(keeps "")
    set(i 0)
    while(i LESS ARGC)
        math(EXPR j "${i} + 1")
        person_field(file "${prefix}/${ARGV${i}}")
        person_field(while "${prefix}/${ARGV${j}}")
        list(APPEND keeps "${file}=${while}")
        math(EXPR i "${i} + 2")
    endwhile()

    set(confirmed "")
    set(rest "${CMAKE_INSTALL_MANIFEST_FILES}")
    while(NOT rest STREQUAL "")
        person_pop(rest path)
        set(real "${destdir}${path}")
        person_install_root("${path}")
        if(root STREQUAL "")
            person_show(shown "${path}")
            message(WARNING "${shown} lies under no folder that the record names: the "
                "uninstall will not remove it.")
            continue()
        endif()
        if(NOT IS_SYMLINK "${real}" AND (IS_DIRECTORY "${real}" OR NOT EXISTS "${real}"))
            continue()
        endif()
        set(sha256 -)
        set(target -)
        if(IS_SYMLINK "${real}")
            file(READ_SYMLINK "${real}" target)
            person_field(target "${target}")
        else()
            file(SHA256 "${real}" sha256)
        endif()
        get_filename_component(folder "${real}" DIRECTORY)
        person_real(folder "${folder}")
        person_field(folder "${folder}")
        person_field(field "${path}")
        set(keep -)
        foreach(pair IN LISTS keeps)
            if(pair MATCHES "^${field}=(.*)$")
                set(keep ${CMAKE_MATCH_1})
            endif()
        endforeach()
        person_install_put(file ${field} "file done ${field} ${sha256} ${target} ${folder} ${keep}")
        list(APPEND confirmed "${field}")
    endwhile()
    # What this install listed and did not write is none of its own.
    foreach(field IN LISTS person_install_files)
        if(NOT field IN_LIST confirmed)
            person_install_find(file ${field})
            list(REMOVE_AT lines ${at})
        endif()
    endforeach()
    # Every folder pending, this install's or one that an install of this
    # record which failed was making, is one of its own if it is there.
    set(pending "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^folder pending ([^ ]+) ")
            list(APPEND pending ${CMAKE_MATCH_1})
        endif()
    endforeach()
    foreach(field IN LISTS pending)
        person_unfield(path "${field}")
        person_install_find(folder ${field})
        list(REMOVE_AT lines ${at})
        if(IS_DIRECTORY "${destdir}${path}" AND NOT IS_SYMLINK "${destdir}${path}")
            person_real(real "${destdir}${path}")
            person_field(real "${real}")
            list(APPEND lines "folder done ${field} ${real}")
        endif()
    endforeach()
    # The roots' real paths, as they are now that every folder is there.
    set(i 0)
    foreach(line IN LISTS lines)
        if(line MATCHES "^root ([^ ]+) ")
            person_unfield(path "${CMAKE_MATCH_1}")
            set(fs "${destdir}${path}")
            if(path STREQUAL "/" AND NOT destdir STREQUAL "")
                set(fs "${destdir}")
            endif()
            person_real(real "${fs}")
            person_field(real "${real}")
            list(REMOVE_AT lines ${i})
            list(INSERT lines ${i} "root ${CMAKE_MATCH_1} ${real}")
        endif()
        math(EXPR i "${i} + 1")
    endforeach()
    person_install_write("${person_install_record}" "${lines}")
endfunction()
