# The install's record of what it wrote, which the uninstall target
# (uninstall.cmake) reads: the DESTDIR and the prefix of the install, the
# folders files may lie under (the prefix, and the install folders given
# as absolute paths), each file with its SHA-256 or, for a link, its
# target, the links the install found on the way to its files, and the
# folders it created. The record is a CMake script of set() calls, each
# value a bracket argument, so it holds any byte a path may hold; it never
# passes through a CMake list, which splits at ';' and mends '[' and ']'.
#
# The first install rule calls person_install_begin, the last one
# person_install_end; both run in every component's install.

# An install script and a -P script start with no policies set: these
# functions keep the ones they are written for, quoted values never taken
# for variables (CMP0054) among them.
cmake_policy(VERSION 3.25)

# Sets OUT to VALUE as a bracket argument that CMake reads back exactly:
# the shortest one that VALUE does not close early, opened with a line
# break, which the parser drops, so that one leading VALUE survives.
function(person_quote out value)
    string(LENGTH "${value}" length)
    set(eq "")
    while(TRUE)
        string(FIND "${value}]${eq}]" "]${eq}]" at)
        if(at EQUAL length)
            break()
        endif()
        string(APPEND eq "=")
    endwhile()
    set(${out} "[${eq}[\n${value}]${eq}]" PARENT_SCOPE)
endfunction()

# Sets OUT to PATH as a message shows it, on one line.
function(person_show out path)
    string(REPLACE "\n" "\\n" path "${path}")
    set(${out} "'${path}'" PARENT_SCOPE)
endfunction()

# Sets OUT to BASE/REL, where BASE is an absolute folder, "" for the root
# folder, and REL is relative to it or "." for BASE itself.
function(person_join out base rel)
    if(base STREQUAL "/")
        set(base "")
    endif()
    if(rel STREQUAL ".")
        set(path "${base}")
    else()
        set(path "${base}/${rel}")
    endif()
    if(path STREQUAL "")
        set(path "/")
    endif()
    set(${out} "${path}" PARENT_SCOPE)
endfunction()

# Moves the part of the string in the variable REST before the first SEP
# (a single character) into OUT, and leaves what follows SEP in REST; with
# no SEP, moves all of it.
function(person_pop person_pop_rest sep out)
    # The parameter's name is one no caller's variable has.
    set(rest "${${person_pop_rest}}")
    string(FIND "${rest}" "${sep}" at)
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

# In the record's table NAME (person_record_<NAME>_<i>, counted by
# person_record_<NAME>s), sets OUT to the index of KEY, or to 0.
function(person_record_find name key out)
    set(n 0)
    if(DEFINED person_record_${name}s)
        set(n ${person_record_${name}s})
    endif()
    set(i 0)
    while(i LESS n)
        math(EXPR i "${i} + 1")
        if("${person_record_${name}_${i}}" STREQUAL "${key}")
            set(${out} ${i} PARENT_SCOPE)
            return()
        endif()
    endwhile()
    set(${out} 0 PARENT_SCOPE)
endfunction()

# The same, but adds KEY if it is new.
function(person_record_put name key out)
    person_record_find(${name} "${key}" i)
    if(i EQUAL 0)
        set(i 0)
        if(DEFINED person_record_${name}s)
            set(i ${person_record_${name}s})
        endif()
        math(EXPR i "${i} + 1")
        set(person_record_${name}_${i} "${key}" PARENT_SCOPE)
        set(person_record_${name}s ${i} PARENT_SCOPE)
    endif()
    set(${out} ${i} PARENT_SCOPE)
endfunction()

# Sets OUT to the index of the root that PATH lies under, after both are
# normalised, or to 0 if it lies under none.
function(person_record_root path out)
    cmake_path(NORMAL_PATH path)
    set(i 0)
    while(i LESS person_record_roots)
        math(EXPR i "${i} + 1")
        set(root "${person_record_root_${i}}")
        cmake_path(NORMAL_PATH root)
        cmake_path(IS_PREFIX root "${path}" under)
        if(under)
            set(${out} ${i} PARENT_SCOPE)
            return()
        endif()
    endwhile()
    set(${out} 0 PARENT_SCOPE)
endfunction()

