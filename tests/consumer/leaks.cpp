// A caller whose records go out of scope, and one that sets a record up
// twice: each leaves a name buffer behind, by the record's design, which a
// leak checker reports unless the suppression files installed beside the
// header tell it of them.
#include <person.h>

#include <iostream>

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
    three_records();
    Person p;
    p.init();
    p.init();
    std::cout << p.get_age() << '\n';
    return 0;
}
