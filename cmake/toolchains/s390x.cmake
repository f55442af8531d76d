# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT

# Cross build for s390x Linux with Debian's g++-s390x-linux-gnu, run under qemu-s390x.
set(person_triplet s390x-linux-gnu)
set(person_processor s390x)
set(person_qemu qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
