# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT

# Cross build for armel Linux (32-bit Arm, soft float)
# with Debian's g++-arm-linux-gnueabi, run under qemu-arm.
set(person_triplet arm-linux-gnueabi)
set(person_processor arm)
set(person_qemu qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
