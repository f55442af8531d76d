# Writes the release tarball OUTPUT from the commit checked out in SOURCE,
# with every path under NAME/, and SHA256SUMS beside it, in the format that
# sha256sum -c reads. When the environment variable PERSON_SIGNING_KEY names
# a key (as gpg's --local-user takes it; gpg's own GNUPGHOME names its home
# where that is not the default), it also writes SIGNATURE, the tarball's
# ASCII-armoured detached signature; without one it says that the release is
# unsigned. A key that is named and cannot sign fails, with gpg's reason.
#   cmake -DGIT=git -DSOURCE=dir -DNAME=person-x.y.z -DOUTPUT=file
#       -DSIGNATURE=file.asc -P dist.cmake
# The same commit gives the same bytes, signed or not: git archive dates
# every file by the commit, and the settings that would change its output
# are fixed here rather than read from the caller's git configuration.
set(key "$ENV{PERSON_SIGNING_KEY}")
if(key STREQUAL "" AND EXISTS "${SIGNATURE}")
    message(FATAL_ERROR "${SIGNATURE} is left from a signed run, and no key is named "
        "(PERSON_SIGNING_KEY) to sign this one: remove it, or name the key")
endif()
if(NOT key STREQUAL "")
    find_program(GPG gpg)
    if(NOT GPG)
        message(FATAL_ERROR "PERSON_SIGNING_KEY names the key '${key}', but there is no gpg "
            "to sign with (Debian's package gnupg)")
    endif()
    # This run writes it anew: none that signs an older tarball stays if
    # gpg fails.
    file(REMOVE "${SIGNATURE}")
endif()
execute_process(COMMAND "${GIT}" -C "${SOURCE}" status --porcelain --untracked-files=no
    OUTPUT_VARIABLE changed COMMAND_ERROR_IS_FATAL ANY)
if(changed)
    message(WARNING "The tarball holds the commit checked out (HEAD), not the changes "
        "left uncommitted:\n${changed}")
endif()
get_filename_component(folder "${OUTPUT}" DIRECTORY)
get_filename_component(file "${OUTPUT}" NAME)
set(ENV{GIT_CONFIG_NOSYSTEM} 1)
set(ENV{GIT_CONFIG_GLOBAL} /dev/null)
execute_process(COMMAND "${GIT}" -C "${SOURCE}" -c tar.umask=0022 -c core.autocrlf=false
        -c core.eol=lf archive --format=tar.gz --prefix=${NAME}/ --output=${OUTPUT} HEAD
    COMMAND_ERROR_IS_FATAL ANY)
file(SHA256 "${OUTPUT}" sum)
file(WRITE "${folder}/SHA256SUMS" "${sum}  ${file}\n")
message(STATUS "${OUTPUT}\n   sha256 ${sum} (${folder}/SHA256SUMS)")
if(key STREQUAL "")
    message(STATUS "The release is unsigned: no key is named in PERSON_SIGNING_KEY")
    return()
endif()
execute_process(COMMAND "${GPG}" --batch --status-fd 1 --detach-sign --armor
        --local-user "${key}" --output "${SIGNATURE}" "${OUTPUT}"
    RESULT_VARIABLE failed OUTPUT_VARIABLE status ERROR_VARIABLE said)
string(STRIP "${said}" said)
if(failed)
    # Indented, gpg's lines are shown as they are, not run together.
    string(REPLACE "\n" "\n  " said "${said}")
    message(FATAL_ERROR "gpg could not sign ${file} with the key '${key}' that "
        "PERSON_SIGNING_KEY names, so the release is not signed:\n  ${said}")
endif()
string(REGEX MATCH "SIG_CREATED [^\n]* ([0-9A-F]+)" _ "${status}")
message(STATUS "${SIGNATURE}\n   signed by the key ${CMAKE_MATCH_1}")
if(NOT said STREQUAL "")
    message(STATUS "${said}")
endif()
