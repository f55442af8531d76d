# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT

# Cross build for i686 Linux with Debian's g++-i686-linux-gnu, run under qemu-i386.
set(person_triplet i686-linux-gnu)
set(person_processor i686)
set(person_qemu qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
