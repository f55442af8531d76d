# Cross build for i686 Linux with Debian's g++-i686-linux-gnu, run under qemu-i386.
set(person_triplet i686-linux-gnu)
set(person_processor i686)
set(person_qemu qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
# qemu-i386 (Debian 12's qemu-user) never lets a forked child finish: a child
# of fork() spins until it is killed, so the death test cannot run.
set(PERSON_EMULATOR_CANNOT_FORK "qemu-i386 hangs in every child of fork()")
