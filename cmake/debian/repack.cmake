# CPack post-build script: makes each .deb again from its contents with
# dpkg-deb, so that the package is the same bytes wherever, whenever and under
# whatever umask it is made. Every directory gets mode 0755, every file 0755
# or 0644 as its owner may run it or not; every entry belongs to root and
# carries one time: SOURCE_DATE_EPOCH when the environment sets it, else the
# date of the newest CHANGELOG entry (CPACK_PERSON_CHANGELOG_EPOCH).
set(epoch "$ENV{SOURCE_DATE_EPOCH}")
if(epoch STREQUAL "")
    set(epoch "${CPACK_PERSON_CHANGELOG_EPOCH}")
endif()
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
    set(tree "${deb}.tree")
    file(REMOVE_RECURSE "${tree}")
    execute_process(COMMAND "${CPACK_PERSON_DPKG_DEB}" --raw-extract "${deb}" "${tree}"
        COMMAND_ERROR_IS_FATAL ANY)
    # CPack gives a package with a library in /usr/lib maintainer scripts that
    # only run ldconfig; the package's ldconfig trigger does that job, and
    # Debian wants the trigger instead.
    if(EXISTS "${tree}/DEBIAN/triggers")
        foreach(script postinst postrm)
            if(EXISTS "${tree}/DEBIAN/${script}")
                file(STRINGS "${tree}/DEBIAN/${script}" lines)
                list(FILTER lines EXCLUDE REGEX
                    "^[ \t]*(#!/bin/sh|set -e|ldconfig|fi|if \\[ \"\\$1\" = \"[a-z]+\" \\]; then)?[ \t]*$")
                if(NOT lines)
                    file(REMOVE "${tree}/DEBIAN/${script}")
                endif()
            endif()
        endforeach()
    endif()
    execute_process(COMMAND find "${tree}" -type d -exec chmod 0755 {} +
        COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND find "${tree}" -type f -perm -u+x -exec chmod 0755 {} +
        COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND find "${tree}" -type f ! -perm -u+x -exec chmod 0644 {} +
        COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND find "${tree}" -exec touch -h -d "@${epoch}" {} +
        COMMAND_ERROR_IS_FATAL ANY)
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -E env "SOURCE_DATE_EPOCH=${epoch}"
            "${CPACK_PERSON_DPKG_DEB}" --root-owner-group -Zxz --build "${tree}" "${deb}"
        OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE "${tree}")
endforeach()
