# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT

# Cross build for mips64el Linux (64-bit little-endian MIPS)
# with Debian's g++-mips64el-linux-gnuabi64, run under qemu-mips64el.
set(person_triplet mips64el-linux-gnuabi64)
set(person_processor mips64)
set(person_qemu qemu-mips64el)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
