// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

// Runs the built program as a separate process and checks what it leaves on
// stdout and stderr, and its exit status.
#include "process.h"

#include <gtest/gtest.h>

#include <csignal>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A case that means nothing in a build stays in its table, with the reason
// it skips there, so that a rename carries the skip with it.
struct ArgsCase {
    const char *label;
    std::vector<std::string> args;
    const char *skip = nullptr; // why the case cannot run in this build
};

#ifdef _WIN32
constexpr const char *no_bytes_as_arguments =
    "Windows passes arguments as UTF-16: bytes that are no text cannot reach a program";
constexpr const char *no_full_device = "Windows has no device that is always full, like /dev/full";
#else
constexpr const char *no_bytes_as_arguments = nullptr;
constexpr const char *no_full_device = nullptr;
#endif
#ifdef PERSON_PROGRAM_WRITES_AT_EXIT
constexpr const char *no_file_size_limit =
    "the coverage build's program writes its counters as it exits, which a file size limit stops";
#else
constexpr const char *no_file_size_limit = nullptr;
#endif
// A WASI program, run by Node's WASI (this driver is built for the machine).
#ifdef PERSON_PROGRAM_ON_WASI
constexpr const char *no_signals = "WASI has no signals: the write fails instead, with status 1 "
                                   "(the case where the signal is ignored)";
constexpr const char *no_closed_stdout =
    "Node opens a closed fd 0, 1 or 2 on /dev/null before the program starts";
#else
constexpr const char *no_signals = nullptr;
constexpr const char *no_closed_stdout = nullptr;
#endif

// Under memcheck a process that is ended on purpose with blocks still in use
// (by a signal, or the death test's child) would be listed as leaking them.
bool under_memcheck()
{
    return std::getenv("PERSON_MEMCHECK") != nullptr;
}

class ArgumentsTest : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(ArgumentsTest, WriteExactlyTevAndExitZero)
{
    if (GetParam().skip != nullptr) {
        GTEST_SKIP() << GetParam().skip;
    }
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
                                {"dash_options", {"-", "--", "-v", "--version"}},
                                {"non_utf8", {"\xff\xfe\x80", "caf\xe9"}, no_bytes_as_arguments}};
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
    if (GetParam() == Stdout::full_device && no_full_device != nullptr) {
        GTEST_SKIP() << no_full_device;
    }
    if (GetParam() == Stdout::closed && no_closed_stdout != nullptr) {
        GTEST_SKIP() << no_closed_stdout;
    }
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

INSTANTIATE_TEST_SUITE_P(UnwritableStdout, FailedWriteTest,
                         ::testing::Values(Stdout::full_device, Stdout::closed),
                         [](const ::testing::TestParamInfo<Stdout> &i) {
                             return i.param == Stdout::closed ? "closed" : "dev_full";
                         });

struct StoppedWriteCase {
    const char *label;
    Stdout where;
    Signals signals;
    int status;
    const char *kept;           // what the output holds after, where it can be read back
    const char *skip = nullptr; // why the case cannot run in this build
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
    if (GetParam().skip != nullptr) {
        GTEST_SKIP() << GetParam().skip;
    }
    if (GetParam().status > 128 && under_memcheck()) {
        GTEST_SKIP() << "a signal ends the program with blocks still in use";
    }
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
std::vector<StoppedWriteCase> stopped_write_cases()
{
    return {{"pipe_killed", Stdout::broken_pipe, Signals::left_default, 128 + SIGPIPE, nullptr,
             no_signals},
            {"pipe_sigpipe_ignored", Stdout::broken_pipe, Signals::ignored, 1, nullptr},
            {"socket_killed", Stdout::broken_socket, Signals::left_default, 128 + SIGPIPE, nullptr,
             no_signals},
            {"socket_sigpipe_ignored", Stdout::broken_socket, Signals::ignored, 1, nullptr},
            {"file_size_limit_killed", Stdout::limited_file, Signals::left_default, 128 + SIGXFSZ,
             "Te", no_file_size_limit != nullptr ? no_file_size_limit : no_signals},
            {"file_size_limit_sigxfsz_ignored", Stdout::limited_file, Signals::ignored, 1, "Te",
             no_file_size_limit}};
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

#ifndef _WIN32
// Started from a folder that holds libraries of the names it loads, junk all,
// the program still writes Tev: nothing in its RUNPATH (an empty entry, say)
// sends the loader to the working folder.
TEST(Program, TakesNoLibraryFromTheWorkingFolder)
{
    std::string folder = ::testing::TempDir() + "person-decoys-XXXXXX";
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    for (const char *name :
         {"libstdc++.so.6", "libgcc_s.so.1", "libm.so.6", "libc.so.6", "libperson.so.1"}) {
        std::ofstream(folder + "/" + name) << "not a library";
    }
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    const Outcome r = run(PERSON_PROGRAM);
    std::filesystem::current_path(before);
    std::filesystem::remove_all(folder);
    EXPECT_EQ(r.out, "Tev");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}
#endif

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
