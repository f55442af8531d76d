// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

#include "failing_malloc.h"
#include "person.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#elif !defined(__wasi__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>

namespace {

// Test names for value tables, so that a failure names its case.
std::string age_label(const ::testing::TestParamInfo<int> &i)
{
    // GoogleTest allows only letters, digits and underscores in a parameter's name, so the minus
    // sign becomes a word: -1 gives "minus1". The sign is cut from the text rather than by
    // negating the number, because -INT_MIN overflows an int.
    const std::string digits = std::to_string(i.param);
    return i.param < 0 ? "minus" + digits.substr(1) : digits;
}

// A name table's case: the test's own name for it, and the name it stores.
struct NameCase {
    // Becomes part of the test's name, so it must be unique within its table and hold no spaces or
    // punctuation.
    const char *label;
    std::string text;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. It shows the
// label alone, which keeps the thousand-character case out of the output.
void PrintTo(const NameCase &c, std::ostream *os)
{
    *os << c.label;
}

std::string name_label(const ::testing::TestParamInfo<NameCase> &i)
{
    return i.param.label;
}

// GoogleTest builds a new fixture for each test, so every test starts from a record of its own
// that init has just set up, with no name or age carried over.
class PersonTest : public ::testing::Test {
protected:
    void SetUp() override { p.init(); }

    // set_name takes a modifiable buffer; a std::string supplies one.
    void name(std::string n) { p.set_name(n.data()); }

    // The whole buffer, terminator and the bytes behind it included.
    std::string buffer() { return std::string(p.get_name(), 10); }

