// Runs a built program as a child process and collects what it did.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

enum class StdinMode { DevNull, Closed, File };

// Capture: a regular file, so stdio buffers the output fully. Terminal: a
// pseudo-terminal in raw mode, so stdio flushes each line and the bytes
// arrive unchanged. Pipe: a pipe whose reader counts the bytes and leaves,
// closing its end, once it has read `pipe_keep` of them.
enum class StdoutMode { Capture, Terminal, Pipe, DevNull, DevFull, Closed };

// The child's environment is the inherited one less every variable that a
// helper of the suite reads (the clock, the allocation and write injectors,
// the preload notes, LD_PRELOAD, LD_LIBRARY_PATH) and less those that `env`
// sets, then `env`, then what the preloads need.
struct RunOptions {
    std::vector<std::string> args;     // argv[1] onwards
    std::vector<std::string> env;      // NAME=value entries added to the environment
    bool clear_env = false;            // start from an empty environment
    std::vector<std::string> preload;  // paths of the libraries to preload
    std::vector<std::string> wrapper;  // a command to run the program under (valgrind ...)
    StdinMode stdin_mode = StdinMode::DevNull;
    std::string stdin_file;  // with StdinMode::File
    StdoutMode stdout_mode = StdoutMode::Capture;
    std::size_t pipe_keep = 0;        // with StdoutMode::Pipe
    bool ignore_sigpipe = false;      // the program starts with SIGPIPE ignored
    bool fixed_addresses = false;     // no address space randomisation, so
                                      // heap addresses repeat from run to run
    bool nonblocking_stdout = false;  // the child's standard output is O_NONBLOCK
    // With StdoutMode::Pipe, above 0: a slow reader that pauses this many
    // microseconds before each read of at most 4 KiB, reads to the end and
    // keeps what it read in `out`.
    unsigned reader_pause_us = 0;
    // With StdoutMode::Pipe and nonblocking_stdout: the pipe is filled to
    // its capacity before the program starts, and its reader reads nothing
    // until the program has found it full (a write answered EAGAIN, which
    // the write failure injector, loaded for it when the options lack it,
    // notes as "fail_write: write <k> found the output full") or has ended;
    // then it reads to the end, keeping in `out` and counting in `piped`
    // only what the program wrote.
    bool pipe_full_at_start = false;
    long stack_limit_kib = 0;          // above 0: the child's RLIMIT_STACK
    long address_space_limit_kib = 0;  // above 0: the child's RLIMIT_AS
    // With StdoutMode::Capture, above 0: the child's file size limit
    // (RLIMIT_FSIZE) leaves its standard output room for this many bytes,
    // and its core dumps are off. The output file is handed over at an
    // offset of 1 MiB, so that the limit, that offset plus the room, stays
    // above what the preloads note in a file of their own; `out` is what
    // was written from that offset on.
    long file_size_room = 0;
};

struct RunResult {
    bool exited = false;    // ended by exit or return from main
    int status = -1;        // the exit status when `exited`
    int signal = 0;         // the signal that ended it otherwise
    std::string out;        // standard output: Capture, Terminal, or a slow reader's Pipe
    std::string err;        // standard error
    std::size_t piped = 0;  // bytes read from the pipe, with StdoutMode::Pipe
    // The program's own peak resident memory, with add_memory_peak; 0
    // otherwise.
    long max_rss_kib = 0;
    // The allocations that the program's own code made while main ran, as
    // the allocation injector counted them (add_allocation_failure); -1
    // without it, or when the program ended without returning from main or
    // calling exit.
    long allocations = -1;
    // Why the address layout could not be set as asked (the error of
    // personality), empty when it was.
    std::string layout_failure;
    // What the preload libraries noted in the program besides their loading,
    // the clock read, the allocations counted and the peak memory, one line
    // each ("fail_write: failed write 1 with errno 5").
    std::vector<std::string> notes;
};

// Starts `program` with `options` and waits for it. Throws when it cannot
// be started, when a condition of `options` (its streams, SIGPIPE's
// disposition, a non-blocking output, a limit) could not be set in the
// child, when a library of `options.preload` did not load into the
// program itself (a wrapper such as valgrind's launcher, or another
// process, that loaded it does not count), and when the clock was fixed
// (fixed_clock) but the program never read it or noted more than its first
// read; the message names the library. SIGPIPE is ignored or at its default
// and the address layout fixed or random as asked, whatever the caller's
// are; a layout that cannot be set is told in `layout_failure`. Whatever
// else the child does is reported in the result.
RunResult run_program(const std::string &program, const RunOptions &options = {});

// The options for a replayable run: the clock fixed at `seconds` through the
// clock-fixing preload library, plus the allocation failure injector failing
// the `fail_at`-th program allocation when `fail_at` is above 0. The
// program must read the clock.
RunOptions fixed_clock(long long seconds, long fail_at = 0);

// Adds the allocation failure injector: the `fail_at`-th allocation made by
// the program's own code while main runs fails (1 for the first; 0 fails
// none), and the run's `allocations` tells how many it made.
void add_allocation_failure(RunOptions &options, long fail_at);

// Adds the peak memory reader: the run's `max_rss_kib` is then the
// program's own peak, without the copy of the test process that the fork
// before its exec made.
void add_memory_peak(RunOptions &options);

// Adds the write failure injector: the `fail_at`-th write to standard output
// (1 for the first) fails with `error`, an errno name such as "EIO" or a
// number; the run's notes then hold "fail_write: failed write <fail_at> with
// errno <number>". Not for runs under memcheck.
void add_write_failure(RunOptions &options, long fail_at, const std::string &error = "EIO");

// One write to fail: the `at`-th to standard output, with `error`.
struct WriteFailure {
    long at;
    std::string error;
};

// Adds the write failure injector failing each of `failures` (at most four,
// in rising order of `at`), each noted as add_write_failure's. Not for runs
// under memcheck.
void add_write_failures(RunOptions &options, const std::vector<WriteFailure> &failures);

// Adds the write failure injector in its short mode: the `at`-th write to
// standard output writes only its first `bytes` bytes and answers their
// count, 0 for `bytes` 0 (a write that takes nothing); the run's notes then
// hold "fail_write: short write <at> of <bytes> bytes". Not for runs under
// memcheck.
void add_short_write(RunOptions &options, long at, long bytes);

// Makes every poll of the program fail with `error` (an errno name or a
// number), each noted as "fail_write: failed poll <k> with errno <number>";
// the programs poll only when a write answered EAGAIN, so it goes with a
// write failure with EAGAIN. Loads the write failure injector. Not for
// runs under memcheck.
void add_poll_failure(RunOptions &options, const std::string &error);

enum class Leaks { Ignored, AreErrors };

// Runs the program under valgrind memcheck: a memory error ends the run with
// status 99, and with Leaks::AreErrors so does any block not freed by then.
// With `quiet`, standard error stays empty unless something is found.
// Throws when no valgrind was found when the tests were configured.
void add_memcheck(RunOptions &options, Leaks leaks, bool quiet = true);

// Text of a result for failure messages: status or signal, both streams and
// the notes.
std::string describe(const RunResult &result);
