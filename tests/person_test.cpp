#include "failing_malloc.h"
#include "person.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

// Test names for value tables, so that a failure names its case.
std::string age_label(const ::testing::TestParamInfo<int> &i)
{
    const std::string digits = std::to_string(i.param);
    return i.param < 0 ? "minus" + digits.substr(1) : digits;
}

std::string length_label(const ::testing::TestParamInfo<std::string> &i)
{
    return "length" + std::to_string(i.param.size());
}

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

class FittingNameTest : public PersonTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(FittingNameTest, IsStoredWithItsTerminator)
{
    const std::string n = GetParam();
    name(n);
    EXPECT_EQ(std::string(p.get_name(), n.size() + 1), n + '\0');
}

INSTANTIATE_TEST_SUITE_P(UpToNineCharacters, FittingNameTest,
                         ::testing::Values("", "Tev", "abcdefghi"), length_label);

class LongNameTest : public PersonTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(LongNameTest, IsCutToItsFirstNineCharacters)
{
    name(GetParam());
    EXPECT_EQ(buffer(), GetParam().substr(0, 9) + '\0');
}

INSTANTIATE_TEST_SUITE_P(TenOrMoreCharacters, LongNameTest,
                         ::testing::Values("abcdefghij", "abcdefghijk", std::string(1000, 'z')),
                         length_label);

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
    EXPECT_EQ(buffer(), std::string("Tev\0efghi\0", 10));
}

TEST_F(PersonTest, SecondInitTakesAFreshBufferAndKeepsTheOldOne)
{
    name("Old");
    p.set_age(42);
    char *old = p.get_name();

    p.init();

    EXPECT_NE(p.get_name(), old);
    EXPECT_STREQ(p.get_name(), "");
    EXPECT_EQ(p.get_age(), 0);
    EXPECT_STREQ(old, "Old");
}

TEST(PersonDeathTest, InitExitsWithStatusOneAndNoMessageWhenTheHeapRefuses)
{
    EXPECT_EXIT(
        {
            refuse_next_malloc = true;
            Person p;
            p.init();
        },
        ::testing::ExitedWithCode(1), "^$");
}

} // namespace
