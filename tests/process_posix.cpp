// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

// The process runner on POSIX systems: posix_spawn, with a cross build's
// emulator in front of the program.
#include "process.h"

#include "emulator.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstddef>

namespace {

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
    case Stdout::limited_file:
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
    case Stdout::broken_socket:
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pipe_fds.data()), 0);
        close(pipe_fds[0]);
        posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
        break;
    }
}

// Starts the child with SIGPIPE and SIGXFSZ as asked, and under the file size
// limit asked. A signal the parent ignores stays ignored in the child, and one
// it handles is reset to its default; so the parent ignores the two while it
// spawns, or has the child's reset explicitly. Resource limits are inherited
// too: the parent lowers its own for the spawn (it writes no file meanwhile)
// and puts it back.
int spawn(pid_t &pid, const char *program, const posix_spawn_file_actions_t &actions,
          char *const argv[], Signals signals, bool limited)
{
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t write_signals;
    sigemptyset(&write_signals);
    sigaddset(&write_signals, SIGPIPE);
    sigaddset(&write_signals, SIGXFSZ);
    struct sigaction ignore = {};
    struct sigaction previous_sigpipe = {};
    struct sigaction previous_sigxfsz = {};
    ignore.sa_handler = SIG_IGN; // NOLINT(cppcoreguidelines-pro-type-union-access)
    if (signals == Signals::ignored) {
        sigaction(SIGPIPE, &ignore, &previous_sigpipe);
        sigaction(SIGXFSZ, &ignore, &previous_sigxfsz);
    } else {
        posix_spawnattr_setsigdefault(&attributes, &write_signals);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    }
    rlimit file_size{};
    getrlimit(RLIMIT_FSIZE, &file_size);
    if (limited) {
        rlimit small = file_size;
        small.rlim_cur = limited_file_size;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    }
    const int spawned = posix_spawn(&pid, program, &actions, &attributes, argv, environ);
    if (limited) {
        setrlimit(RLIMIT_FSIZE, &file_size);
    }
    if (signals == Signals::ignored) {
        sigaction(SIGPIPE, &previous_sigpipe, nullptr);
        sigaction(SIGXFSZ, &previous_sigxfsz, nullptr);
    }
    posix_spawnattr_destroy(&attributes);
    return spawned;
}

} // namespace

Outcome run(const char *program, const std::vector<std::string> &args, Stdout where,
            Signals signals)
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
    const int spawned =
        spawn(pid, argv[0], actions, argv.data(), signals, where == Stdout::limited_file);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(spawned, 0) << "cannot start " << program;

    Outcome r{"", "", -1};
    if (where == Stdout::pipe || where == Stdout::broken_pipe || where == Stdout::broken_socket) {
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
    if (where == Stdout::file || where == Stdout::limited_file) {
        r.out = out.contents();
    }
    r.err = err.contents();
    return r;
}
