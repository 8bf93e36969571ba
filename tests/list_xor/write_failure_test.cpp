// list_xor when a write to standard output fails early and the later ones
// succeed: the final flush then succeeds, and only the stream's error flag
// tells that text was lost.
#include "program_checks.h"

#include <gtest/gtest.h>

namespace {

TEST(ListXorWriteFailure, EarlierFailedWriteFailsTheRun)
{
    // Whatever the draws, the first write on a terminal is "Begin arrays:".
    expect_earlier_write_failure_reported(LIST_XOR_BIN, "list_xor", 1767225600);
}

}  // namespace
