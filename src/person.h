#ifndef PERSON_H
#define PERSON_H

// A person's record. Call init before anything else; there is no constructor,
// and the name buffer is never released.
class Person {
public:
    void init();
    // Names longer than 9 characters are cut to their first 9; n may point
    // into this record's own buffer, and a null n stores the empty name.
    void set_name(char *n);
    void set_age(int a);
    char *get_name();
    int get_age();

private:
    char *name;
    int age;
};

#endif
