# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT

# Cross build for armhf Linux (32-bit Arm, hard float)
# with Debian's g++-arm-linux-gnueabihf, run under qemu-arm.
set(person_triplet arm-linux-gnueabihf)
set(person_processor arm)
set(person_qemu qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
