// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

// A caller whose records go out of scope, and one that sets a record up
// twice: each leaves a name buffer behind, by the record's design, which a
// leak checker reports unless the suppression files installed beside the
// header tell it of them.
#include <person.h>

#include <cstdlib>
#include <iostream>

#ifdef PERSON_CALLER_LEAKS
// A leak of the caller's own, in functions whose names hold the record's:
// the suppression files must still let it be reported.
namespace app {
struct Person {
    void init_cache() { cache = std::malloc(64); }
    void *cache;
};
} // namespace app

static void callers_own()
{
    app::Person a;
    a.init_cache();
    std::cout << (a.cache != nullptr);
}
#endif

static void three_records()
{
    Person a;
    Person b;
    Person c;
    a.init();
    b.init();
    c.init();
    char n[] = "Tev";
    a.set_name(n);
    std::cout << a.get_name() << b.get_name() << c.get_name();
}

int main()
{
#ifdef PERSON_CALLER_LEAKS
    callers_own();
#endif
    three_records();
    Person p;
    p.init();
    p.init();
    std::cout << p.get_age() << '\n';
    return 0;
}
