// list_xor when a write to standard output fails early and the later ones
// succeed: the final flush then succeeds, and only the stream's error flag
// tells that text was lost.
#include "program_checks.h"
#include "run.h"

#include <gtest/gtest.h>

namespace {

TEST(ListXorWriteFailure, EarlierFailedWriteFailsTheRun)
{
    // Whatever the draws, the first write on a terminal is "Begin arrays:".
    const FirstWriteFailure runs = run_with_first_write_failing(LIST_XOR_BIN, 1767225600);
    ASSERT_TRUE(runs.failed.exited) << describe(runs.failed);
    EXPECT_EQ(4, runs.failed.status);
    EXPECT_EQ("list_xor: write error\n", runs.failed.err);
    EXPECT_EQ(without_first_line(runs.complete.out), runs.failed.out);
}

}  // namespace
