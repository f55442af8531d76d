// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

// Started as the program is in the closed-stdout case: exits 0 if fd 1 is
// still closed when main begins, and 1 if something that ran before main (a
// library preloaded into every program, as faketime is) opened a file on the
// freed descriptor, where the program's write would then land.
#include <sys/stat.h>
#include <unistd.h>

int main()
{
    struct stat s = {};
    return fstat(STDOUT_FILENO, &s) == -1 ? 0 : 1;
}
