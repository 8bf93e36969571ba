// The built list_hanoi program on sinks that take its output in pieces or
// not at once (a short write, a write answered EAGAIN or EINTR, a slow or
// full non-blocking pipe) and under small limits: what reaches the sink is
// the whole output or a prefix of it, the run ends with its own status,
// never by a signal, and its memory stays small however much it writes.
// A failed write is write_failure_test.cpp's.
#include "drawn_list.h"
#include "program_checks.h"
#include "reference_runs.h"
#include "run.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const std::string kNoMemory = "malloc: NULL: Cannot allocate memory\n";

TEST(ListHanoiOutput, AShortWriteGoesOnWhereItStopped)
{
    // Twelve nodes write about 3 MB: to a file, writes 1 to 3 are the
    // lists (the header, the list to the sorted header, the sorted list),
    // each before a step that may end the run, and the run's buffer goes
    // out in writes of 1 MiB from write 4 on. A write that took only part of
    // its bytes and was not made again from there would lose the rest (or,
    // made again whole, repeat the part): the output would differ in size.
    const long long second = second_with_nodes(12);
    const RunResult complete = complete_run(same_layout(second));
    const struct {
        long at;
        long bytes;
        StdoutMode mode;
    } cases[] = {
        {1, 1, StdoutMode::Capture},              // the first write of the lists
        {2, 1, StdoutMode::Capture},              // the lists' largest write
        {4, 1, StdoutMode::Capture},              // the first write of the displays, one byte
        {5, 4095, StdoutMode::Capture},           // a later one, all but the last byte of a page
        {5, (1 << 20) - 1, StdoutMode::Capture},  // all but the last byte of a whole buffer
        {30, 7, StdoutMode::Terminal},            // a display written on its own
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("write " + std::to_string(c.at) + " takes " + std::to_string(c.bytes) +
                     " bytes");
        RunOptions options = same_layout(second);
        options.stdout_mode = c.mode;
        const RunResult whole = c.mode == StdoutMode::Capture ? complete : complete_run(options);
        add_short_write(options, c.at, c.bytes);
        const RunResult run = run_program(LIST_HANOI_BIN, options);
        ASSERT_TRUE(run.exited) << describe(run);
        EXPECT_EQ(0, run.status);
        EXPECT_EQ("", run.err);
        EXPECT_EQ(std::vector<std::string>{"fail_write: short write " + std::to_string(c.at) +
                                           " of " + std::to_string(c.bytes) + " bytes"},
                  run.notes);
        EXPECT_EQ(whole.out.size(), run.out.size());
        EXPECT_TRUE(output_of(whole) == output_of(run)) << "the outputs differ";
    }
}

// A run of `second` on a non-blocking pipe whose reader pauses `pause_us`
// before each read, or, with `full_at_start`, a pipe full from the start
// (pipe_full_at_start); it must complete.
RunResult run_on_nonblocking_pipe(long long second, unsigned pause_us, bool full_at_start)
{
    RunOptions options = same_layout(second);
    options.stdout_mode = StdoutMode::Pipe;
    options.nonblocking_stdout = true;
    options.reader_pause_us = pause_us;
    options.pipe_full_at_start = full_at_start;
    const RunResult run = run_program(LIST_HANOI_BIN, options);
    EXPECT_TRUE(run.exited) << describe(run);
    EXPECT_EQ(0, run.status);
    EXPECT_EQ("", run.err);
    return run;
}

TEST(ListHanoiOutput, ANonBlockingPipeWithASlowReaderGetsTheWholeOutput)
{
    // A standard output left non-blocking by the parent: the pipe fills
    // faster than its reader drains it, so writes find it full (EAGAIN) and
    // must wait for room instead of failing the run.
    const long long second = second_with_nodes(11);
    const RunResult complete = complete_run(same_layout(second));
    const RunResult run = run_on_nonblocking_pipe(second, 100, false);
    EXPECT_EQ(complete.out.size(), run.piped);
    EXPECT_TRUE(output_of(complete) == output_of(run)) << "the outputs differ";
}

TEST(ListHanoiOutput, ANonBlockingOutputFullFromTheStartGetsTheWholeOutput)
{
    // The pipe is full before the program starts, and its reader waits
    // until a write has found it so: the note shows that this was the
    // first write, the lists' header. A write that did not wait would end
    // the run with status 4 and lose the output.
    const long long second = second_with_nodes(3);
    const RunResult complete = complete_run(same_layout(second));
    const RunResult run = run_on_nonblocking_pipe(second, 0, true);
    EXPECT_EQ(std::vector<std::string>{"fail_write: write 1 found the output full"}, run.notes);
    EXPECT_EQ(complete.out.size(), run.piped);
    EXPECT_TRUE(output_of(complete) == output_of(run)) << "the outputs differ";
}

