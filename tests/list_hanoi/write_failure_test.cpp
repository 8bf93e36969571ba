// list_hanoi when a write to standard output fails early and the later
// ones succeed.
#include "program_checks.h"
#include "run.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What such a run shows: it carries on to the end, the final flush
// succeeds, and only the stream's error flag tells that the first line was
// lost, so no error description is left to print.
struct AfterFailedFirstWrite {
    int status;
    std::string err;
    std::string out;
};

AfterFailedFirstWrite expected_after_failed_first_write(const std::string &complete_out)
{
    return {4, "list_hanoi: write error\n", without_first_line(complete_out)};
}

TEST(ListHanoiWriteFailure, EarlierFailedWriteFailsTheRun)
{
    // Whatever the draws, the first write on a terminal is the line
    // "Generated linked list (method of head)"; this second draws six
    // nodes, so that the towers are shown.
    const FirstWriteFailure runs = run_with_first_write_failing(LIST_HANOI_BIN, 1767225638);
    const AfterFailedFirstWrite expected = expected_after_failed_first_write(runs.complete.out);
    ASSERT_TRUE(runs.failed.exited) << describe(runs.failed);
    EXPECT_EQ(expected.status, runs.failed.status);
    EXPECT_EQ(expected.err, runs.failed.err);
    EXPECT_EQ(expected.out, runs.failed.out);
}

}  // namespace
