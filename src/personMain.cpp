// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

#include "person.h"

#include <iostream>

int main()
{
    Person x;
    x.init();
    // set_name takes a modifiable buffer, so the literal is copied into one.
    char n[] = "Tev";
    x.set_name(n);
    std::cout << x.get_name();
    // Flush here rather than at exit, so that a write that failed (full disk,
    // closed stdout) ends the run with status 1 instead of 0.
    std::cout.flush();
    return std::cout ? 0 : 1;
}
