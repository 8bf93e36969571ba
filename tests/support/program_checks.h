// Checks that every program must pass, run on the built program with the
// clock fixed at a given second, or with no clock for a program that reads
// none (std::nullopt).
#pragma once

#include "run.h"

#include <optional>
#include <string>
#include <vector>

// The options of a run at `seconds` (fixed_clock), or of a run with no
// clock fixed without them.
RunOptions clock_options(std::optional<long long> seconds);

// clock_options with no address space randomisation, so that the outputs
// of its runs compare byte for byte, heap addresses included.
RunOptions same_layout(std::optional<long long> seconds);

// The writes that must fail a run, each with what the injector notes: the
// first write answered 0, which a loop that took for progress would make
// again, succeed with, or never end on; and the first write finding the
// output full with the wait for room failing, which a loop that ignored
// the wait's failure would write again after. `error` is the errno that
// the run's message must name.
struct FailingWrite {
    const char *why;
    void (*inject)(RunOptions &options);
    int error;
    std::vector<std::string> notes;
};
const std::vector<FailingWrite> &failing_writes();

// The program's output and status stay those of a plain run when it gets
// many, very long or non-UTF-8 arguments, an empty environment, or a
// closed or binary standard input. Every run has the same address layout,
// so printed heap addresses compare too; where the layout cannot be fixed
// (personality refused, as in some containers) the test is skipped.
void expect_input_ignored(const std::string &program, std::optional<long long> seconds);

// A complete run whose standard output cannot be written (a full device, a
// closed descriptor) ends with status 4 and one line on standard error:
// "<name>: write error: <description>".
void expect_write_errors_reported(const std::string &program, const std::string &name,
                                  std::optional<long long> seconds);

// Two runs on a terminal, where a program's first write is its first line,
// with the write failure injector. `complete`: the failure set past the last
// write, which must give the run captured to a file, printed addresses
// aside, in more than one write. `failed`: the first write fails with EIO and every
// later one succeeds; its notes must show that write failed and no other.
// The two runs have one address layout; where it cannot be fixed, each
// printed address of their output reads ADDR.
struct FirstWriteFailure {
    RunResult complete;
    RunResult failed;
};
FirstWriteFailure run_with_first_write_failing(const std::string &program,
                                               std::optional<long long> seconds);

// With the first write failing as in run_with_first_write_failing, a run
// that carries on to the end, whose final flush succeeds and whose stream's
// error flag alone tells that text was lost: status 4, "<name>: write
// error: Input/output error", naming the failed write's reason, and the
// complete run's output without its first line.
void expect_earlier_write_failure_reported(const std::string &program, const std::string &name,
                                           std::optional<long long> seconds);

// On a terminal, where each line is a write of its own, the first and the
// third writes fail, with EIO and then ENOSPC, and every other succeeds: a
// run that carries on to the end ends with status 4 and names the first
// failure, "<name>: write error: Input/output error", whatever failed
// after it; the output is the complete run's without its first and third
// lines.
void expect_first_failure_named(const std::string &program, const std::string &name,
                                std::optional<long long> seconds);

// A run whose output waits out a full sink gets its whole output and ends
// as a captured run does: on a non-blocking pipe full from the start, and
// with EAGAIN or EINTR answered to its first write, in a file and on a
// terminal, and with its first write taking only three bytes.
void expect_full_sink_waited_for(const std::string &program, std::optional<long long> seconds);

// A run whose standard output is a file with room for fewer bytes than
// its whole output is ended by SIGXFSZ, with nothing on standard error,
// and the file holds exactly as many bytes of the whole output as it had
// room for, addresses masked: the room ends after the first byte, and
// before the last.
void expect_file_size_limit_ends_the_run(const std::string &program,
                                         std::optional<long long> seconds);

// `text` from its second line on (empty when it has one line or none): a
// terminal's first write holds the first line.
std::string without_first_line(const std::string &text);

// `text` with each printed address, and the blanks that pad it, as "ADDR".
std::string masked_addresses(const std::string &text);
