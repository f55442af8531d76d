# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT

# The release tarball, as distributions take it: `cmake --workflow --preset
# dist` leaves person-<version>.tar.gz, its bill of materials
# person-<version>.spdx.json and SHA256SUMS in the build folder, and a
# signature of each (.asc) when a key is named (cmake/dist.cmake); the
# distcheck workflow also checks those signatures and the bill against the
# tarball, and builds, tests, installs and uninstalls what the tarball holds
# (cmake/distcheck.sh). git archive makes it from the committed tree, less
# what .gitattributes marks export-ignore, so it needs a git checkout; a tree
# unpacked from a tarball has no such target to offer. The bill is written by
# cmake/spdx.py, so the workflow needs Python 3 as well, found when it runs:
# a build that makes no tarball does not look for it.
find_package(Git QUIET)
if(NOT GIT_FOUND OR NOT EXISTS ${PROJECT_SOURCE_DIR}/.git)
    return()
endif()

set(person_dist_name person-${PROJECT_VERSION})
set(person_dist_tarball ${PROJECT_BINARY_DIR}/${person_dist_name}.tar.gz)
set(person_dist_signature ${person_dist_tarball}.asc)
# On the terminal: gpg may ask for the key's passphrase.
add_custom_target(person_dist
    COMMAND ${CMAKE_COMMAND} -DGIT=${GIT_EXECUTABLE} -DSOURCE=${PROJECT_SOURCE_DIR}
        -DNAME=${person_dist_name} -DOUTPUT=${person_dist_tarball}
        -DSIGNATURE=${person_dist_signature} -DSPDX=${CMAKE_CURRENT_LIST_DIR}/spdx.py
        -P ${CMAKE_CURRENT_LIST_DIR}/dist.cmake
    USES_TERMINAL VERBATIM)
add_custom_target(person_distcheck
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/distcheck.sh ${person_dist_tarball} ${person_dist_name}
        ${person_dist_signature}
    DEPENDS person_dist
    USES_TERMINAL VERBATIM)
