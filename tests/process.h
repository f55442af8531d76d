#ifndef PROCESS_H
#define PROCESS_H

// Runs a program as a separate process, as a shell or a service would start
// it, and reports what it left on stdout and stderr and how it ended.
#include <string>
#include <vector>

// Where the child's stdout goes. A broken pipe is one whose read end is
// closed before the child starts, so no reader is left for its write.
enum class Stdout { pipe, file, full_device, closed, broken_pipe };

// What the child inherits for SIGPIPE: the default action (the end of the
// process), or the signal ignored, as some shells and services start programs.
// Windows has no SIGPIPE: there both mean the same.
enum class Sigpipe { left_default, ignored };

struct Outcome {
    std::string out;
    std::string err;
    int status; // the exit status, or 128 + the signal that ended it
};

Outcome run(const char *program, const std::vector<std::string> &args = {},
            Stdout where = Stdout::pipe, Sigpipe sigpipe = Sigpipe::left_default);

#endif
