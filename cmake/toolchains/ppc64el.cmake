# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT

# Cross build for ppc64el Linux (64-bit little-endian POWER)
# with Debian's g++-powerpc64le-linux-gnu, run under qemu-ppc64le.
set(person_triplet powerpc64le-linux-gnu)
set(person_processor ppc64le)
set(person_qemu qemu-ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
