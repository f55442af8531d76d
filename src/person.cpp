// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

#include "person.h"

#include <cstdlib>
#include <cstring>

namespace {
// The name buffer's fixed size; one byte of it is the terminator.
constexpr std::size_t name_size = 10;
} // namespace

void Person::init()
{
    name = static_cast<char *>(std::malloc(name_size));
    if (name == nullptr) {
        std::exit(1);
    }
    // A reader of a record that was never named gets "" rather than
    // whatever the heap left in the buffer.
    name[0] = '\0';
    age = 0;
}

void Person::set_name(char *n)
{
    // Bounded copy: strcpy would run past the buffer on a long name, and
    // strncpy would pad the rest of it with NULs. memmove, because get_name
    // lends this very buffer, so n may point into it.
    std::size_t k = 0;
    if (n != nullptr) {
        while (k < name_size - 1 && n[k] != '\0') {
            ++k;
        }
        std::memmove(name, n, k);
    }
    name[k] = '\0';
}

void Person::set_age(int a)
{
    age = a;
}

char *Person::get_name()
{
    return name;
}

int Person::get_age()
{
    return age;
}
