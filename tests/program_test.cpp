// Runs the built program as a separate process and checks what it leaves on
// stdout and stderr, and its exit status.
#include "emulator.h"

#include <gtest/gtest.h>

#include <elf.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Where the child's stdout goes. A broken pipe is one whose read end is
// closed before the child starts, so no reader is left for its write.
enum class Stdout { pipe, file, full_device, closed, broken_pipe };

// What the child inherits for SIGPIPE: the default action (the end of the
// process), or the signal ignored, as some shells and services start programs.
enum class Sigpipe { left_default, ignored };

struct Outcome {
    std::string out;
    std::string err;
    int status; // the exit status, or 128 + the signal that ended it
};

std::string read_all(int fd)
{
    std::string s;
    std::array<char, 4096> chunk{};
    ssize_t got = 0;
    while ((got = read(fd, chunk.data(), chunk.size())) > 0) {
        s.append(chunk.data(), static_cast<std::size_t>(got));
    }
    return s;
}

// An unnamed temporary file, read back once the child is done with it.
class TempFile {
public:
    TempFile()
    {
        std::string path = ::testing::TempDir() + "person-XXXXXX";
        fd_ = mkstemp(path.data());
        EXPECT_GE(fd_, 0) << "mkstemp " << path;
        unlink(path.c_str());
    }
    ~TempFile() { close(fd_); }
    TempFile(const TempFile &) = delete;
    TempFile &operator=(const TempFile &) = delete;

    int fd() const { return fd_; }

    std::string contents() const
    {
        lseek(fd_, 0, SEEK_SET);
        return read_all(fd_);
    }

private:
    int fd_;
};

// Points the child's stdout where asked; pipe_fds receives a pipe's ends.
void redirect_stdout(posix_spawn_file_actions_t &actions, Stdout where, const TempFile &out,
                     std::array<int, 2> &pipe_fds)
{
    switch (where) {
    case Stdout::pipe:
        EXPECT_EQ(pipe(pipe_fds.data()), 0);
        posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
        break;
    case Stdout::file:
        posix_spawn_file_actions_adddup2(&actions, out.fd(), STDOUT_FILENO);
        break;
    case Stdout::full_device:
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/full", O_WRONLY, 0);
        break;
    case Stdout::closed:
        posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
        break;
    case Stdout::broken_pipe:
        EXPECT_EQ(pipe(pipe_fds.data()), 0);
        close(pipe_fds[0]);
        posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
        break;
    }
}

// Starts the child with SIGPIPE as asked. A signal the parent ignores stays
// ignored in the child, and one it handles is reset to its default; so the
// parent ignores SIGPIPE while it spawns, or has the child's reset explicitly.
int spawn(pid_t &pid, const char *program, const posix_spawn_file_actions_t &actions,
          char *const argv[], Sigpipe sigpipe)
{
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN; // NOLINT(cppcoreguidelines-pro-type-union-access)
    if (sigpipe == Sigpipe::ignored) {
        sigaction(SIGPIPE, &ignore, &previous);
    } else {
        posix_spawnattr_setsigdefault(&attributes, &pipe_signal);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    }
    const int spawned = posix_spawn(&pid, program, &actions, &attributes, argv, environ);
    if (sigpipe == Sigpipe::ignored) {
        sigaction(SIGPIPE, &previous, nullptr);
    }
    posix_spawnattr_destroy(&attributes);
    return spawned;
}

Outcome run(const char *program, const std::vector<std::string> &args = {},
            Stdout where = Stdout::pipe, Sigpipe sigpipe = Sigpipe::left_default)
{
    // A cross build's programs run under its emulator.
    std::vector<std::string> words{PERSON_EMULATOR};
    words.emplace_back(program);
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char *> argv;
    argv.reserve(words.size() + 1);
    for (std::string &w : words) {
        argv.push_back(w.data());
    }
    argv.push_back(nullptr);

    TempFile out;
    TempFile err;
    std::array<int, 2> pipe_fds{-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    redirect_stdout(actions, where, out, pipe_fds);
    posix_spawn_file_actions_adddup2(&actions, err.fd(), STDERR_FILENO);
    pid_t pid = 0;
    const int spawned = spawn(pid, argv[0], actions, argv.data(), sigpipe);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(spawned, 0) << "cannot start " << program;

    Outcome r{"", "", -1};
    if (where == Stdout::pipe || where == Stdout::broken_pipe) {
        close(pipe_fds[1]);
    }
    if (where == Stdout::pipe) {
        r.out = read_all(pipe_fds[0]);
        close(pipe_fds[0]);
    }
    int wstatus = 0;
    if (spawned == 0 && waitpid(pid, &wstatus, 0) == pid) {
        r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    }
    if (where == Stdout::file) {
        r.out = out.contents();
    }
    r.err = err.contents();
    return r;
}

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

INSTANTIATE_TEST_SUITE_P(
    AnyArguments, ArgumentsTest,
    ::testing::Values(ArgsCase{"none", {}}, ArgsCase{"help", {"--help"}}, ArgsCase{"empty", {""}},
                      ArgsCase{"many", std::vector<std::string>(500, "x")},
                      ArgsCase{"very_long", {std::string(100000, 'a')}},
                      ArgsCase{"non_utf8", {"\xff\xfe\x80", "caf\xe9"}},
                      ArgsCase{"dash_options", {"-", "--", "-v", "--version"}}),
    [](const ::testing::TestParamInfo<ArgsCase> &i) { return std::string(i.param.label); });

TEST(Program, RedirectedToAFileLeavesExactlyTheThreeBytes)
{
    const Outcome r = run(PERSON_PROGRAM, {}, Stdout::file);
    EXPECT_EQ(r.out, "Tev");
    EXPECT_EQ(r.status, 0);
}

class FailedWriteTest : public ::testing::TestWithParam<Stdout> {};

TEST_P(FailedWriteTest, ExitsWithStatusOneAndNoMessage)
{
    const Outcome r = run(PERSON_PROGRAM, {}, GetParam());
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 1);
}

