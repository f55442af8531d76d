# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT

# The common part of the cross toolchain files beside it: Debian's cross
# compiler for person_triplet, the target's libraries and headers from
# /usr/<triplet>, and qemu-user (person_qemu) to run what is built, with the
# target's loader and libraries found under the same folder. Each file sets
# person_triplet, person_processor and person_qemu, then includes this one;
# a new architecture is a file of that shape and its presets.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${person_processor})
set(CMAKE_CXX_COMPILER ${person_triplet}-g++)
set(CMAKE_C_COMPILER ${person_triplet}-gcc)
set(CMAKE_LIBRARY_ARCHITECTURE ${person_triplet})

set(CMAKE_FIND_ROOT_PATH /usr/${person_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(PERSON_QEMU ${person_qemu})
if(NOT PERSON_QEMU)
    message(FATAL_ERROR "${person_qemu} runs the ${person_processor} build here; "
        "install Debian's qemu-user")
endif()
# The target's loader comes from /usr/<triplet> (-L), but it reads this
# machine's /etc/ld.so.cache, which names the machine's own builds of the
# target's C library where they are installed (libc6-i386 in /lib32, or
# libc6:arm64 and the like in /usr/lib/<triplet>), and mixing the two builds
# breaks programs (a forked child hangs). LD_LIBRARY_PATH, searched before the
# cache, keeps every program on the libraries of /usr/<triplet>.
set(CMAKE_CROSSCOMPILING_EMULATOR ${PERSON_QEMU} -L /usr/${person_triplet}
    -E LD_LIBRARY_PATH=/usr/${person_triplet}/lib)
