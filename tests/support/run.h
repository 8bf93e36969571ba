// Runs a built program as a child process and collects what it did.
#pragma once

#include <string>
#include <vector>

enum class StdinMode { DevNull, Closed, File };
enum class StdoutMode { Capture, DevFull, Closed };

struct RunOptions {
    std::vector<std::string> args;     // argv[1] onwards
    std::vector<std::string> env;      // NAME=value entries added to the environment
    bool clear_env = false;            // start from an empty environment
    std::vector<std::string> preload;  // libraries for LD_PRELOAD
    std::vector<std::string> wrapper;  // a command to run the program under (valgrind ...)
    StdinMode stdin_mode = StdinMode::DevNull;
    std::string stdin_file;  // with StdinMode::File
    StdoutMode stdout_mode = StdoutMode::Capture;
    bool fixed_addresses = false;  // no address space randomisation, so
                                   // heap addresses repeat from run to run
};

struct RunResult {
    bool exited = false;  // ended by exit or return from main
    int status = -1;      // the exit status when `exited`
    int signal = 0;       // the signal that ended it otherwise
    std::string out;      // standard output, with StdoutMode::Capture
    std::string err;      // standard error
};

// Starts `program` with `options` and waits for it. Throws on a failure to
// start it; whatever the child does is reported in the result.
RunResult run_program(const std::string &program, const RunOptions &options = {});

// The options for a replayable run: the clock fixed at `seconds` through the
// clock-fixing preload library, plus the allocation failure injector failing
// the `fail_at`-th program allocation when `fail_at` is above 0.
RunOptions fixed_clock(long long seconds, long fail_at = 0);

enum class Leaks { Ignored, AreErrors };

// Runs the program under valgrind memcheck: a memory error ends the run with
// status 99, and with Leaks::AreErrors so does any block not freed by then.
// With `quiet`, standard error stays empty unless something is found.
// Throws when no valgrind was found when the tests were configured.
void add_memcheck(RunOptions &options, Leaks leaks, bool quiet = true);

// Text of a result for failure messages: status or signal, and both streams.
std::string describe(const RunResult &result);
