// printextra, printftof and hanoi_tower called by a program of their own
// (library_calls.cpp) whose writes to standard output fail where the write
// injector says: after a failed write or flush of stdout's stream, made by
// the caller, and when their own hand-off to the stream fails.
#include "run.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kEio = "list_hanoi: write error: Input/output error\n";

struct FailedCall {
    const char *why;    // the fault that the case shows
    const char *steps;  // library_calls' steps, blank-separated
    long fail_at;       // the write to standard output that fails
    const char *error;  // its errno, by name
    int error_number;
    std::string out;  // what standard output holds at the end
    std::string err;  // what standard error holds
};

std::vector<std::string> words(const std::string &text)
{
    std::istringstream in(text);
    std::vector<std::string> all;
    for (std::string word; in >> word;) {
        all.push_back(word);
    }
    return all;
}

TEST(ListHanoiLibraryWriteFailure, AFailureOfTheStreamEndsTheCallWithStatusFour)
{
    const std::vector<FailedCall> cases = {
        // The stream's error state read before the cell is handed over: a
        // cell put in after the failed flush would reach the file at exit,
        // and the process end with status 0.
        {"printextra after a failed flush", "text flush extra", 1, "EIO", EIO, "", kEio},
        {"printftof after a failed flush", "text flush tof", 1, "ENOSPC", ENOSPC, "",
         "list_hanoi: write error: No space left on device\n"},
        {"hanoi_tower after a failed flush", "text flush hanoi", 1, "EIO", EIO, "", kEio},
        // A failed write of the caller's own, unbuffered: the text written
        // before it stays, nothing after it is written.
        {"printextra after a failed write", "unbuffered text text extra", 2, "EIO", EIO, "<1>\n",
         kEio},
        {"printftof after a failed write", "unbuffered text text tof", 2, "EPIPE", EPIPE, "<1>\n",
         "list_hanoi: write error: Broken pipe\n"},
        // The description is errno's as the call finds it: none for 0.
        {"a failure whose errno was cleared", "text flush noerrno tof", 1, "EIO", EIO, "",
         "list_hanoi: write error\n"},
        // The functions' own hand-off fails: fwrite's result is acted on.
        {"printextra's own write", "unbuffered text extra", 2, "EIO", EIO, "<1>\n", kEio},
        {"printftof's own write", "unbuffered text tof", 2, "EIO", EIO, "<1>\n", kEio},
    };
    for (const FailedCall &call : cases) {
        SCOPED_TRACE(std::string(call.why) + ": " + call.steps);
        RunOptions options;
        options.args = words(call.steps);
        add_write_failure(options, call.fail_at, call.error);
        const RunResult run = run_program(LIBRARY_CALLS_BIN, options);
        ASSERT_TRUE(run.exited) << describe(run);
        EXPECT_EQ(std::vector<std::string>{"fail_write: failed write " +
                                           std::to_string(call.fail_at) + " with errno " +
                                           std::to_string(call.error_number)},
                  run.notes);
        EXPECT_EQ(4, run.status);
        EXPECT_EQ(call.out, run.out);
        EXPECT_EQ(call.err, run.err);
    }
}

}  // namespace
