// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

// A caller's own person.h, included first, with the guard such a header
// usually has: the record's header must not take it for its own.
#define PERSON_H

// Both spellings a caller may use, on every route (installed, embedded,
// pkg-config); they name the one header.
#include <person.h>
#include <person/person.h>

#include <iostream>

int main()
{
    Person p;
    p.init();
    char n[] = "Alexandrina";
    p.set_name(n);
    p.set_age(81);
    std::cout << p.get_name() << ' ' << p.get_age();
    return 0;
}
