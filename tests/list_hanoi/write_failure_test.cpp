// list_hanoi when a write to standard output fails, by behaviour: a
// failed write ends the run there, after the writes before it, with status
// 4 and the write's error, though the writes after it would succeed; a
// sink that cannot be written fails the run, and the empty list keeps its
// own status; a long run stops at its first failed write and computes
// nothing more; a file size limit ends the run by SIGXFSZ after an exact
// prefix.
#include "drawn_list.h"
#include "hanoi_model.h"
#include "program_checks.h"
#include "reference_runs.h"
#include "run.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <string>
#include <vector>

namespace {

// Six nodes, so that the towers are shown.
constexpr long long kSixNodes = 1767225638;

// ---- A failed write ends the run there ----------------------------------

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

TEST(ListHanoiWriteFailure, AFailedWriteOfTheListsIsTheLastOne)
{
    // On a terminal each line of the lists is a write of its own. One write
    // that fails, its followers succeeding, must end the run there: lines
    // after it written anyway would leave a gap in the output, not a
    // prefix. Three nodes print 11 lines before the displays.
    const long long second = second_with_nodes(3);
    RunOptions options = same_layout(second);
    options.stdout_mode = StdoutMode::Terminal;
    const RunResult whole = complete_run(options);
    for (long at = 2; at <= 11; ++at) {
        SCOPED_TRACE("write " + std::to_string(at) + " fails");
        RunOptions failing = options;
        add_write_failure(failing, at);
        const RunResult run = run_program(LIST_HANOI_BIN, failing);
        ASSERT_TRUE(run.exited) << describe(run);
        EXPECT_EQ(4, run.status);
        EXPECT_EQ("list_hanoi: write error: Input/output error\n", run.err);
        EXPECT_EQ(first_lines(output_of(whole), static_cast<std::size_t>(at - 1)), output_of(run));
    }
}

TEST(ListHanoiWriteFailure, OneFailedEarlyWriteEndsTheRunThoughTheLaterOnesSucceed)
{
    // To a file or a pipe the lists go out in three writes, each before a
    // step that may end the run at an allocation site: the header, then the
    // list up to the sorted header, then the sorted list. A failure of the
    // first or the second is held until the lists are complete. One of them
    // failing once, every later write succeeding, must still end the run
    // with status 4 after the writes before it: a held failure that was
    // lost would end with status 0, the failed write's text missing.
    const long long second = second_with_nodes(6);
    const std::size_t nodes = 6;
    // The lines of the output that the writes before write k carry.
    const std::size_t lines_before[] = {0, 1, 1 + (nodes + 1) + 2};
    for (const StdoutMode mode : {StdoutMode::Capture, StdoutMode::Pipe}) {
        RunOptions options = same_layout(second);
        options.stdout_mode = mode;
        // A slow reader keeps what it reads.
        options.reader_pause_us = mode == StdoutMode::Pipe ? 1 : 0;
        const RunResult whole = complete_run(options);
        for (long at = 1; at <= 3; ++at) {
            SCOPED_TRACE("write " + std::to_string(at) + " fails once" +
                         (mode == StdoutMode::Pipe ? ", to a pipe" : ", to a file"));
            RunOptions failing = options;
            add_write_failure(failing, at);
            const RunResult run = run_program(LIST_HANOI_BIN, failing);
            ASSERT_TRUE(run.exited) << describe(run);
            EXPECT_EQ(std::vector<std::string>{"fail_write: failed write " + std::to_string(at) +
                                               " with errno " + std::to_string(EIO)},
                      run.notes);
            EXPECT_EQ(4, run.status);
            EXPECT_EQ("list_hanoi: write error: Input/output error\n", run.err);
            EXPECT_EQ(first_lines(output_of(whole), lines_before[at - 1]), output_of(run));
        }
    }
}

// ---- A sink that cannot be written --------------------------------------

TEST(ListHanoiWriteFailure, WriteErrorsFailTheRun)
{
    expect_write_errors_reported(LIST_HANOI_BIN, "list_hanoi", second_with_nodes(2));
}

TEST(ListHanoiWriteFailure, WriteErrorsLeaveTheEmptyListStatus)
{
    // The empty list keeps its own status whatever becomes of the output,
    // and says on standard error that its text was lost.
    RunOptions options = fixed_clock(second_with_nodes(0));
    options.stdout_mode = StdoutMode::DevFull;
    const RunResult run = run_program(LIST_HANOI_BIN, options);
    ASSERT_TRUE(run.exited) << describe(run);
    EXPECT_EQ(6, run.status);
    EXPECT_EQ("list_hanoi: write error: No space left on device\n", run.err);
}

TEST(ListHanoiWriteFailure, AnEmptyListWhoseTextIsLostSaysSoAndKeepsItsStatus)
{
    // The empty list's status is 6 whatever becomes of its text, and text
    // that could not be written is told on standard error, not lost in
    // silence. On a terminal "No linked list" is the sixth write.
    const long long second = second_with_nodes(0);
    {
        SCOPED_TRACE("closed standard output");
        RunOptions options = fixed_clock(second);
        options.stdout_mode = StdoutMode::Closed;
        const RunResult run = run_program(LIST_HANOI_BIN, options);
        ASSERT_TRUE(run.exited) << describe(run);
        EXPECT_EQ(6, run.status);
        EXPECT_EQ("list_hanoi: write error: Bad file descriptor\n", run.err);
    }
    {
        SCOPED_TRACE("terminal whose sixth write fails");
        RunOptions options = same_layout(second);
        options.stdout_mode = StdoutMode::Terminal;
        const RunResult whole = complete_run(options, 6);
        add_write_failure(options, 6, "ENOSPC");
        const RunResult run = run_program(LIST_HANOI_BIN, options);
        ASSERT_TRUE(run.exited) << describe(run);
        EXPECT_EQ(6, run.status);
        EXPECT_EQ("list_hanoi: write error: No space left on device\n", run.err);
        EXPECT_EQ(first_lines(output_of(whole), 5), output_of(run));
        EXPECT_EQ("No linked list", output_of(whole).substr(output_of(run).size()));
    }
}

// ---- A long run stops at its first failed write -------------------------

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

TEST(ListHanoiWriteFailure, FullDeviceEndsA22NodeRunAtOnce)
{
    const long long second = second_with_nodes(kLongRun);
    const RunResult run = run_long(second, StdoutMode::DevFull);
    ASSERT_TRUE(run.exited) << describe(run);
    EXPECT_EQ(4, run.status);
    EXPECT_EQ("list_hanoi: write error: No space left on device\n", run.err);
    expect_stopped_early(run, second);
}

TEST(ListHanoiWriteFailure, PipeWhoseReaderLeftEndsA22NodeRunAtOnce)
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

// ---- A file size limit --------------------------------------------------

TEST(ListHanoiWriteFailure, AFileSizeLimitEndsTheRunBySigxfszAfterAPrefix)
{
    // A one-node run: its whole output, 1,138 bytes, is the lists in three
    // writes and both displays in a fourth, so the room that ends before the
    // last byte falls inside the displays, and every run is short enough to
    // be made whole beside the limited ones.
    expect_file_size_limit_ends_the_run(LIST_HANOI_BIN, second_with_nodes(1));
}

}  // namespace
