# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT

# Cross build for mipsel Linux (32-bit little-endian MIPS)
# with Debian's g++-mipsel-linux-gnu, run under qemu-mipsel.
set(person_triplet mipsel-linux-gnu)
set(person_processor mips)
set(person_qemu qemu-mipsel)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
