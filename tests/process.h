// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

#ifndef PROCESS_H
#define PROCESS_H

// Runs a program as a separate process, as a shell or a service would start
// it, and reports what it left on stdout and stderr and how it ended.
#include <string>
#include <vector>

// Where the child's stdout goes. A broken pipe or socket is one whose other
// end is closed before the child starts, so no reader is left for its write.
// A limited file is a file under a size limit of limited_file_size bytes
// (RLIMIT_FSIZE, as `ulimit -f` sets it), which the child inherits.
enum class Stdout { pipe, file, limited_file, full_device, closed, broken_pipe, broken_socket };
constexpr unsigned limited_file_size = 2;

// What the child inherits for the signals a failed write raises, SIGPIPE and
// SIGXFSZ: their default action (the end of the process), or both ignored,
// as some shells and services start programs. Windows has neither signal:
// there both mean the same.
enum class Signals { left_default, ignored };

struct Outcome {
    std::string out;
    std::string err;
    int status; // the exit status, or 128 + the signal that ended it
};

Outcome run(const char *program, const std::vector<std::string> &args = {},
            Stdout where = Stdout::pipe, Signals signals = Signals::left_default);

#endif
