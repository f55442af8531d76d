// Runs the built program as a separate process and checks what it leaves on
// stdout and stderr, and its exit status.
#include "process.h"

#include <gtest/gtest.h>

#include <csignal>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Cases that mean nothing on a system are left out of its tables; the
// build registers them as skipped tests there, saying why
// (tests/CMakeLists.txt).
struct ArgsCase {
    const char *label;
    std::vector<std::string> args;
};

class ArgumentsTest : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(ArgumentsTest, WriteExactlyTevAndExitZero)
{
    const Outcome r = run(PERSON_PROGRAM, GetParam().args);
    EXPECT_EQ(r.out, "Tev");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

std::vector<ArgsCase> args_cases()
{
#ifdef _WIN32
    // A Windows command line holds at most 32 767 characters, in UTF-16.
    constexpr std::size_t long_argument = 32000;
#else
    constexpr std::size_t long_argument = 100000;
#endif
    std::vector<ArgsCase> cases{{"none", {}},
                                {"help", {"--help"}},
                                {"empty", {""}},
                                {"many", std::vector<std::string>(500, "x")},
                                {"very_long", {std::string(long_argument, 'a')}},
                                {"quotes_and_backslashes", {"a \"b\" c", "d\\", "\\\"", " "}},
                                {"dash_options", {"-", "--", "-v", "--version"}}};
#ifndef _WIN32
    cases.push_back({"non_utf8", {"\xff\xfe\x80", "caf\xe9"}});
#endif
    return cases;
}

INSTANTIATE_TEST_SUITE_P(AnyArguments, ArgumentsTest, ::testing::ValuesIn(args_cases()),
                         [](const ::testing::TestParamInfo<ArgsCase> &i) {
                             return std::string(i.param.label);
                         });

TEST(Program, RedirectedToAFileLeavesExactlyTheThreeBytes)
{
    const Outcome r = run(PERSON_PROGRAM, {}, Stdout::file);
    EXPECT_EQ(r.out, "Tev");
    EXPECT_EQ(r.status, 0);
}

class FailedWriteTest : public ::testing::TestWithParam<Stdout> {};

TEST_P(FailedWriteTest, ExitsWithStatusOneAndNoMessage)
{
#ifdef PERSON_STDOUT_PROBE
    if (GetParam() == Stdout::closed && run(PERSON_STDOUT_PROBE, {}, Stdout::closed).status != 0) {
        GTEST_SKIP() << "a program started with fd 1 closed finds it open at main: something "
                        "that runs first (a library preloaded into every program, as faketime "
                        "is) opened a file there, so no closed stdout can reach the program";
    }
#endif
    const Outcome r = run(PERSON_PROGRAM, {}, GetParam());
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 1);
}

std::vector<Stdout> unwritable_stdouts()
{
#ifdef _WIN32
    return {Stdout::closed};
#else
    return {Stdout::full_device, Stdout::closed};
#endif
}

INSTANTIATE_TEST_SUITE_P(UnwritableStdout, FailedWriteTest,
                         ::testing::ValuesIn(unwritable_stdouts()),
                         [](const ::testing::TestParamInfo<Stdout> &i) {
                             return i.param == Stdout::closed ? "closed" : "dev_full";
                         });

struct StoppedWriteCase {
    const char *label;
    Stdout where;
    Signals signals;
    int status;
    const char *kept; // what the output holds after, where it can be read back
};

// GoogleTest prints a case by its label, not its bytes, which hold padding
// that is never written.
void PrintTo(const StoppedWriteCase &c, std::ostream *os)
{
    *os << c.label;
}

class StoppedWriteTest : public ::testing::TestWithParam<StoppedWriteCase> {};

// A write the system stops raises a signal: SIGPIPE for a pipe or socket with
// no reader, SIGXFSZ past the file size limit. The program is ended by it as
// command-line tools are (a shell reports 128 + the signal: 141, 153); where
// the caller ignores the signals, the failed write gives status 1. What fits
// under the size limit is kept. Windows has neither signal: a pipe with no
// reader is a failed write, status 1.
TEST_P(StoppedWriteTest, EndsTheRunAsTheCallersSignalSettingSays)
{
    const Outcome r = run(PERSON_PROGRAM, {}, GetParam().where, GetParam().signals);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, GetParam().status);
    if (GetParam().kept != nullptr) {
        EXPECT_EQ(r.out, GetParam().kept);
    }
}

#ifdef _WIN32
INSTANTIATE_TEST_SUITE_P(NoReaderOrNoRoom, StoppedWriteTest,
                         ::testing::Values(StoppedWriteCase{"pipe", Stdout::broken_pipe,
                                                            Signals::left_default, 1, nullptr}),
                         [](const ::testing::TestParamInfo<StoppedWriteCase> &i) {
                             return std::string(i.param.label);
                         });
#else
static_assert(limited_file_size == 2, "the file under the limit holds the name's first 2 bytes");
// The cases whose program a signal ends are named *_killed: memcheck leaves
// them out, as their blocks are still in use when the process ends.
std::vector<StoppedWriteCase> stopped_write_cases()
{
    std::vector<StoppedWriteCase> cases{
        {"pipe_killed", Stdout::broken_pipe, Signals::left_default, 128 + SIGPIPE, nullptr},
        {"pipe_sigpipe_ignored", Stdout::broken_pipe, Signals::ignored, 1, nullptr},
        {"socket_killed", Stdout::broken_socket, Signals::left_default, 128 + SIGPIPE, nullptr},
        {"socket_sigpipe_ignored", Stdout::broken_socket, Signals::ignored, 1, nullptr}};
#ifndef PERSON_PROGRAM_WRITES_AT_EXIT
    cases.push_back({"file_size_limit_killed", Stdout::limited_file, Signals::left_default,
                     128 + SIGXFSZ, "Te"});
    cases.push_back(
        {"file_size_limit_sigxfsz_ignored", Stdout::limited_file, Signals::ignored, 1, "Te"});
#endif
    return cases;
}

INSTANTIATE_TEST_SUITE_P(NoReaderOrNoRoom, StoppedWriteTest,
                         ::testing::ValuesIn(stopped_write_cases()),
                         [](const ::testing::TestParamInfo<StoppedWriteCase> &i) {
                             return std::string(i.param.label);
                         });
#endif

TEST(Program, WithTheHeapRefusingWritesNothingAndExitsOne)
{
    const Outcome r = run(PERSON_NOMEM_PROGRAM);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 1);
}

#ifdef PERSON_PROGRAM_NEEDS_LIBPERSON
// The dynamic program needs libperson.so.1. A copy of it alone in a folder,
// where its RUNPATH finds no library, is refused by the loader before it
// runs at all: the loader's message, and status 127.
TEST(Program, WithoutItsSharedLibraryIsRefusedByTheLoader)
{
    std::string folder = ::testing::TempDir() + "person-alone-XXXXXX";
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::string alone = folder + "/person";
    std::filesystem::copy_file(PERSON_PROGRAM, alone);
    unsetenv("LD_LIBRARY_PATH"); // how a build without a RUNPATH finds the library
    const Outcome r = run(alone.c_str());
    std::filesystem::remove_all(folder);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("libperson.so.1: cannot open shared object file"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.status, 127);
}
#endif

} // namespace
