// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

// Drives one record through a sequence of operations read from the input and,
// after every step, checks it against a plain model of what it must hold: its
// name, its age and every byte of its buffers whose value is known.
//
// The input is a stream of operation bytes (taken modulo op_count, in the
// order of Op below), each followed by its arguments:
//   init; set_name from input bytes (a length, then the bytes); set_name from
//   the record's own buffer (an offset); set_name from a buffer lent before a
//   later init (which one, an offset); set_name(nullptr); set_age (4 bytes).
// The readers are no operations of their own: every check calls both.
#include "person.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr std::size_t buffer_size = 10;
constexpr std::size_t longest_source = 15;
constexpr int unknown = -1;

enum Op : std::uint8_t {
    op_init,
    op_set_from_bytes,
    op_set_from_own_buffer,
    op_set_from_earlier_buffer,
    op_set_null,
    op_set_age,
    op_count
};

// One name buffer as the model knows it: a byte the record has not written
// yet holds whatever the heap left there, and is never read.
struct Buffer {
    char *at = nullptr;
    std::array<int, buffer_size> bytes{};
};

struct Model {
    Buffer current;
    std::vector<Buffer> earlier; // lent before a later init, never released
    std::string name;
    int age = 0;
};

class Input {
public:
    Input(const std::uint8_t *d, std::size_t s) : data(d), size(s) {}
    bool done() const { return pos == size; }
    std::uint8_t byte() { return pos < size ? data[pos++] : 0; }

private:
    const std::uint8_t *data;
    std::size_t size;
    std::size_t pos = 0;
};

void expect(bool ok, const char *what)
{
    if (!ok) {
        std::cerr << "person_fuzz: " << what << '\n';
        std::abort();
    }
}

// The string the model knows at offset j of b, if all of it up to its
// terminator is known.
bool string_at(const Buffer &b, std::size_t j, std::string &s)
{
    s.clear();
    for (std::size_t i = j; i < buffer_size && b.bytes[i] != unknown; ++i) {
        if (b.bytes[i] == 0) {
            return true;
        }
        s += static_cast<char>(b.bytes[i]);
    }
    return false;
}

// What set_name must leave: the first 9 characters and a terminator, and
// every byte behind it as it was.
void store(Model &m, const std::string &s)
{
    m.name = s.substr(0, buffer_size - 1);
    for (std::size_t i = 0; i < m.name.size(); ++i) {
        m.current.bytes[i] = static_cast<unsigned char>(m.name[i]);
    }
    m.current.bytes[m.name.size()] = 0;
}

void fresh(Person &p, Model &m)
{
    p.init();
    m.current.at = p.get_name();
    m.current.bytes.fill(unknown);
    m.current.bytes[0] = 0;
    m.name.clear();
    m.age = 0;
}

void check_bytes(const Buffer &b)
{
    for (std::size_t i = 0; i < buffer_size; ++i) {
        if (b.bytes[i] != unknown) {
            expect(static_cast<unsigned char>(b.at[i]) == b.bytes[i],
                   "a buffer byte differs from the model");
        }
    }
}

void check(Person &p, const Model &m)
{
    expect(p.get_name() == m.current.at, "get_name lends another buffer");
    expect(std::strcmp(p.get_name(), m.name.c_str()) == 0, "wrong name");
    expect(p.get_age() == m.age, "wrong age");
    check_bytes(m.current);
    for (const Buffer &b : m.earlier) {
        check_bytes(b);
    }
}

// A caller's string in a heap block of exactly its own size, so that a read
// past its terminator or a write into it is caught.
void set_from_bytes(Person &p, Model &m, Input &in)
{
    const std::size_t len = in.byte() % (longest_source + 1);
    std::vector<char> copy(len + 1, '\0');
    for (std::size_t i = 0; i < len; ++i) {
        copy[i] = static_cast<char>(in.byte());
    }
    char *source = static_cast<char *>(std::malloc(len + 1));
    expect(source != nullptr, "out of memory");
    std::memcpy(source, copy.data(), len + 1);
    p.set_name(source);
    expect(std::memcmp(source, copy.data(), len + 1) == 0, "set_name wrote into its source");
    std::free(source);
    store(m, copy.data());
}

void set_from_buffer(Person &p, Model &m, const Buffer &b, std::size_t j)
{
    std::string s;
    if (string_at(b, j, s)) {
        p.set_name(b.at + j);
        store(m, s);
    }
}

void step(Person &p, Model &m, Input &in)
{
    switch (in.byte() % op_count) {
    case op_init:
        m.earlier.push_back(m.current);
        fresh(p, m);
        break;
    case op_set_from_bytes:
        set_from_bytes(p, m, in);
        break;
    case op_set_from_own_buffer:
        set_from_buffer(p, m, m.current, in.byte() % buffer_size);
        break;
    case op_set_from_earlier_buffer: {
        const std::uint8_t which = in.byte();
        const std::uint8_t j = in.byte();
        if (!m.earlier.empty()) {
            set_from_buffer(p, m, m.earlier[which % m.earlier.size()], j % buffer_size);
        }
        break;
    }
    case op_set_null:
        p.set_name(nullptr);
        store(m, "");
        break;
    default: { // op_set_age
        std::array<std::uint8_t, sizeof(int)> raw{};
        for (std::uint8_t &r : raw) {
            r = in.byte();
        }
        int a = 0;
        std::memcpy(&a, raw.data(), sizeof a);
        p.set_age(a);
        m.age = a;
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Input in(data, size);
    Person p;
    Model m;
    fresh(p, m);
    check(p, m);
    while (!in.done()) {
        step(p, m, in);
        check(p, m);
    }
    // The record never releases its buffers; the harness does, so that any
    // other leak still shows.
    std::free(m.current.at);
    for (const Buffer &b : m.earlier) {
        std::free(b.at);
    }
    return 0;
}