# Walks from the root ROOT down to PATH, excluded unless SELF, through
# each folder that is a link. With RECORD, notes each with its target (the
# install); without, sets OUT to the first one that the install did not
# find there with the same target, or to "" if there is none (the
# uninstall, which follows no link that was not there before).
function(person_record_walk root path self record out)
    file(RELATIVE_PATH rel "${root}" "${path}")
    set(here "${root}")
    set(${out} "" PARENT_SCOPE)
    while(NOT rel STREQUAL "")
        if(NOT self AND NOT rel MATCHES "/")
            break()
        endif()
        person_pop(rel "/" part)
        person_join(here "${here}" "${part}")
        if(NOT IS_SYMLINK "${person_record_destdir}${here}")
            continue()
        endif()
        file(READ_SYMLINK "${person_record_destdir}${here}" target)
        person_record_put(link "${here}" i)
        if(record)
            set(person_record_link_${i} "${here}" PARENT_SCOPE)
            set(person_record_link_${i}_target "${target}" PARENT_SCOPE)
            set(person_record_links ${person_record_links} PARENT_SCOPE)
        elseif(NOT DEFINED person_record_link_${i}_target
                OR NOT "${person_record_link_${i}_target}" STREQUAL "${target}")
            set(${out} "${here}" PARENT_SCOPE)
            return()
        endif()
    endwhile()
endfunction()

# Writes the record held in the caller's person_record_* variables to FILE,
# through a file beside it, so that a record is never half written. An
# entry whose key is unset is left out.
function(person_record_write file)
    set(text "# What this build's install wrote, for its uninstall target; kept\n")
    string(APPEND text "# by each install and uninstall. Not to be edited.\n")
    foreach(var destdir prefix)
        person_quote(q "${person_record_${var}}")
        string(APPEND text "set(person_record_${var} ${q})\n")
    endforeach()
    foreach(name root file link folder)
        set(n 0)
        if(DEFINED person_record_${name}s)
            set(n ${person_record_${name}s})
        endif()
        set(kept 0)
        set(i 0)
        while(i LESS n)
            math(EXPR i "${i} + 1")
            if(NOT DEFINED person_record_${name}_${i})
                continue()
            endif()
            math(EXPR kept "${kept} + 1")
            person_quote(q "${person_record_${name}_${i}}")
            string(APPEND text "set(person_record_${name}_${kept} ${q})\n")
            foreach(field sha256 target keep_while)
                if(DEFINED person_record_${name}_${i}_${field})
                    person_quote(q "${person_record_${name}_${i}_${field}}")
                    string(APPEND text "set(person_record_${name}_${kept}_${field} ${q})\n")
                endif()
            endforeach()
        endwhile()
        string(APPEND text "set(person_record_${name}s ${kept})\n")
    endforeach()
    file(WRITE "${file}.new" "${text}")
    file(RENAME "${file}.new" "${file}")
endfunction()

# The first install rule: refuses a destination the record cannot hold
# before anything is written, and notes which of the install's folders do
# not exist yet. Its arguments are pairs: an install folder (relative to
# the prefix, or absolute) and a folder in it that files go to ("." for
# itself). An absolute install folder is a root of its own.
function(person_install_begin)
    set(prefix "${CMAKE_INSTALL_PREFIX}")
    set(destdir "$ENV{DESTDIR}")
    # CMake keeps the paths it installs in a list, which it splits at ';',
    # so no record of them could be exact; and it reads a '\' as a folder
    # separator, so it would install somewhere other than the path says.
    foreach(var prefix destdir)
        person_show(shown "${${var}}")
        set(why "")
        if(var STREQUAL "prefix" AND prefix MATCHES ";")
            set(why "it holds a ';', which CMake's list of installed files splits")
        elseif("${${var}}" MATCHES "[\\]")
            set(why "it holds a '\\', which CMake takes for a '/'")
        elseif(var STREQUAL "prefix" AND NOT prefix STREQUAL "" AND NOT IS_ABSOLUTE "${prefix}")
            set(why "it is not an absolute path")
        endif()
        if(NOT why STREQUAL "")
            string(TOUPPER ${var} name)
            message(FATAL_ERROR "Cannot install into the ${name} ${shown}: ${why}. "
                "Nothing was installed.")
        endif()
    endforeach()
    # CMake takes a relative DESTDIR from the working folder of the install.
    if(NOT destdir STREQUAL "" AND NOT IS_ABSOLUTE "${destdir}")
        set(destdir "${CMAKE_CURRENT_SOURCE_DIR}/${destdir}")
    endif()
    person_join(root "${prefix}" ".")
    set(roots 1)
    set(person_install_root_1 "${root}" PARENT_SCOPE)
    set(news 0)
    set(i 0)
    while(i LESS ARGC)
        set(base "${ARGV${i}}")
        math(EXPR i "${i} + 1")
        set(sub "${ARGV${i}}")
        math(EXPR i "${i} + 1")
        if(IS_ABSOLUTE "${base}")
            set(top "${base}")
            math(EXPR roots "${roots} + 1")
            set(person_install_root_${roots} "${top}" PARENT_SCOPE)
        else()
            set(top "${root}")
            person_join(base "${root}" "${base}")
        endif()
        person_join(dir "${base}" "${sub}")
        # The folder and each one above it, up to the root it lies under; a
        # folder that '..' takes out of it is not the install's to make.
        while(TRUE)
            cmake_path(IS_PREFIX top "${dir}" NORMALIZE inside)
            if(NOT inside)
                break()
            endif()
            if(NOT IS_DIRECTORY "${destdir}${dir}")
                math(EXPR news "${news} + 1")
                set(person_install_new_${news} "${dir}" PARENT_SCOPE)
            endif()
            if(dir STREQUAL top)
                break()
            endif()
            get_filename_component(dir "${dir}" DIRECTORY)
        endwhile()
    endwhile()
    set(person_install_destdir "${destdir}" PARENT_SCOPE)
    set(person_install_roots ${roots} PARENT_SCOPE)
    set(person_install_news ${news} PARENT_SCOPE)
