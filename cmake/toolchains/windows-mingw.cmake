# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT

# Cross build for 64-bit Windows with Debian's MinGW-w64 compilers, run under
# wine. The posix thread model (g++-mingw-w64-x86-64-posix): GoogleTest needs
# std::mutex, which the win32 model lacks.
#
# Wine runs in a prefix of its own (PERSON_WINEPREFIX, by default under the
# build folder), without a display, debug output or crash dialogs, and finds
# the MinGW runtime DLLs (libstdc++, libgcc, winpthread) through WINEPATH.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(person_triplet x86_64-w64-mingw32)
set(CMAKE_CXX_COMPILER ${person_triplet}-g++-posix)
set(CMAKE_C_COMPILER ${person_triplet}-gcc-posix)
set(CMAKE_RC_COMPILER ${person_triplet}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${person_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(PERSON_WINE wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(PERSON_WINE wine64)
if(NOT PERSON_WINE)
    message(FATAL_ERROR "wine64 runs the Windows build here; install Debian's wine64")
endif()
if(NOT PERSON_WINEPREFIX)
    set(PERSON_WINEPREFIX ${CMAKE_BINARY_DIR}/wine)
endif()
# A list of one word each: WINEPATH's own separator is the semicolon, which a
# CMake list cannot carry, so wine-run.sh builds it.
set(CMAKE_CROSSCOMPILING_EMULATOR sh ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh
    ${PERSON_WINEPREFIX} ${PERSON_WINE})
