// The built list_hanoi program on long runs: it stops at the first failed
// write of its output, and its memory stays small however much it writes.
#include "run.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

constexpr long long kBaseSecond = 1767225600;  // 2026-01-01 00:00:00 UTC
constexpr long long kScan = 20000;

// The number of nodes that a run seeded with `second` draws: a value draw,
// kept while below 75, then nine tag draws, then the next value.
std::size_t nodes_drawn(long long second)
{
    std::srand(static_cast<unsigned>(second));
    std::size_t nodes = 0;
    for (int value = std::rand() % 100; value < 75; value = std::rand() % 100) {
        for (int i = 0; i < 9; ++i) {
            std::rand();
        }
        ++nodes;
    }
    return nodes;
}

long long second_with_nodes(std::size_t nodes)
{
    for (long long t = kBaseSecond; t < kBaseSecond + kScan; ++t) {
        if (nodes_drawn(t) == nodes) {
            return t;
        }
    }
    throw std::runtime_error("no second in the scan draws " + std::to_string(nodes) + " nodes");
}

// A run at `second` with SIGPIPE ignored and standard output on `mode`.
RunResult run_long(long long second, StdoutMode mode, std::size_t pipe_keep = 0)
{
    RunOptions options = fixed_clock(second);
    options.stdout_mode = mode;
    options.pipe_keep = pipe_keep;
    options.ignore_sigpipe = true;
    return run_program(LIST_HANOI_BIN, options);
}

// The CPU time of a complete 16-node run to /dev/null: a 22-node run
// writes 64 times as much.
double sixteen_node_run_cpu()
{
    const RunResult run = run_long(second_with_nodes(16), StdoutMode::DevNull);
    EXPECT_EQ(0, run.status) << describe(run);
    return run.cpu_seconds;
}

TEST(ListHanoiWriteStop, FullDeviceEndsA22NodeRunAtOnce)
{
    const long long second = second_with_nodes(22);
    const RunResult run = run_long(second, StdoutMode::DevFull);
    ASSERT_TRUE(run.exited) << describe(run);
    EXPECT_EQ(4, run.status);
    EXPECT_EQ("list_hanoi: write error: No space left on device\n", run.err);
    // A 22-node run is 64 times a 16-node one; this one stops within a
    // thirty-second of it.
    EXPECT_LT(run.cpu_seconds, 2 * sixteen_node_run_cpu()) << "second " << second;
}

TEST(ListHanoiWriteStop, PipeWhoseReaderLeftEndsA22NodeRunAtOnce)
{
    const long long second = second_with_nodes(22);
    for (const std::size_t keep : {std::size_t{0}, std::size_t{1} << 20}) {
        SCOPED_TRACE("the reader leaves after " + std::to_string(keep) + " bytes");
        const RunResult run = run_long(second, StdoutMode::Pipe, keep);
        ASSERT_TRUE(run.exited) << describe(run);
        EXPECT_EQ(4, run.status);
        EXPECT_EQ("list_hanoi: write error: Broken pipe\n", run.err);
        EXPECT_GE(run.piped, keep);
        EXPECT_LT(run.cpu_seconds, 2 * sixteen_node_run_cpu()) << "second " << second;
    }
}

TEST(ListHanoiWriteStop, PeakMemoryOfAn18NodeRunStaysUnder8MiB)
{
    const RunResult run = run_long(second_with_nodes(18), StdoutMode::DevNull);
    ASSERT_TRUE(run.exited) << describe(run);
    EXPECT_EQ(0, run.status);
    EXPECT_EQ("", run.err);
    EXPECT_GT(run.max_rss_kib, 0);
    EXPECT_LT(run.max_rss_kib, 8 * 1024) << "KiB";
}

}  // namespace
