// bst_demo when a write to standard output fails early and the later ones
// succeed: the final flush then succeeds, and only the stream's error flag
// tells that text was lost.
#include "program_checks.h"
#include "run.h"

#include <gtest/gtest.h>

namespace {

TEST(BstDemoWriteFailure, EarlierFailedWriteFailsTheRun)
{
    // The run reads no clock; the first write on a terminal is the first tree, "65 ".
    const FirstWriteFailure runs = run_with_first_write_failing(BST_DEMO_BIN, 0);
    ASSERT_TRUE(runs.failed.exited) << describe(runs.failed);
    EXPECT_EQ(4, runs.failed.status);
    EXPECT_EQ("bst_demo: write error\n", runs.failed.err);
    EXPECT_EQ(without_first_line(runs.complete.out), runs.failed.out);
}

}  // namespace
