#ifndef PERSON_H
#define PERSON_H

// A person's record: a name of at most 9 characters, kept in a 10-byte
// buffer on the heap, and an age. It has no constructor and no destructor:
// - Call init first, before any other member. It allocates the name buffer
//   and sets the name to "" and the age to 0. When the heap refuses the
//   buffer, init ends the whole process with exit status 1.
// - Nothing ever releases the buffer. A second init takes a new one and
//   leaves the first allocated.
// - A copy of a record shares the original's buffer: set_name through either
//   changes the name both return.
class Person {
public:
    void init();
    // Copies the name into the buffer, cut to its first 9 characters. n may
    // point into this record's own buffer (what get_name returns), and a null
    // n stores the empty name.
    void set_name(char *n);
    void set_age(int a);
    // The buffer itself, not a copy: the next set_name changes what it
    // points to.
    char *get_name();
    int get_age();

private:
    char *name;
    int age;
};

#endif
