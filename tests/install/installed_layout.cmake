# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT

# Fails unless the prefix holds the files where users and packagers look for
# them: the header in its own folder, the pkg-config file, and the library
# (a shared one with its versioned name and both links).
# On Windows a shared library is the DLL in the program's folder and its
# import library.
#   cmake -DBINDIR=dir -DLIBDIR=dir -DINCLUDEDIR=dir -DSHARED=bool -DWINDOWS=bool
#         -DVERSION=x.y.z -DSOVERSION=x -P installed_layout.cmake
set(lib "${LIBDIR}")
set(want "${INCLUDEDIR}/person/person.h" "${lib}/pkgconfig/person.pc")
set(links "")
if(SHARED AND WINDOWS)
    list(APPEND want "${BINDIR}/libperson.dll" "${lib}/libperson.dll.a")
elseif(SHARED)
    list(APPEND want "${lib}/libperson.so.${VERSION}")
    set(links "libperson.so.${SOVERSION}=libperson.so.${VERSION}"
        "libperson.so=libperson.so.${SOVERSION}")
else()
    list(APPEND want "${lib}/libperson.a")
endif()
foreach(f IN LISTS want)
    if(NOT EXISTS "${f}" OR IS_SYMLINK "${f}")
        message(SEND_ERROR "missing: ${f}")
    endif()
endforeach()
foreach(l IN LISTS links)
    string(REPLACE "=" ";" l "${l}")
    list(GET l 0 name)
    list(GET l 1 target)
    file(READ_SYMLINK "${lib}/${name}" got)
    if(NOT got STREQUAL target)
        message(SEND_ERROR "${lib}/${name} points to '${got}', not ${target}")
    endif()
endforeach()
if(EXISTS "${INCLUDEDIR}/person.h")
    message(SEND_ERROR "the header is also installed bare, as ${INCLUDEDIR}/person.h")
endif()
