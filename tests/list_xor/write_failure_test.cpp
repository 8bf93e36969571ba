// list_xor when its writes to standard output fail or find it full: a
// write that fails early while the later ones succeed fails the run,
// naming its reason, though the final flush succeeds and only the
// stream's error flag tells that text was lost; a full sink and a write
// interrupted or answered EAGAIN are waited out; a file size limit ends the
// run by SIGXFSZ after an exact prefix.
#include "program_checks.h"

#include <gtest/gtest.h>

namespace {

TEST(ListXorWriteFailure, EarlierFailedWriteFailsTheRun)
{
    // Whatever the draws, the first write on a terminal is "Begin arrays:".
    expect_earlier_write_failure_reported(LIST_XOR_BIN, "list_xor", 1767225600);
}

TEST(ListXorWriteFailure, ALaterFailureDoesNotChangeTheMessage)
{
    // The message names the first failed write's error: a stream that kept
    // the last one would name ENOSPC.
    expect_first_failure_named(LIST_XOR_BIN, "list_xor", 1767225600);
}

TEST(ListXorWriteFailure, AFullOrInterruptedOutputIsWaitedFor)
{
    expect_full_sink_waited_for(LIST_XOR_BIN, 1767225600);
}

TEST(ListXorWriteFailure, AFileSizeLimitEndsTheRunBySigxfszAfterAPrefix)
{
    expect_file_size_limit_ends_the_run(LIST_XOR_BIN, 1767225600);
}

}  // namespace
