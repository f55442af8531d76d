# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT

# Cross build for riscv64 Linux (64-bit RISC-V)
# with Debian's g++-riscv64-linux-gnu, run under qemu-riscv64.
set(person_triplet riscv64-linux-gnu)
set(person_processor riscv64)
set(person_qemu qemu-riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