endfunction()

# The last install rule: adds what this install wrote to the record, or
# starts a new one if the last install went to another destination. Its
# further arguments are pairs: a file (relative to the prefix, or absolute)
# that the uninstall leaves while the second one, another install's, is
# there.
function(person_install_end record)
    set(destdir "${person_install_destdir}")
    set(prefix "${CMAKE_INSTALL_PREFIX}")
    if(EXISTS "${record}")
        include("${record}")
        if(NOT "${person_record_destdir}" STREQUAL "${destdir}"
                OR NOT "${person_record_prefix}" STREQUAL "${prefix}")
            person_show(before "${person_record_destdir}${person_record_prefix}")
            message(NOTICE "This build's last install went to ${before}: its record is "
                "replaced, and the uninstall target no longer removes those files.")
            foreach(name root file link folder)
                set(person_record_${name}s 0)
            endforeach()
        endif()
    endif()
    set(person_record_destdir "${destdir}")
    set(person_record_prefix "${prefix}")
    set(i 0)
    while(i LESS person_install_roots)
        math(EXPR i "${i} + 1")
        person_record_put(root "${person_install_root_${i}}" unused)
    endwhile()

    # CMake's list of what it installed, split by hand: a path holds no
    # ';' (person_install_begin), but a '[' would make list() keep several
    # paths as one.
    set(rest "${CMAKE_INSTALL_MANIFEST_FILES}")
    while(NOT rest STREQUAL "")
        person_pop(rest ";" path)
        set(real "${destdir}${path}")
        person_record_root("${path}" root)
        if(root EQUAL 0)
            person_show(shown "${path}")
            message(WARNING "${shown} lies under neither the prefix nor an absolute "
                "install folder: the uninstall target will not remove it.")
            continue()
        endif()
        if(NOT IS_SYMLINK "${real}" AND (IS_DIRECTORY "${real}" OR NOT EXISTS "${real}"))
            continue()
        endif()
        person_record_walk("${person_record_root_${root}}" "${path}" OFF ON unused)
        person_record_put(file "${path}" i)
        unset(person_record_file_${i}_sha256)
        unset(person_record_file_${i}_target)
        unset(person_record_file_${i}_keep_while)
        if(IS_SYMLINK "${real}")
            file(READ_SYMLINK "${real}" person_record_file_${i}_target)
        else()
            file(SHA256 "${real}" person_record_file_${i}_sha256)
        endif()
    endwhile()

    set(i 1)
    while(i LESS ARGC)
        set(file "${ARGV${i}}")
        math(EXPR i "${i} + 1")
        set(while "${ARGV${i}}")
        math(EXPR i "${i} + 1")
        foreach(var file while)
            if(NOT IS_ABSOLUTE "${${var}}")
                person_join(${var} "${person_install_root_1}" "${${var}}")
            endif()
        endforeach()
        person_record_find(file "${file}" j)
        if(j GREATER 0)
            set(person_record_file_${j}_keep_while "${while}")
        endif()
    endwhile()

    set(i 0)
    while(i LESS person_install_news)
        math(EXPR i "${i} + 1")
        set(dir "${person_install_new_${i}}")
        if(IS_DIRECTORY "${destdir}${dir}" AND NOT IS_SYMLINK "${destdir}${dir}")
            person_record_put(folder "${dir}" unused)
        endif()
    endwhile()
    person_record_write("${record}")
endfunction()
