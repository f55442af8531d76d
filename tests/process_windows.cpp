// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

// The process runner on Windows: CreateProcess with the child's standard
// handles redirected, and its command line quoted the way the C runtime
// splits it again.
#include "process.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <string>

namespace {

// Reads what is left in h, from its current position to its end.
std::string read_all(HANDLE h)
{
    std::string s;
    std::array<char, 4096> chunk{};
    DWORD got = 0;
    while (ReadFile(h, chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr) != 0 &&
           got > 0) {
        s.append(chunk.data(), got);
    }
    return s;
}

// A temporary file that the child inherits and that goes when it is closed.
class TempFile {
public:
    TempFile()
    {
        std::array<char, MAX_PATH + 1> dir{};
        std::array<char, MAX_PATH + 1> path{};
        GetTempPathA(static_cast<DWORD>(dir.size()), dir.data());
        GetTempFileNameA(dir.data(), "prs", 0, path.data());
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        h_ = CreateFileA(path.data(), GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                         CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE,
                         nullptr);
        EXPECT_NE(h_, INVALID_HANDLE_VALUE) << "CreateFile " << path.data();
    }
    ~TempFile() { CloseHandle(h_); }
    TempFile(const TempFile &) = delete;
    TempFile &operator=(const TempFile &) = delete;

    HANDLE handle() const { return h_; }

    std::string contents() const
    {
        SetFilePointer(h_, 0, nullptr, FILE_BEGIN);
        return read_all(h_);
    }

private:
    HANDLE h_;
};

// One argument as the C runtime reads it back: in quotes, with the
// backslashes in front of a quote (or of the closing quote) doubled.
std::string quoted(const std::string &a)
{
    std::string q = "\"";
    std::size_t backslashes = 0;
    for (const char c : a) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        q.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        q += c;
    }
    q.append(2 * backslashes, '\\');
    q += '"';
    return q;
}

} // namespace

Outcome run(const char *program, const std::vector<std::string> &args, Stdout where,
            Signals /*signals*/)
{
    std::string command = quoted(program);
    for (const std::string &a : args) {
        command += ' ' + quoted(a);
    }

    TempFile out;
    TempFile err;
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    HANDLE child_out = nullptr; // no handle at all: a closed stdout
    switch (where) {
    case Stdout::pipe:
    case Stdout::broken_pipe:
        EXPECT_NE(CreatePipe(&read_end, &write_end, &inherit, 0), 0);
        SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
        child_out = write_end;
        if (where == Stdout::broken_pipe) {
            CloseHandle(read_end);
            read_end = nullptr;
        }
        break;
    case Stdout::file:
        child_out = out.handle();
        break;
    // No such device on Windows, nor file size limits or sockets as stdout:
    // the tests skip the first, and the others are POSIX only.
    case Stdout::full_device:
    case Stdout::limited_file:
    case Stdout::broken_socket:
    case Stdout::closed:
        break;
    }

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = child_out;
    startup.hStdError = err.handle();
    PROCESS_INFORMATION child{};
    const BOOL started = CreateProcessA(program, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &child);
    EXPECT_NE(started, 0) << "cannot start " << program << " (error " << GetLastError() << ")";
    if (write_end != nullptr) {
        CloseHandle(write_end);
    }

    Outcome r{"", "", -1};
    if (read_end != nullptr) {
        r.out = read_all(read_end);
        CloseHandle(read_end);
    }
    if (started != 0) {
        WaitForSingleObject(child.hProcess, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(child.hProcess, &code);
        r.status = static_cast<int>(code);
        CloseHandle(child.hThread);
        CloseHandle(child.hProcess);
    }
    if (where == Stdout::file) {
        r.out = out.contents();
    }
    r.err = err.contents();
    return r;
}
