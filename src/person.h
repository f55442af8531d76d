// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

#ifndef LIBPERSON_PERSON_PERSON_H
#define LIBPERSON_PERSON_PERSON_H

// PERSON_EXPORT marks what a shared libperson exports, whatever visibility
// its caller compiles with (-fvisibility=hidden, say). The library's build
// defines PERSON_BUILDING_SHARED; a caller of the shared library defines
// PERSON_SHARED, which the CMake package does for it, so that a Windows DLL's
// class is imported, and a header included under #pragma GCC visibility
// push(hidden) still names the library's. For a static libperson it is
// empty.
#if defined(_WIN32) || defined(__CYGWIN__)
#if defined(PERSON_BUILDING_SHARED)
#define PERSON_EXPORT __declspec(dllexport)
#elif defined(PERSON_SHARED)
#define PERSON_EXPORT __declspec(dllimport)
#else
#define PERSON_EXPORT
#endif
#elif (defined(PERSON_BUILDING_SHARED) || defined(PERSON_SHARED)) && defined(__GNUC__)
#define PERSON_EXPORT __attribute__((visibility("default")))
#else
#define PERSON_EXPORT
#endif

// A person's record: a name of at most 9 bytes, kept in a 10-byte buffer on
// the heap, and an age. It has no constructor and no destructor:
// - Call init first, before any other member. It allocates the name buffer
//   and sets the name to "" and the age to 0. When the heap refuses the
//   buffer, init ends the whole process with exit status 1.
// - The buffer belongs to the record: never free what get_name returns.
//   Nothing ever releases it, by design; a second init takes a new one and
//   leaves the first allocated. A leak checker reports it: the suppression
//   files share/person/lsan.supp and share/person/valgrind.supp, installed
//   with this header, name it.
// - A copy of a record shares the original's buffer: set_name through either
//   changes the name both return.
// - A record holds no lock. One record, and the copies that share its
//   buffer, must not be used from two threads at once without a lock of the
//   caller's; different records may.
class PERSON_EXPORT Person {
public:
    void init();
    // Copies the name into the buffer, cut to its first 9 bytes: a UTF-8
    // name may be cut inside a character. n may point into this record's own
    // buffer (what get_name returns), and a null n stores the empty name.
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
