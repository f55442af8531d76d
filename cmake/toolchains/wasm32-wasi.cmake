# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT

# Cross build for WebAssembly (wasm32-wasi) with Debian's clang, wasi-libc
# and libc++ for wasm32, run under Node's WASI (wasi-run.mjs). Debian's
# clang searches the machine's /usr/include for this target too: a sysroot of
# two links, to wasi-libc's headers and libraries, keeps it to those.
# CMake 3.25 knows no WASI platform; wasi/Platform/WASI.cmake names its files.
# CMake 3.31 and later bring a WASI platform file of their own, which they
# read instead, and which names nothing (a program without .wasm, shared
# libraries allowed): the same file, read again as the rules override after
# whichever platform file was read, sets the names on every CMake.
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/wasi)
set(CMAKE_USER_MAKE_RULES_OVERRIDE ${CMAKE_CURRENT_LIST_DIR}/wasi/Platform/WASI.cmake)
# The clang is the one whose wasm32 runtime is installed (Debian's
# libclang-rt-<version>-dev-wasm32, which libc++-<version>-dev-wasm32 goes
# with): the release's own, whatever its version; the newest, if several are.
file(GLOB person_wasi_builtins /usr/lib/llvm-*/lib/clang/*/lib/wasi/libclang_rt.builtins-wasm32.a)
if(NOT person_wasi_builtins)
    message(FATAL_ERROR "No clang runtime for wasm32 is installed: install Debian's "
        "clang lld llvm wasi-libc libc++-dev-wasm32 libclang-rt-dev-wasm32")
endif()
list(SORT person_wasi_builtins COMPARE NATURAL ORDER DESCENDING)
list(GET person_wasi_builtins 0 person_wasi_builtins)
string(REGEX REPLACE "^(/usr/lib/llvm-[0-9]+)/.*" "\\1/bin" person_wasi_bin ${person_wasi_builtins})
set(CMAKE_C_COMPILER ${person_wasi_bin}/clang)
set(CMAKE_CXX_COMPILER ${person_wasi_bin}/clang++)
# GNU ar writes a wasm32 archive without the index wasm-ld needs; LLVM's,
# of the same version (Debian's llvm, which clang 14 does not pull in),
# writes one.
if(NOT EXISTS ${person_wasi_bin}/llvm-ar OR NOT EXISTS ${person_wasi_bin}/llvm-ranlib)
    message(FATAL_ERROR "No llvm-ar beside ${person_wasi_bin}/clang, to archive wasm32 "
        "objects with: install Debian's llvm")
endif()
set(CMAKE_AR ${person_wasi_bin}/llvm-ar)
set(CMAKE_RANLIB ${person_wasi_bin}/llvm-ranlib)

set(person_wasi_sysroot ${CMAKE_BINARY_DIR}/wasi-sysroot)
file(MAKE_DIRECTORY ${person_wasi_sysroot}/lib)
file(CREATE_LINK /usr/include/wasm32-wasi ${person_wasi_sysroot}/include SYMBOLIC)
file(CREATE_LINK /usr/lib/wasm32-wasi ${person_wasi_sysroot}/lib/wasm32-wasi SYMBOLIC)
# In the flags, not only CMake's compiler target, so that a consumer built by
# a plain compiler call with the build's flags is a WASI program too. WASI
# has no exceptions to unwind. The flags are a command line's words: the
# sysroot is quoted, as the build folder's path may hold a space.
set(person_wasi_flags "--target=wasm32-wasi \"--sysroot=${person_wasi_sysroot}\"")
set(CMAKE_C_FLAGS_INIT "${person_wasi_flags}")
set(CMAKE_CXX_FLAGS_INIT "${person_wasi_flags} -fno-exceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${person_wasi_flags}")

set(CMAKE_FIND_ROOT_PATH ${person_wasi_sysroot})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(PERSON_NODE node)
if(NOT PERSON_NODE)
    message(FATAL_ERROR "Node.js runs the WASI build here; install Debian's nodejs")
endif()
# Node 18 (Debian 12's own) offers WASI only with the flag, which Node 20
# takes and ignores; --no-warnings, as Node says on standard error that WASI
# is experimental.
set(CMAKE_CROSSCOMPILING_EMULATOR ${PERSON_NODE} --experimental-wasi-unstable-preview1
    --no-warnings ${CMAKE_CURRENT_LIST_DIR}/wasi-run.mjs)
