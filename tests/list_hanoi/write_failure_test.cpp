// list_hanoi when a write to standard output fails: the run stops at that
// write, with status 4 and the write's error, and computes nothing more; a
// file size limit ends it by SIGXFSZ after an exact prefix.
#include "drawn_list.h"
#include "hanoi_model.h"
#include "program_checks.h"
#include "run.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

// Six nodes, so that the towers are shown.
constexpr long long kSixNodes = 1767225638;

// The end of the first display in `out`: its footer ends with an empty line.
std::size_t end_of_first_display(const std::string &out)
{
    const std::string footer_end = "|\n" + std::string(106, '-') + "\n\n";
    const std::size_t at = out.find(footer_end);
    return at == std::string::npos ? out.size() : at + footer_end.size();
}

TEST(ListHanoiWriteFailure, FirstFailedWriteEndsTheRun)
{
    // On a terminal each line of the lists is written as it ends, so the
    // first write is the header; nothing after it is written.
    const FirstWriteFailure runs = run_with_first_write_failing(LIST_HANOI_BIN, kSixNodes);
    ASSERT_TRUE(runs.failed.exited) << describe(runs.failed);
    EXPECT_EQ(4, runs.failed.status);
    EXPECT_EQ("list_hanoi: write error: Input/output error\n", runs.failed.err);
    EXPECT_EQ("", runs.failed.out);
}

TEST(ListHanoiWriteFailure, FailedDisplayWriteEndsTheRunThere)
{
    // Six nodes print 2 * 6 + 5 lines before the displays, each its own
    // write on a terminal, and then each display is one write: write 19 is
    // the second display. The first display stays written, nothing follows.
    RunOptions options = fixed_clock(kSixNodes);
    options.stdout_mode = StdoutMode::Terminal;
    options.fixed_addresses = true;
    add_allocation_failure(options, 0);
    const RunResult complete = run_program(LIST_HANOI_BIN, options);
    ASSERT_EQ(0, complete.status) << describe(complete);
    add_write_failure(options, 19, "ENOSPC");
    const RunResult run = run_program(LIST_HANOI_BIN, options);
    ASSERT_TRUE(run.exited) << describe(run);
    EXPECT_EQ(std::vector<std::string>{"fail_write: failed write 19 with errno " +
                                       std::to_string(ENOSPC)},
              run.notes);
    EXPECT_EQ(4, run.status);
    EXPECT_EQ("list_hanoi: write error: No space left on device\n", run.err);
    if (complete.layout_failure.empty()) {
        EXPECT_EQ(complete.out.substr(0, end_of_first_display(complete.out)), run.out);
    } else {
        // Without a fixed layout the addresses differ: the lines still do.
        EXPECT_EQ(end_of_first_display(complete.out), run.out.size());
    }

    // Each move allocates one node: no move is made past the state that the
    // failed display shows.
    Contents sorted = generation(kSixNodes).list;
    ASSERT_EQ(6U, sorted.size());
    const long exchanges = indexed_exchange_sort(sorted);
    const std::vector<std::size_t> shown =
        display_schedule(classic_states({sorted, {}, {}}, 6, 0, 2));
    EXPECT_EQ(static_cast<long>(6 + exchanges + shown[1]), run.allocations);
}

TEST(ListHanoiWriteFailure, AFileSizeLimitEndsTheRunBySigxfszAfterAPrefix)
{
    // A one-node run: its whole output, 1,138 bytes, is the lists in three
    // writes and both displays in a fourth, so the room that ends before the
    // last byte falls inside the displays, and every run is short enough to
    // be made whole beside the limited ones.
    expect_file_size_limit_ends_the_run(LIST_HANOI_BIN, second_with_nodes(1));
}

}  // namespace
