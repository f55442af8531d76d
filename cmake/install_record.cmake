# The install's record of what it wrote, which the uninstall target
# (uninstall.cmake) reads: the DESTDIR and the prefix of the install, the
# folders files may lie under (the prefix, and the install folders given as
# absolute paths), each file with its SHA-256 or, for a link, its target,
# and the real path (all links resolved) of the folder it lies in, and the
# folders the install created, with their real paths. The record is a
# CMake script of set() calls, each value a bracket argument, so it holds
# any byte a path may hold; it never passes through a CMake list, which
# splits at ';' and mends '[' and ']'.
#
# The first install rule calls person_install_begin, the last one
# person_install_end; both run in every component's install.

# An install script and a -P script start with no policies set: these
# functions keep the ones they are written for, quoted values never taken
# for variables (CMP0054) among them.
cmake_policy(VERSION 3.25)

# Sets OUT to VALUE as a bracket argument that person_record_read gives
# back exactly: the shortest one that VALUE does not close early, opened
# with a line break, which the parser drops, so that one leading VALUE
# survives. The parser also reads a carriage return and line feed as a line
# feed: a carriage return is written as %0D, and a % as %25.
function(person_quote out value)
    string(REPLACE "%" "%25" value "${value}")
    string(REPLACE "\r" "%0D" value "${value}")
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

# Reads the record FILE into the caller's person_record_* variables.
function(person_record_read file)
    include("${file}")
    get_cmake_property(names VARIABLES)
    foreach(name IN LISTS names)
        if(name MATCHES "^person_record_")
            string(REPLACE "%0D" "\r" value "${${name}}")
            string(REPLACE "%25" "%" value "${value}")
            set(${name} "${value}" PARENT_SCOPE)
        endif()
    endforeach()
endfunction()

# Sets OUT to PATH as a message shows it, on one line.
function(person_show out path)
    string(REPLACE "\n" "\\n" path "${path}")
    string(REPLACE "\r" "\\r" path "${path}")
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

# Sets OUT to the DESTDIR PATH without repeated or trailing slashes, which
# name the same folder; '..' and links are left for the kernel to resolve.
function(person_destdir out path)
    string(REGEX REPLACE "//+" "/" path "${path}")
    string(REGEX REPLACE "(.)/$" "\\1" path "${path}")
    set(${out} "${path}" PARENT_SCOPE)
endfunction()

