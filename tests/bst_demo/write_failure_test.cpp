// bst_demo when its writes to standard output fail or find it full: a
// write that fails early while the later ones succeed fails the run,
// naming its reason, though the final flush succeeds and only the
// stream's error flag tells that text was lost; a full sink and a write
// interrupted or answered EAGAIN are waited out; a file size limit ends the
// run by SIGXFSZ after an exact prefix.
#include "program_checks.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(BstDemoWriteFailure, EarlierFailedWriteFailsTheRun)
{
    // The run reads no clock; the first write on a terminal is the first tree, "65 ".
    expect_earlier_write_failure_reported(BST_DEMO_BIN, "bst_demo", std::nullopt);
}

TEST(BstDemoWriteFailure, ALaterFailureDoesNotChangeTheMessage)
{
    // The message names the first failed write's error: a stream that kept
    // the last one would name ENOSPC.
    expect_first_failure_named(BST_DEMO_BIN, "bst_demo", std::nullopt);
}

TEST(BstDemoWriteFailure, AFullOrInterruptedOutputIsWaitedFor)
{
    expect_full_sink_waited_for(BST_DEMO_BIN, std::nullopt);
}

TEST(BstDemoWriteFailure, AFileSizeLimitEndsTheRunBySigxfszAfterAPrefix)
{
    expect_file_size_limit_ends_the_run(BST_DEMO_BIN, std::nullopt);
}

}  // namespace
