// The built list_hanoi program on long runs: it stops at the first failed
// write of its output, and its memory stays small however much it writes.
#include "drawn_list.h"
#include "run.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace {

// 22 nodes make 2^22 - 1 moves and write about 5 GB of displays.
constexpr std::size_t kLongRun = 22;

// A run of a long list with SIGPIPE ignored, standard output on `mode`, and
// its allocations counted.
RunResult run_long(long long second, StdoutMode mode, std::size_t pipe_keep = 0)
{
    RunOptions options = fixed_clock(second);
    add_allocation_failure(options, 0);
    options.stdout_mode = mode;
    options.pipe_keep = pipe_keep;
    options.ignore_sigpipe = true;
    return run_program(LIST_HANOI_BIN, options);
}

// Each move allocates the node it puts on its new tower, after the nodes of
// the list and the sort's exchanges have been allocated: the count tells how
// far the run went. One that stops at its first failed write makes fewer
// than a sixty-fourth of its moves; one that went on computing its displays
// without writing them makes them all.
void expect_stopped_early(const RunResult &run, long long second)
{
    Contents list = generation(second).list;
    ASSERT_EQ(kLongRun, list.size()) << drawn_case(second);
    const long before_moves = static_cast<long>(list.size()) + indexed_exchange_sort(list);
    const long moves = (1L << kLongRun) - 1;
    ASSERT_GE(run.allocations, 0) << "no allocation count\n" << describe(run);
    EXPECT_LT(run.allocations, before_moves + moves / 64)
        << "moves made: " << run.allocations - before_moves << " of " << moves << ", "
        << drawn_case(second);
}

TEST(ListHanoiWriteStop, FullDeviceEndsA22NodeRunAtOnce)
{
    const long long second = second_with_nodes(kLongRun);
    const RunResult run = run_long(second, StdoutMode::DevFull);
    ASSERT_TRUE(run.exited) << describe(run);
    EXPECT_EQ(4, run.status);
    EXPECT_EQ("list_hanoi: write error: No space left on device\n", run.err);
    expect_stopped_early(run, second);
}

TEST(ListHanoiWriteStop, PipeWhoseReaderLeftEndsA22NodeRunAtOnce)
{
    const long long second = second_with_nodes(kLongRun);
    for (const std::size_t keep : {std::size_t{0}, std::size_t{1} << 20}) {
        SCOPED_TRACE("the reader leaves after " + std::to_string(keep) + " bytes");
        const RunResult run = run_long(second, StdoutMode::Pipe, keep);
        ASSERT_TRUE(run.exited) << describe(run);
        EXPECT_EQ(4, run.status);
        EXPECT_EQ("list_hanoi: write error: Broken pipe\n", run.err);
        EXPECT_GE(run.piped, keep);
        expect_stopped_early(run, second);
    }
}

TEST(ListHanoiWriteStop, PeakMemoryOfAn18NodeRunStaysUnder8MiB)
{
    // About 356 MB of displays, written to /dev/null. The peak is the
    // program's own, whatever the size of this test process.
    const long long second = second_with_nodes(18);
    RunOptions options = fixed_clock(second);
    add_memory_peak(options);
    options.stdout_mode = StdoutMode::DevNull;
    const RunResult run = run_program(LIST_HANOI_BIN, options);
    ASSERT_TRUE(run.exited) << describe(run);
    EXPECT_EQ(0, run.status);
    EXPECT_EQ("", run.err);
    EXPECT_GT(run.max_rss_kib, 0) << "no peak noted\n" << describe(run);
    EXPECT_LT(run.max_rss_kib, 8 * 1024) << "KiB, " << drawn_case(second);
}

}  // namespace