# Runs the shell SCRIPT over the paths in the caller's variables
# <PATHS>_1 to <PATHS>_<COUNT>, each in turn as p, which reach it in the
# environment as PERSON_PATH_1 and on (CMake's lists split at ';' and mend
# '[' and ']'; its environment passes every byte), with COUNT as its first
# argument and the words after it as the next ones, and sets OUT to what it
# said. The script says, for each path, a word and a text with
# `say WORD TEXT`: the text with each % as %25 and each carriage return as
# %0D, since CMake reads a carriage return and line feed from a process as
# a line feed, after its length.
function(person_sh out script paths count)
    foreach(i RANGE 1 ${count})
        set(ENV{PERSON_PATH_${i}} "${${paths}_${i}}")
    endforeach()
    execute_process(COMMAND sh -c "LC_ALL=C; export LC_ALL
        special=\"[%$(printf '\\r')]\"
        say() {
            text= rest=$2
            while [ -n \"$rest\" ]; do
                case $rest in
                %*) text=$text%25 ;;
                $special*) text=$text%0D ;;
                *)
                    head=\${rest%%$special*}
                    text=$text$head
                    rest=\${rest#\"$head\"}
                    continue
                    ;;
                esac
                rest=\${rest#?}
            done
            printf '%s %s\\n%s\\n' \"$1\" \"\${#text}\" \"$text\"
        }
        i=0
        while [ \"$i\" -lt \"$1\" ]; do
            i=$((i + 1))
            eval \"p=\\$PERSON_PATH_$i\"
            ${script}
        done" sh ${count} ${ARGN}
        OUTPUT_VARIABLE said COMMAND_ERROR_IS_FATAL ANY)
    foreach(i RANGE 1 ${count})
        unset(ENV{PERSON_PATH_${i}})
    endforeach()
    set(${out} "${said}" PARENT_SCOPE)
endfunction()

# Reads what a person_sh script said for each path into the caller's
# PREFIX_<N>_<WORD> and PREFIX_<N>_<TEXT> for the Nth.
function(person_sh_read said prefix word text)
    set(n 0)
    while(NOT said STREQUAL "")
        math(EXPR n "${n} + 1")
        string(FIND "${said}" "\n" end)
        string(SUBSTRING "${said}" 0 ${end} head)
        if(NOT head MATCHES "^([a-z]+) ([0-9]+)$")
            message(FATAL_ERROR "Cannot read what the shell said: ${head}")
        endif()
        set(${prefix}_${n}_${word} ${CMAKE_MATCH_1} PARENT_SCOPE)
        math(EXPR start "${end} + 1")
        string(SUBSTRING "${said}" ${start} ${CMAKE_MATCH_2} value)
        string(REPLACE "%0D" "\r" value "${value}")
        string(REPLACE "%25" "%" value "${value}")
        set(${prefix}_${n}_${text} "${value}" PARENT_SCOPE)
        math(EXPR start "${start} + ${CMAKE_MATCH_2} + 1")
        string(SUBSTRING "${said}" ${start} -1 said)
    endwhile()
endfunction()

# Examines the paths in the caller's <PATHS>_1 to <PATHS>_<COUNT> (under
# DESTDIR) in one shell, and sets, for the Nth, the caller's
# PREFIX_<N>_kind to what the path is, not following a link at its end:
# link, file, unreadable (a file this user cannot read), folder, special (a
# FIFO, a socket, a device), gone, or, where it cannot be told whether it
# is there, hidden (a folder above it cannot be searched) or dangling (a
# link above it leads nowhere); and PREFIX_<N>_real to
# the real path, as the kernel resolves it, of the folder the path lies in
# (with MODE folder, of the path itself): each link, then each '..' from
# where the link led, or "" if it cannot be entered. CMake's own tests
# cannot tell gone from hidden and read a FIFO, and its REAL_PATH takes
# '..' away first, by the path's letters.
function(person_examine paths count mode prefix)
    if(count EQUAL 0)
        return()
    endif()
    # cd -P leaves the physical path in PWD.
    person_sh(said [[
        if [ -h "$p" ]; then kind=link
        elif [ -f "$p" ]; then if [ -r "$p" ]; then kind=file; else kind=unreadable; fi
        elif [ -d "$p" ]; then kind=folder
        elif [ -e "$p" ]; then kind=special
        else
            # Gone only if the nearest thing above it that is there is a
            # folder that can be searched, or no folder at all; not if it
            # is a link that leads nowhere (a disk not mounted, say).
            q=$p
            while [ "$q" != / ]; do
                q=${q%/*}
                [ -n "$q" ] || q=/
                if [ -e "$q" ] || [ -h "$q" ]; then break; fi
            done
            if [ -h "$q" ] && [ ! -e "$q" ]; then kind=dangling
            elif [ ! -d "$q" ] || [ -x "$q" ]; then kind=gone
            else kind=hidden
            fi
        fi
        d=$p
        if [ "$2" = file ]; then
            d=${p%/*}
            [ -n "$d" ] || d=/
        fi
        real=
        if cd -P -- "$d" 2>/dev/null; then real=$PWD; fi
        say "$kind" "$real"]] ${paths} ${count} ${mode})
    person_sh_read("${said}" ${prefix} kind real)
    foreach(n RANGE 1 ${count})
        foreach(field kind real)
            set(${prefix}_${n}_${field} "${${prefix}_${n}_${field}}" PARENT_SCOPE)
        endforeach()
    endforeach()
endfunction()

# Examines, in one shell, the entries of the record's table NAME whose
# indexes are in the list INDEXES, under the caller's destdir
# (person_examine, in MODE), and sets the caller's SEEN_<I>_kind and
# SEEN_<I>_real for each index I.
function(person_examine_entries name indexes mode seen)
    set(n 0)
    foreach(i IN LISTS ${indexes})
        math(EXPR n "${n} + 1")
        set(path_${n} "${destdir}${person_record_${name}_${i}}")
    endforeach()
    person_examine(path ${n} ${mode} person_seen)
    set(n 0)
    foreach(i IN LISTS ${indexes})
        math(EXPR n "${n} + 1")
        foreach(field kind real)
            set(${seen}_${i}_${field} "${person_seen_${n}_${field}}" PARENT_SCOPE)
        endforeach()
    endforeach()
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

# Sets OUT to the number of entries in the record's table NAME
# (person_record_<NAME>_<i>, counted by person_record_<NAME>s), 0 if it has
# none yet.
function(person_record_count name out)
    set(n 0)
    if(DEFINED person_record_${name}s)
        set(n ${person_record_${name}s})
    endif()
    set(${out} ${n} PARENT_SCOPE)
endfunction()

# In the record's table NAME, sets OUT to the index of KEY, or to 0.
function(person_record_find name key out)
    person_record_count(${name} n)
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
        person_record_count(${name} i)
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

# Writes the record held in the caller's person_record_* variables to FILE,
# readable by all and writable by its owner alone whatever the umask (the
# uninstall runs it as code), through a file beside it, so that a record is
# never half written. An entry whose key is unset is left out.
function(person_record_write file)
    set(text "# What this build's install wrote, for its uninstall target; kept\n")
    string(APPEND text "# by each install and uninstall. Not to be edited.\n")
    foreach(var destdir prefix)
        person_quote(q "${person_record_${var}}")
        string(APPEND text "set(person_record_${var} ${q})\n")
    endforeach()
    foreach(name root file folder)
        person_record_count(${name} n)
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
            foreach(field sha256 target real keep_while)
                if(DEFINED person_record_${name}_${i}_${field})
                    person_quote(q "${person_record_${name}_${i}_${field}}")
                    string(APPEND text "set(person_record_${name}_${kept}_${field} ${q})\n")
                endif()
            endforeach()
        endwhile()
        string(APPEND text "set(person_record_${name}s ${kept})\n")
    endforeach()
    # A file that no one else can open for writing from the start: under
    # umask 000, file(WRITE) would make one that others could hold open.
    get_filename_component(folder "${file}" DIRECTORY)
    execute_process(COMMAND mktemp -- "${folder}/.person_install_record.XXXXXX"
        OUTPUT_VARIABLE new OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    file(WRITE "${new}" "${text}")
    file(CHMOD "${new}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    file(RENAME "${new}" "${file}")
endfunction()

# Holds the lock of the record in the variable RECORD until the calling
# function, or with GUARD PROCESS the script, ends: two installs, or an
# install and an uninstall, of one build at once would each write a record
# without the other's files.
macro(person_record_lock record guard)
    # Made by the owner's umask only: one that others could open, they could
    # hold locked.
    execute_process(COMMAND sh -c [[umask 022 && : >>"$1"]] sh "${${record}}.lock"
        COMMAND_ERROR_IS_FATAL ANY)
    file(LOCK "${${record}}.lock" GUARD ${guard} TIMEOUT 600
        RESULT_VARIABLE person_record_locked)
    if(NOT person_record_locked EQUAL 0)
        message(FATAL_ERROR "Cannot lock the record of this build's install: "
            "${person_record_locked}")
    endif()
endmacro()

# Refuses, before anything is written, the NAME (PREFIX, DESTDIR or install
# folder) VALUE, if it holds what CMake's install would misread: CMake keeps
# the paths it installs in a list, which it splits at ';', so no record of
# them could be exact; and it reads a '\' as a folder separator, so it would
# install somewhere other than the path says.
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

# Within person_install_begin: notes the folder DIR, and each one above it
# up to TOP, that does not exist yet under DESTDIR. A folder that '..' takes
# out of TOP is not the install's to make.
function(person_install_news destdir top dir)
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
    set(news ${news} PARENT_SCOPE)
endfunction()

# The first install rule: refuses a destination the record cannot hold
# before anything is written, and notes which of the install's folders do
# not exist yet. Its arguments are pairs: an install folder (relative to
# the prefix, or absolute) and a folder in it that files go to ("." for
# itself). An absolute install folder is a root of its own.
function(person_install_begin)
    set(prefix "${CMAKE_INSTALL_PREFIX}")
    set(destdir "$ENV{DESTDIR}")
    person_install_check(PREFIX "${prefix}")
    person_install_check(DESTDIR "${destdir}")
    set(i 0)
    while(i LESS ARGC)
        person_install_check("install folder" "${ARGV${i}}")
        math(EXPR i "${i} + 2")
    endwhile()
    # CMake takes a relative DESTDIR from the working folder of the install.
    if(NOT destdir STREQUAL "" AND NOT IS_ABSOLUTE "${destdir}")
        set(destdir "${CMAKE_CURRENT_SOURCE_DIR}/${destdir}")
    endif()
    person_destdir(destdir "${destdir}")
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
        person_install_news("${destdir}" "${top}" "${dir}")
    endwhile()
    # Under a DESTDIR, the folders above the prefix that the install makes
    # are its own too.
    if(NOT destdir STREQUAL "")
        person_install_news("${destdir}" "/" "${root}")
    endif()
    set(i 0)
    while(i LESS news)
        math(EXPR i "${i} + 1")
        set(person_install_new_${i} "${person_install_new_${i}}" PARENT_SCOPE)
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
    person_record_lock(record FUNCTION)
    # The record's indexes of the files and folders whose real folders are
    # looked up at the end.
    set(files "")
    set(folders "")
    set(destdir "${person_install_destdir}")
    set(prefix "${CMAKE_INSTALL_PREFIX}")
    if(EXISTS "${record}")
        person_record_read("${record}")
        if(NOT "${person_record_destdir}" STREQUAL "${destdir}"
                OR NOT "${person_record_prefix}" STREQUAL "${prefix}")
            person_show(before "${person_record_destdir}${person_record_prefix}")
            message(NOTICE "This build's last install went to ${before}: its record is "
                "replaced, and the uninstall target no longer removes those files.")
            foreach(name root file folder)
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
        person_record_put(file "${path}" i)
        foreach(field sha256 target keep_while)
            unset(person_record_file_${i}_${field})
        endforeach()
        if(IS_SYMLINK "${real}")
            file(READ_SYMLINK "${real}" person_record_file_${i}_target)
        else()
            file(SHA256 "${real}" person_record_file_${i}_sha256)
        endif()
        list(APPEND files ${i})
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
            person_record_put(folder "${dir}" j)
            list(APPEND folders ${j})
        endif()
    endwhile()
    # The real folders, in one shell for the files and one for the folders.
    foreach(name file folder)
        person_examine_entries(${name} ${name}s ${name} seen_${name})
        foreach(i IN LISTS ${name}s)
            set(person_record_${name}_${i}_real "${seen_${name}_${i}_real}")
        endforeach()
    endforeach()
    person_record_write("${record}")
endfunction()