INSTANTIATE_TEST_SUITE_P(UnwritableStdout, FailedWriteTest,
                         ::testing::Values(Stdout::full_device, Stdout::closed),
                         [](const ::testing::TestParamInfo<Stdout> &i) {
                             return i.param == Stdout::closed ? "closed" : "dev_full";
                         });

struct BrokenPipeCase {
    const char *label;
    Sigpipe sigpipe;
    int status;
};

class BrokenPipeTest : public ::testing::TestWithParam<BrokenPipeCase> {};

// Killed by SIGPIPE like any command-line tool, so a shell reports 141; where
// the caller ignores the signal, the failed write gives status 1.
TEST_P(BrokenPipeTest, EndsTheRunAsTheCallersSigpipeSettingSays)
{
    const Outcome r = run(PERSON_PROGRAM, {}, Stdout::broken_pipe, GetParam().sigpipe);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(
    ReaderGone, BrokenPipeTest,
    ::testing::Values(BrokenPipeCase{"sigpipe_default", Sigpipe::left_default, 128 + SIGPIPE},
                      BrokenPipeCase{"sigpipe_ignored", Sigpipe::ignored, 1}),
    [](const ::testing::TestParamInfo<BrokenPipeCase> &i) { return std::string(i.param.label); });

TEST(Program, WithTheHeapRefusingWritesNothingAndExitsOne)
{
    const Outcome r = run(PERSON_NOMEM_PROGRAM);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 1);
}

#ifdef PERSON_PROGRAM_IS_STATIC
// An unsigned field of an ELF file, in the file's own byte order.
std::uint64_t field(const std::string &elf, std::size_t at, std::size_t size, bool big_endian)
{
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(elf.at(at + (big_endian ? i : size - 1 - i)));
        v = (v << 8U) | byte;
    }
    return v;
}

// A static program has no interpreter and no dynamic section: no loader runs
// and no shared libstdc++ is relocated at start-up. The program header table
// is read in the class (32 or 64 bits) and byte order the file declares, so
// that the check holds for every target.
TEST(Program, IsLinkedStatically)
{
    std::ifstream file(PERSON_PROGRAM, std::ios::binary);
    const std::string elf{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_GE(elf.size(), std::size_t{EI_NIDENT});
    ASSERT_EQ(elf.compare(0, SELFMAG, ELFMAG), 0);
    const auto elf_class = static_cast<unsigned char>(elf[EI_CLASS]);
    const auto data = static_cast<unsigned char>(elf[EI_DATA]);
    ASSERT_TRUE(elf_class == ELFCLASS32 || elf_class == ELFCLASS64);
    ASSERT_TRUE(data == ELFDATA2LSB || data == ELFDATA2MSB);
    const bool wide = elf_class == ELFCLASS64;
    const bool big = data == ELFDATA2MSB;
    // Where e_phoff, e_phentsize and e_phnum lie in the two classes' headers.
    const std::size_t phoff = wide ? offsetof(Elf64_Ehdr, e_phoff) : offsetof(Elf32_Ehdr, e_phoff);
    const std::size_t phentsize =
        wide ? offsetof(Elf64_Ehdr, e_phentsize) : offsetof(Elf32_Ehdr, e_phentsize);
    const std::size_t phnum = wide ? offsetof(Elf64_Ehdr, e_phnum) : offsetof(Elf32_Ehdr, e_phnum);
    ASSERT_GE(elf.size(), wide ? sizeof(Elf64_Ehdr) : sizeof(Elf32_Ehdr));
    const std::uint64_t table = field(elf, phoff, wide ? 8 : 4, big);
    const std::uint64_t entry = field(elf, phentsize, 2, big);
    const std::uint64_t count = field(elf, phnum, 2, big);
    ASSERT_GE(elf.size(), table + entry * count);

    std::vector<std::uint64_t> types;
    for (std::uint64_t i = 0; i < count; ++i) {
        // p_type is the first word of a program header in both classes.
        types.push_back(field(elf, table + i * entry, 4, big));
    }
    EXPECT_EQ(std::count(types.begin(), types.end(), PT_INTERP), 0);
    EXPECT_EQ(std::count(types.begin(), types.end(), PT_DYNAMIC), 0);
    EXPECT_FALSE(types.empty());
}
#endif

} // namespace