    Person p;
};

TEST_F(PersonTest, InitGivesAgeZeroAndAnEmptyName)
{
    EXPECT_EQ(p.get_age(), 0);
    EXPECT_STREQ(p.get_name(), "");
}

class AgeTest : public PersonTest, public ::testing::WithParamInterface<int> {};

TEST_P(AgeTest, IsStoredUnchanged)
{
    p.set_age(GetParam());
    EXPECT_EQ(p.get_age(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Extremes, AgeTest, ::testing::Values(INT_MIN, -1, 0, INT_MAX), age_label);

class FittingNameTest : public PersonTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(FittingNameTest, IsStoredWithItsTerminator)
{
    const std::string n = GetParam().text;
    name(n);
    // Compares only the name and its terminator, four bytes for "Tev": what lies behind them in a
    // new buffer was never written by the record. Adding '\0' to a std::string appends a real NUL
    // byte.
    EXPECT_EQ(std::string(p.get_name(), n.size() + 1), n + '\0');
}

INSTANTIATE_TEST_SUITE_P(UpToNineCharacters, FittingNameTest,
                         ::testing::Values(NameCase{"empty", ""}, NameCase{"three", "Tev"},
                                           NameCase{"nine", "abcdefghi"}),
                         name_label);

class LongNameTest : public PersonTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(LongNameTest, IsCutToItsFirstNineCharacters)
{
    name(GetParam().text);
    // Nine characters and the terminator fill all ten bytes, so here the whole buffer has a known
    // value: "abcdefghij" leaves "abcdefghi" and a NUL.
    EXPECT_EQ(buffer(), GetParam().text.substr(0, 9) + '\0');
}

INSTANTIATE_TEST_SUITE_P(TenOrMoreCharacters, LongNameTest,
                         ::testing::Values(NameCase{"ten", "abcdefghij"},
                                           NameCase{"eleven", "abcdefghijk"},
                                           NameCase{"thousand", std::string(1000, 'z')}),
                         name_label);

TEST_F(PersonTest, GetNameLendsTheBufferItself)
{
    char *lent = p.get_name();
    name("Tev");
    EXPECT_EQ(p.get_name(), lent);
    name("Ada");
    EXPECT_EQ(p.get_name(), lent);
    EXPECT_STREQ(lent, "Ada");
}

TEST_F(PersonTest, ShorterNameLeavesTheBytesBehindItsTerminator)
{
    name("abcdefghi");
    name("Tev");
    EXPECT_STREQ(p.get_name(), "Tev");
    // "Tev" and its terminator overwrite bytes 0 to 3, and "efghi" with the first name's
    // terminator stays in bytes 4 to 9. The explicit length is needed because the literal holds
    // NULs, at which the constructor would otherwise stop.
    EXPECT_EQ(buffer(), std::string("Tev\0efghi\0", 10));
}

TEST_F(PersonTest, SecondInitTakesAFreshBufferAndKeepsTheOldOne)
{
    name("Old");
    p.set_age(42);
    char *old = p.get_name();

    p.init();

    // The first buffer is still allocated, so malloc cannot hand out its address again, and
    // reading it through old below stays valid.
    EXPECT_NE(p.get_name(), old);
    EXPECT_STREQ(p.get_name(), "");
    EXPECT_EQ(p.get_age(), 0);
    EXPECT_STREQ(old, "Old");
}

// get_name lends the record's own buffer, so handing (part of) it back is a
// natural call: the name is "abcdefghi" and the source starts at an offset.
class OwnBufferSourceTest : public PersonTest, public ::testing::WithParamInterface<int> {};

TEST_P(OwnBufferSourceTest, StoresTheTailAndKeepsTheBytesBehindIt)
{
    name("abcdefghi");
    // Taken before the call, since set_name overwrites the bytes it reads. At offset 3 the tail is
    // "defghi": it moves to the front, a NUL goes into byte 6, and bytes 7 to 9 keep "hi" and the
    // old terminator.
    const std::string before = buffer();
    const std::string tail = before.substr(GetParam(), 9 - GetParam());

    p.set_name(p.get_name() + GetParam());

    EXPECT_STREQ(p.get_name(), tail.c_str());
    EXPECT_EQ(buffer(), tail + '\0' + before.substr(tail.size() + 1));
}

// Range leaves out its end, so the offsets are 0 to 9. At 0 the name is copied onto itself; 9 is
// the terminator, which stores the empty name.
INSTANTIATE_TEST_SUITE_P(EveryOffset, OwnBufferSourceTest, ::testing::Range(0, 10),
                         [](const ::testing::TestParamInfo<int> &i) {
                             return "offset" + std::to_string(i.param);
                         });

TEST_F(PersonTest, SourceBehindAShorterNamesTerminatorIsStored)
{
    name("abcdefghi");
    name("Tev");
    // Offset 4 is just behind the terminator of "Tev", where "efghi" remains. Five bytes move to
    // the front and a NUL lands in byte 5, leaving the old "ghi" and its terminator in bytes 6 to
    // 9.
    p.set_name(p.get_name() + 4);
    EXPECT_EQ(buffer(), std::string("efghi\0ghi\0", 10));
}

TEST_F(PersonTest, SourceInABufferLentBeforeASecondInitIsStored)
{
    name("Old");
    char *old = p.get_name();
    p.init();
    p.set_name(old);
    EXPECT_STREQ(p.get_name(), "Old");
    EXPECT_STREQ(old, "Old");
}

TEST_F(PersonTest, NullNameStoresTheEmptyNameAndLeavesTheRecordUsable)
{
    name("abcdefghi");
    p.set_name(nullptr);
    // Only byte 0 changes: a null source copies nothing and the terminator goes to the front.
    EXPECT_EQ(buffer(), std::string("\0bcdefghi\0", 10));
    name("Ada");
    EXPECT_STREQ(p.get_name(), "Ada");
}

TEST_F(PersonTest, SetNameLeavesTheAgeAlone)
{
    p.set_age(42);
    // The three calls take set_name through a cut name, an overlapping source and a null one.
    name("abcdefghijk");
    p.set_name(p.get_name() + 3);
    p.set_name(nullptr);
    EXPECT_EQ(p.get_age(), 42);
}

#ifndef __wasi__
// The page functions of each platform, for GuardedString.
#ifdef _WIN32
std::size_t page_size()
{
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwPageSize;
}
void *map(std::size_t n)
{
    void *m = VirtualAlloc(nullptr, n, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    EXPECT_NE(m, nullptr);
    return m;
}
void protect(char *at, std::size_t n, bool no_access)
{
    // VirtualProtect fails without a place to store the previous protection, even though nothing
    // here reads it.
    DWORD old = 0;
    EXPECT_NE(VirtualProtect(at, n, no_access ? PAGE_NOACCESS : PAGE_READONLY, &old), 0);
}
void unmap(char *at, std::size_t /*n*/)
{
    // MEM_RELEASE frees the whole reservation and requires a size of 0 and the address
    // VirtualAlloc returned, so the length goes unused.
    VirtualFree(at, 0, MEM_RELEASE);
}
#else
std::size_t page_size()
{
    return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}
void *map(std::size_t n)
{
    void *m = mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // mmap reports failure as MAP_FAILED, which is not a null pointer.
    EXPECT_NE(m, MAP_FAILED);
    return m;
}
void protect(char *at, std::size_t n, bool no_access)
{
    EXPECT_EQ(mprotect(at, n, no_access ? PROT_NONE : PROT_READ), 0);
}
void unmap(char *at, std::size_t n)
{
    munmap(at, n);
}
#endif

// A string whose terminator is the last byte of a read-only page, followed by
// a page that cannot be touched at all: set_name faults if it writes into the
// caller's string or reads past its terminator, in every build.
class GuardedString {
public:
    explicit GuardedString(const std::string &s)
        : page(page_size()), base(static_cast<char *>(map(2 * page))),
          text(base + page - s.size() - 1)
    {
        // The copy must come before protect, which makes this page read-only. With a 4096-byte
        // page, "Tev" starts at base + 4092 and its terminator is at base + 4095. The string and
        // its terminator must fit in one page.
        std::memcpy(text, s.c_str(), s.size() + 1);
        protect(base, page, false);
        protect(base + page, page, true);
    }
    ~GuardedString() { unmap(base, 2 * page); }
    // The destructor unmaps both pages, so a copy would unmap them a second time.
    GuardedString(const GuardedString &) = delete;
    GuardedString &operator=(const GuardedString &) = delete;

    char *get() const { return text; }

private:
    // Members are initialised in the order declared here, and each one's value is computed from
    // those before it: keep page, base, text in this order.
    std::size_t page;
    char *base;
    char *text;
};
#endif

class GuardedSourceTest : public PersonTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(GuardedSourceTest, IsOnlyReadUpToWhatItNeeds)
{
#ifdef __wasi__
    GTEST_SKIP() << "WASI has no page protection (its sys/mman.h stops with #error): no "
                    "readable page can end at the source's terminator";
#else
    const GuardedString source(GetParam().text);
    p.set_name(source.get());
    // With "eight" the loop reads the terminator, the last readable byte; with "nine" and "twenty"
    // it stops at nine bytes without looking at the tenth.
    EXPECT_EQ(p.get_name(), GetParam().text.substr(0, 9));
    EXPECT_EQ(source.get(), GetParam().text);
#endif
}

INSTANTIATE_TEST_SUITE_P(ExactLengthSources, GuardedSourceTest,
                         ::testing::Values(NameCase{"empty", ""}, NameCase{"three", "Tev"},
                                           NameCase{"eight", "abcdefgh"},
                                           NameCase{"nine", "abcdefghi"},
                                           NameCase{"twenty", "abcdefghijklmnopqrst"}),
                         name_label);

#if GTEST_HAS_DEATH_TEST
// Where the record's buffer goes after init: an optimiser that sees the whole
// program may drop an allocation nobody uses, and with it the exit.
char *volatile lent_buffer = nullptr;
#endif

// Not derived from PersonTest, whose SetUp would already have called init in the parent.
class PersonDeathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only the variable's presence counts, not its value. A skip in SetUp keeps the test's
        // body from running.
        if (std::getenv("PERSON_MEMCHECK") != nullptr) {
            GTEST_SKIP() << "memcheck would list the blocks the child leaves in use as it exits";
        }
    }
};

TEST_F(PersonDeathTest, InitExitsWithStatusOneAndNoMessageWhenTheHeapRefuses)
{
#if !GTEST_HAS_DEATH_TEST
    GTEST_SKIP() << "GoogleTest has no death tests on this platform (GTEST_HAS_DEATH_TEST is 0)";
#else
    // The block runs in a child process, so the exit ends only that child. If init returned,
    // exit(0) would end the child with the wrong status and fail the test. The pattern "^$"
    // requires an empty stderr.
    EXPECT_EXIT(
        {
            refuse_name_buffer = true;
            Person p;
            p.init();
            lent_buffer = p.get_name();
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "^$");
#endif
}

} // namespace
