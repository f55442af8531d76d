# Cross build for WebAssembly (wasm32-wasi) with Debian's clang-14, wasi-libc
# and libc++ for wasm32, run under Node's WASI (wasi-run.mjs). Debian's
# clang searches the machine's /usr/include for this target too: a sysroot of
# two links, to wasi-libc's headers and libraries, keeps it to those.
# CMake 3.25 knows no WASI platform; wasi/Platform/WASI.cmake names its files.
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/wasi)
set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)

set(person_wasi_sysroot ${CMAKE_BINARY_DIR}/wasi-sysroot)
file(MAKE_DIRECTORY ${person_wasi_sysroot}/lib)
file(CREATE_LINK /usr/include/wasm32-wasi ${person_wasi_sysroot}/include SYMBOLIC)
file(CREATE_LINK /usr/lib/wasm32-wasi ${person_wasi_sysroot}/lib/wasm32-wasi SYMBOLIC)
# In the flags, not only CMake's compiler target, so that a consumer built by
# a plain compiler call with the build's flags is a WASI program too. WASI
# has no exceptions to unwind.
set(CMAKE_C_FLAGS_INIT "--target=wasm32-wasi --sysroot=${person_wasi_sysroot}")
set(CMAKE_CXX_FLAGS_INIT "--target=wasm32-wasi --sysroot=${person_wasi_sysroot} -fno-exceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "--target=wasm32-wasi --sysroot=${person_wasi_sysroot}")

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
