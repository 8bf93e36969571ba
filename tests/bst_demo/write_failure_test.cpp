// bst_demo when a write to standard output fails early and the later ones
// succeed: the final flush then succeeds, and only the stream's error flag
// tells that text was lost.
#include "program_checks.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(BstDemoWriteFailure, EarlierFailedWriteFailsTheRun)
{
    // The run reads no clock; the first write on a terminal is the first tree, "65 ".
    expect_earlier_write_failure_reported(BST_DEMO_BIN, "bst_demo", std::nullopt);
}

}  // namespace
