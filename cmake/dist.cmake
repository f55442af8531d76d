# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT

# Writes the release tarball OUTPUT from the commit checked out in SOURCE,
# with every path under NAME/; its bill of materials beside it, an SPDX 2.3
# document (NAME.spdx.json, written by the Python 3 script SPDX from the
# tarball's own files); and SHA256SUMS, in the format that sha256sum -c reads,
# with a line for each of the two. When the environment variable
# PERSON_SIGNING_KEY names a key (as gpg's --local-user takes it; gpg's own
# GNUPGHOME names its home where that is not the default), it also writes an
# ASCII-armoured detached signature of each: SIGNATURE, the tarball's, and
# NAME.spdx.json.asc; without one it says that the release is unsigned. A key
# that is named and cannot sign fails, with gpg's reason, and leaves no
# signature.
#   cmake -DGIT=git -DSOURCE=dir -DNAME=person-x.y.z -DOUTPUT=file
#       -DSIGNATURE=file.asc -DSPDX=spdx.py -P dist.cmake
# The same commit gives the same bytes, signed or not: git archive dates
# every file by the commit, the bill is dated by it too, and the settings
# that would change either are fixed here rather than read from the caller's
# git configuration or environment.
find_program(PYTHON python3)
if(NOT PYTHON)
    message(FATAL_ERROR "The release's bill of materials is written by ${SPDX}, which needs "
        "Python 3 (Debian's python3): install it, then run this again")
endif()
get_filename_component(folder "${OUTPUT}" DIRECTORY)
# No path goes into a CMake list: a '[' or a ';' in it would change the items.
set(bill "${folder}/${NAME}.spdx.json")
set(key "$ENV{PERSON_SIGNING_KEY}")
foreach(signature IN ITEMS "${SIGNATURE}" "${bill}.asc")
    if(key STREQUAL "" AND EXISTS "${signature}")
        message(FATAL_ERROR "${signature} is left from a signed run, and no key is named "
            "(PERSON_SIGNING_KEY) to sign this one: remove it, or name the key")
    endif()
endforeach()
if(NOT key STREQUAL "")
    find_program(GPG gpg)
    if(NOT GPG)
        message(FATAL_ERROR "PERSON_SIGNING_KEY names the key '${key}', but there is no gpg "
            "to sign with (Debian's package gnupg)")
    endif()
    # This run writes them anew: none that signs an older file stays if gpg
    # fails.
    file(REMOVE "${SIGNATURE}" "${bill}.asc")
endif()
execute_process(COMMAND "${GIT}" -C "${SOURCE}" status --porcelain --untracked-files=no
    OUTPUT_VARIABLE changed COMMAND_ERROR_IS_FATAL ANY)
if(changed)
    message(WARNING "The tarball holds the commit checked out (HEAD), not the changes "
        "left uncommitted:\n${changed}")
endif()
# Nothing from an earlier run stays beside a new tarball that this run fails
# to describe or sum.
file(REMOVE "${bill}" "${folder}/SHA256SUMS")
set(ENV{GIT_CONFIG_NOSYSTEM} 1)
set(ENV{GIT_CONFIG_GLOBAL} /dev/null)
execute_process(COMMAND "${GIT}" -C "${SOURCE}" -c tar.umask=0022 -c core.autocrlf=false
        -c core.eol=lf archive --format=tar.gz "--prefix=${NAME}/" "--output=${OUTPUT}" HEAD
    COMMAND_ERROR_IS_FATAL ANY)
# The bill's time is the commit's, as the tarball's files' are, whatever the
# caller's SOURCE_DATE_EPOCH says.
execute_process(COMMAND "${GIT}" -C "${SOURCE}" log -1 --format=%ct HEAD
    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
execute_process(COMMAND "${PYTHON}" "${SPDX}" "${OUTPUT}" "${NAME}" "${bill}"
    COMMAND_ERROR_IS_FATAL ANY)
set(sums "")
foreach(made IN ITEMS "${OUTPUT}" "${bill}")
    file(SHA256 "${made}" sum)
    get_filename_component(made_name "${made}" NAME)
    string(APPEND sums "${sum}  ${made_name}\n")
    message(STATUS "${made}\n   sha256 ${sum}")
endforeach()
file(WRITE "${folder}/SHA256SUMS" "${sums}")
message(STATUS "${folder}/SHA256SUMS")
if(key STREQUAL "")
    message(STATUS "The release is unsigned: no key is named in PERSON_SIGNING_KEY")
    return()
endif()
function(person_sign made signature)
    get_filename_component(made_name "${made}" NAME)
    execute_process(COMMAND "${GPG}" --batch --status-fd 1 --detach-sign --armor
            --local-user "${key}" --output "${signature}" "${made}"
        RESULT_VARIABLE failed OUTPUT_VARIABLE status ERROR_VARIABLE said)
    string(STRIP "${said}" said)
    if(failed)
        file(REMOVE "${SIGNATURE}" "${bill}.asc")
        # Indented, gpg's lines are shown as they are, not run together.
        string(REPLACE "\n" "\n  " said "${said}")
        message(FATAL_ERROR "gpg could not sign ${made_name} with the key '${key}' that "
            "PERSON_SIGNING_KEY names, so the release is not signed:\n  ${said}")
    endif()
    string(REGEX MATCH "SIG_CREATED [^\n]* ([0-9A-F]+)" _ "${status}")
    message(STATUS "${signature}\n   signed by the key ${CMAKE_MATCH_1}")
    if(NOT said STREQUAL "")
        message(STATUS "${said}")
    endif()
endfunction()
person_sign("${OUTPUT}" "${SIGNATURE}")
person_sign("${bill}" "${bill}.asc")
