# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT

# Unpacks the archive ZIP into the folder INTO, emptied first, and fails
# unless it holds the files a Windows user of the record needs.
#   cmake -DZIP=file -DINTO=dir -P unpack.cmake
file(REMOVE_RECURSE "${INTO}")
file(MAKE_DIRECTORY "${INTO}")
file(ARCHIVE_EXTRACT INPUT "${ZIP}" DESTINATION "${INTO}")
get_filename_component(top "${ZIP}" NAME)
string(REGEX REPLACE "\\.zip$" "" top "${top}")
foreach(want bin/person.exe include/person/person.h lib/cmake/person/personConfig.cmake
        share/doc/person/LICENSE)
    if(NOT EXISTS "${INTO}/${top}/${want}")
        message(SEND_ERROR "${ZIP} holds no ${top}/${want}")
    endif()
endforeach()
file(GLOB libraries "${INTO}/${top}/lib/libperson*.a")
if(NOT libraries)
    message(SEND_ERROR "${ZIP} holds no static or import library (lib/libperson*.a)")
endif()
