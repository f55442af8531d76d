# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT

# Cross build for aarch64 Linux with Debian's g++-aarch64-linux-gnu, run under qemu-aarch64.
set(person_triplet aarch64-linux-gnu)
set(person_processor aarch64)
set(person_qemu qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