TEST(ListHanoiOutput, AWriteThatWouldBlockOrIsInterruptedIsMadeAgain)
{
    // EAGAIN and EINTR answered once, each at the first write (the lists'
    // header) and at a display write: to a file the fourth write is the
    // first of the displays, on a terminal each line of the lists is a
    // write, 2 * 3 + 5 of them for three nodes, then each display. A site
    // that took either answer for a failure would end the run with status 4.
    const long long second = second_with_nodes(3);
    const struct {
        long at;
        StdoutMode mode;
    } sites[] = {{1, StdoutMode::Capture},
                 {4, StdoutMode::Capture},
                 {1, StdoutMode::Terminal},
                 {2 * 3 + 5 + 2, StdoutMode::Terminal}};
    for (const auto &site : sites) {
        RunOptions options = same_layout(second);
        options.stdout_mode = site.mode;
        const RunResult whole = complete_run(options);
        for (const std::string error : {"EAGAIN", "EINTR"}) {
            SCOPED_TRACE(error + " at write " + std::to_string(site.at) +
                         (site.mode == StdoutMode::Terminal ? " on a terminal" : " to a file"));
            RunOptions failing = options;
            add_write_failure(failing, site.at, error);
            const RunResult run = run_program(LIST_HANOI_BIN, failing);
            ASSERT_TRUE(run.exited) << describe(run);
            EXPECT_EQ(0, run.status);
            EXPECT_EQ("", run.err);
            EXPECT_EQ(std::vector<std::string>{"fail_write: failed write " +
                                               std::to_string(site.at) + " with errno " +
                                               std::to_string(error == "EAGAIN" ? EAGAIN : EINTR)},
                      run.notes);
            EXPECT_TRUE(output_of(whole) == output_of(run)) << "the outputs differ";
        }
    }
}

TEST(ListHanoiOutput, EveryRunWorksOnA256KiBStack)
{
    // A frame larger than the stack would end every run by SIGSEGV, the
    // empty list's too, before it printed anything.
    for (const std::size_t nodes : {0, 1, 12}) {
        SCOPED_TRACE(std::to_string(nodes) + " nodes");
        const long long second = second_with_nodes(nodes);
        const RunResult whole = complete_run(same_layout(second), nodes == 0 ? 6 : 0);
        RunOptions options = same_layout(second);
        options.stack_limit_kib = 256;
        add_write_failure(options, 1000000000);
        const RunResult run = run_program(LIST_HANOI_BIN, options);
        ASSERT_TRUE(run.exited) << describe(run);
        EXPECT_EQ(nodes == 0 ? 6 : 0, run.status);
        EXPECT_EQ("", run.err);
        EXPECT_TRUE(output_of(whole) == output_of(run)) << "the outputs differ";
    }
}

// A coverage build's program writes its counters as it exits, with memory
// that a tight limit leaves it none of: that end is the counters', not the
// program's, so the test is not built there.
#if !defined(DEMOS_COVERAGE_COUNTERS)

// A run of `options` under an address-space limit of `kib` KiB; status 127
// when the loader could not start it (nor, as a thrown error, exec).
RunResult run_within(RunOptions options, long kib)
{
    options.address_space_limit_kib = kib;
    try {
        return run_program(LIST_HANOI_BIN, options);
    } catch (const std::runtime_error &) {
        RunResult not_started;
        not_started.exited = true;
        not_started.status = 127;
        return not_started;
    }
}

TEST(ListHanoiOutput, ATightAddressSpaceEndsAtAnAllocationSiteOrCompletes)
{
    // From the least limit under which the program starts (the loader's
    // needs differ from build to build) to 1.5 MiB above it: the run's own
    // space (a megabyte) cannot be had there, and a frame or a buffer that
    // the limit does not leave room for would end the run by a signal. Each
    // run completes, or ends where an allocation failed with that site's
    // status and message, after a prefix of the whole output.
    const long long second = second_with_nodes(10);
    RunOptions options = same_layout(second);
    add_write_failure(options, 1000000000);
    const RunResult whole = complete_run(same_layout(second));
    long least = 1024;
    while (least < 64 * 1024 && run_within(options, least).status == 127) {
        least += 16;
    }
    ASSERT_LT(least, 64 * 1024) << "the program never started";
    int started = 0;
    for (long kib = least; kib <= least + 1536; kib += 32) {
        SCOPED_TRACE("RLIMIT_AS " + std::to_string(kib) + " KiB");
        const RunResult run = run_within(options, kib);
        ASSERT_TRUE(run.exited) << describe(run);
        if (run.status == 127) {
            continue;
        }
        ++started;
        if (run.status == 0) {
            EXPECT_EQ("", run.err);
            EXPECT_TRUE(output_of(whole) == output_of(run)) << "the outputs differ";
        } else {
            EXPECT_EQ(2, run.status) << describe(run);
            EXPECT_EQ(kNoMemory, run.err);
            EXPECT_EQ(0U, output_of(whole).rfind(output_of(run), 0)) << "not a prefix";
        }
    }
    EXPECT_GT(started, 40);
}
#endif

TEST(ListHanoiOutput, PeakMemoryOfAn18NodeRunStaysUnder8MiB)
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
