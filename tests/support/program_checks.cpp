// The checks of program_checks.h that every program must pass, each a few
// runs of the built program against a run beside it.
#include "program_checks.h"

#include "read_whole.h"
#include "run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

// Skips the test when the run's address layout could not be fixed.
void skip_unless_layout_fixed(const RunResult &run)
{
    // GTEST_SKIP returns from this function alone. A caller has to test IsSkipped() afterwards and
    // return by itself, or it would go on comparing runs whose addresses differ.
    if (!run.layout_failure.empty()) {
        GTEST_SKIP() << "the address layout could not be fixed (" << run.layout_failure
                     << "), so printed addresses differ from run to run";
    }
}

// Compares status, output and error text with the plain run's. A failed ASSERT leaves only this
// function, so the caller's remaining cases still run.
void expect_same_run(const RunResult &plain, const RunResult &run)
{
    skip_unless_layout_fixed(run);
    if (testing::Test::IsSkipped()) {
        return;
    }
    ASSERT_TRUE(run.exited) << describe(run);
    EXPECT_EQ(plain.status, run.status);
    EXPECT_EQ(plain.out, run.out);
    EXPECT_EQ(plain.err, run.err);
}

// A file of every byte value, NUL and invalid UTF-8 included.
std::string binary_file()
{
    // mkstemp writes the chosen name over the X's, so this must be a writable array. The file is
    // left in place for the run to read, and the caller removes it.
    char path[] = "/tmp/demo-stdin-XXXXXX";
    const int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    std::string bytes;
    // 64 rounds of 256 values make 16,384 bytes.
    for (int round = 0; round < 64; ++round) {
        for (int b = 0; b < 256; ++b) {
            bytes += static_cast<char>(b);
        }
    }
    EXPECT_EQ(static_cast<ssize_t>(bytes.size()), write(fd, bytes.data(), bytes.size()));
    close(fd);
    return path;
}

}  // namespace

RunOptions clock_options(std::optional<long long> seconds)
{
    return seconds.has_value() ? fixed_clock(*seconds) : RunOptions{};
}

RunOptions same_layout(std::optional<long long> seconds)
{
    // The layout is fixed on top of the clock choice, so the two settings stay independent.
    RunOptions options = clock_options(seconds);
    options.fixed_addresses = true;
    return options;
}

void expect_input_ignored(const std::string &program, std::optional<long long> seconds)
{
    // The reference for every case below. If its layout could not be fixed, the whole check is
    // skipped before any case runs.
    const RunResult plain = run_program(program, same_layout(seconds));
    skip_unless_layout_fixed(plain);
    if (testing::Test::IsSkipped()) {
        return;
    }
    ASSERT_TRUE(plain.exited) << describe(plain);

    std::vector<std::string> many;
    many.reserve(2000);
    for (int i = 0; i < 2000; ++i) {
        many.push_back("--arg" + std::to_string(i));
    }
    // The long arguments stay below the 128 KiB that Linux allows for a single one, so the exec
    // itself does not fail. The third set holds bytes that are not valid UTF-8: impossible bytes,
    // a lead byte without its continuation, an encoded surrogate, a cut sequence and lone
    // continuation bytes.
    const std::vector<std::vector<std::string>> argument_sets = {
        many,
        {std::string(100000, 'x'), std::string(50000, '-')},
        {"\xff\xfe", "\xc3\x28", "\xed\xa0\x80", "caf\xe9", "\x80\x80\x80"},
        {"", "-h", "--help", "--version", "/dev/full"},
    };
    for (const std::vector<std::string> &args : argument_sets) {
        // Cut to 20 characters, so that a failure message does not carry the 100,000-byte
        // argument.
        SCOPED_TRACE("arguments, first: " + args.front().substr(0, 20));
        // Options are built afresh for each case, so that one case's change does not reach the
        // next.
        RunOptions options = same_layout(seconds);
        options.args = args;
        expect_same_run(plain, run_program(program, options));
    }
    {
        SCOPED_TRACE("empty environment");
        RunOptions options = same_layout(seconds);
        options.clear_env = true;
        expect_same_run(plain, run_program(program, options));
    }
    {
        SCOPED_TRACE("closed standard input");
        RunOptions options = same_layout(seconds);
        options.stdin_mode = StdinMode::Closed;
        expect_same_run(plain, run_program(program, options));
    }
    {
        SCOPED_TRACE("binary standard input");
        RunOptions options = same_layout(seconds);
        options.stdin_mode = StdinMode::File;
        options.stdin_file = binary_file();
        expect_same_run(plain, run_program(program, options));
        std::remove(options.stdin_file.c_str());
    }
}

void expect_write_errors_reported(const std::string &program, const std::string &name,
                                  std::optional<long long> seconds)
{
    // The descriptions are the C library's texts for ENOSPC and EBADF. Standard error is compared
    // whole, so an extra line fails the check as much as a wrong reason does.
    const struct {
        StdoutMode mode;
        const char *description;
    } cases[] = {
        {StdoutMode::DevFull, "No space left on device"},
        {StdoutMode::Closed, "Bad file descriptor"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.description);
        // The output is not compared here, so the address layout need not be fixed.
        RunOptions options = clock_options(seconds);
        options.stdout_mode = c.mode;
        const RunResult run = run_program(program, options);
        ASSERT_TRUE(run.exited) << describe(run);
        EXPECT_EQ(4, run.status);
        EXPECT_EQ(name + ": write error: " + c.description + "\n", run.err);
    }
}

FirstWriteFailure run_with_first_write_failing(const std::string &program,
                                               std::optional<long long> seconds)
{
    FirstWriteFailure runs;
    const RunResult captured = run_program(program, clock_options(seconds));
    RunOptions on_terminal = same_layout(seconds);
    on_terminal.stdout_mode = StdoutMode::Terminal;

    // Copied before the failure of write 1 is added to on_terminal below; copied later, it would
    // carry that failure too.
    RunOptions past_the_last = on_terminal;
    // Sets a failure at a write number that the run must not reach, so both runs have the injector
    // and differ only in where it strikes. The empty notes expected below show that it did not
    // strike in this run.
    add_write_failure(past_the_last, 1000000);
    runs.complete = run_program(program, past_the_last);
    add_write_failure(on_terminal, 1);
    runs.failed = run_program(program, on_terminal);
    // Without a fixed layout the two runs print different addresses, so both outputs are masked
    // here and callers can compare them directly.
    if (!runs.complete.layout_failure.empty()) {
        for (RunResult *run : {&runs.complete, &runs.failed}) {
            run->out = masked_addresses(run->out);
        }
    }

    // These are EXPECT checks because an ASSERT can only be used in a function returning void, and
    // this one returns the runs. Callers therefore get both runs even after a failure and must
    // check what they depend on.
    EXPECT_TRUE(runs.complete.exited) << describe(runs.complete);
    EXPECT_EQ(0, runs.complete.status) << describe(runs.complete);
    EXPECT_EQ("", runs.complete.err);
    EXPECT_EQ(std::vector<std::string>{}, runs.complete.notes);
    // The captured run's address layout is random, so the addresses that a
    // program prints compare masked.
    EXPECT_EQ(masked_addresses(captured.out), masked_addresses(runs.complete.out));
    // At least two lines are needed: with one, the first write would also be the last, and nothing
    // would be left to succeed after the failure.
    EXPECT_LT(1, std::count(runs.complete.out.begin(), runs.complete.out.end(), '\n'))
        << "the first write is not an early one";
    // The list is compared whole, so a failure that did not happen and an additional one both show
    // up.
    EXPECT_EQ(
        std::vector<std::string>{"fail_write: failed write 1 with errno " + std::to_string(EIO)},
        runs.failed.notes);
    return runs;
}

void expect_earlier_write_failure_reported(const std::string &program, const std::string &name,
                                           std::optional<long long> seconds)
{
    const FirstWriteFailure runs = run_with_first_write_failing(program, seconds);
    ASSERT_TRUE(runs.failed.exited) << describe(runs.failed);
    EXPECT_EQ(4, runs.failed.status);
    EXPECT_EQ(name + ": write error: " + std::strerror(EIO) + "\n", runs.failed.err);
    // Only the text of the failed write may be missing: for the lines a, b, c the run must print b
    // and c.
    EXPECT_EQ(without_first_line(runs.complete.out), runs.failed.out);
}

void expect_first_failure_named(const std::string &program, const std::string &name,
                                std::optional<long long> seconds)
{
    RunOptions on_terminal = same_layout(seconds);
    on_terminal.stdout_mode = StdoutMode::Terminal;
    RunOptions past_the_last = on_terminal;
    add_write_failure(past_the_last, 1000000);
    const RunResult complete = run_program(program, past_the_last);
    ASSERT_TRUE(complete.exited && complete.status == 0) << describe(complete);
    std::vector<std::string> lines = lines_of(complete.out);
    // The fourth line gives the run a write that succeeds after the second failure.
    ASSERT_LT(3U, lines.size()) << "fewer than four writes";
    std::string expected;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Indexes 0 and 2 are writes 1 and 3, the ones made to fail: lines a, b, c, d, e leave b,
        // d, e. The newline is put back on each line kept.
        expected += i == 0 || i == 2 ? "" : lines[i] + "\n";
    }

    add_write_failures(on_terminal, {{1, "EIO"}, {3, "ENOSPC"}});
    const RunResult run = run_program(program, on_terminal);
    ASSERT_TRUE(run.exited) << describe(run);
    EXPECT_EQ((std::vector<std::string>{
                  "fail_write: failed write 1 with errno " + std::to_string(EIO),
                  "fail_write: failed write 3 with errno " + std::to_string(ENOSPC)}),
              run.notes);
    EXPECT_EQ(4, run.status);
    EXPECT_EQ(name + ": write error: " + std::strerror(EIO) + "\n", run.err);
    // The exact text is compared when the layout is fixed; otherwise both sides are masked, since
    // their addresses may differ.
    const bool fixed = complete.layout_failure.empty();
    EXPECT_EQ(fixed ? expected : masked_addresses(expected),
              fixed ? run.out : masked_addresses(run.out));
}

void expect_full_sink_waited_for(const std::string &program, std::optional<long long> seconds)
{
    // The undisturbed run that each case must match in status, output and error text.
    const RunResult captured = run_program(program, clock_options(seconds));
    ASSERT_TRUE(captured.exited) << describe(captured);
    const std::string eagain = std::to_string(EAGAIN);
    const std::string eintr = std::to_string(EINTR);
    const struct {
        const char *why;
        StdoutMode mode;
        const char *error;  // injected at the first write; none with the full pipe,
                            // "" for a short write
        std::string note;
    } cases[] = {
        // The pipe is full when the program first writes: a program that
        // takes EAGAIN for a failure loses its whole output.
        {"a non-blocking pipe full from the start", StdoutMode::Pipe, nullptr,
         "fail_write: write 1 found the output full"},
        {"EAGAIN in a file", StdoutMode::Capture, "EAGAIN",
         "fail_write: failed write 1 with errno " + eagain},
        // On a terminal the first write is the first line alone, which a
        // program that does not resume would lose.
        {"EAGAIN on a terminal", StdoutMode::Terminal, "EAGAIN",
         "fail_write: failed write 1 with errno " + eagain},
        {"EINTR in a file", StdoutMode::Capture, "EINTR",
         "fail_write: failed write 1 with errno " + eintr},
        {"EINTR on a terminal", StdoutMode::Terminal, "EINTR",
         "fail_write: failed write 1 with errno " + eintr},
        // Three bytes of the first write taken: the rest must follow.
        {"a short write", StdoutMode::Capture, "", "fail_write: short write 1 of 3 bytes"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        RunOptions options = clock_options(seconds);
        options.stdout_mode = c.mode;
        // Null is tested before the text is read. An empty text asks for the short write, a name
        // for that errno, and null for the full pipe.
        if (c.error != nullptr && *c.error == '\0') {
            add_short_write(options, 1, 3);
        } else if (c.error != nullptr) {
            add_write_failure(options, 1, c.error);
        } else {
            // On a blocking pipe the kernel would hold the write until there was room; only a
            // non-blocking one answers EAGAIN and leaves the waiting to the program.
            options.nonblocking_stdout = true;
            options.pipe_full_at_start = true;
        }
        const RunResult run = run_program(program, options);
        ASSERT_TRUE(run.exited) << describe(run);
        EXPECT_EQ(captured.status, run.status);
        EXPECT_EQ(captured.err, run.err);
        EXPECT_EQ(captured.out, run.out);
        // Shows that the disturbance took place, and just once. Without it, a run that was never
        // disturbed would pass the comparisons above.
        EXPECT_EQ(std::vector<std::string>{c.note}, run.notes);
    }
}

void expect_file_size_limit_ends_the_run(const std::string &program,
                                         std::optional<long long> seconds)
{
    const RunResult whole = run_program(program, same_layout(seconds));
    ASSERT_TRUE(whole.exited) << describe(whole);
    // With at least two bytes of output, both limits below leave room for something and still cut
    // something off.
    ASSERT_LT(1U, whole.out.size());
    const struct {
        const char *why;
        std::size_t room;
    } cases[] = {
        // The limit inside the first write, after its first byte (in
        // list_hanoi, inside the lists, before any display): a program that
        // ignores SIGXFSZ ends with status 4 and a write error instead.
        {"one byte", 1},
        // The last write cut short by one byte: a program that took what a
        // write took for all of it would end with status 0, the file one
        // byte short.
        {"all but the last byte", whole.out.size() - 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("room for ") + c.why);
        RunOptions options = same_layout(seconds);
        options.file_size_room = static_cast<long>(c.room);
        const RunResult run = run_program(program, options);
        // The default action of SIGXFSZ ends the process, so the run must be reported as killed by
        // that signal and not as an exit with a status.
        EXPECT_FALSE(run.exited) << describe(run);
        EXPECT_EQ(SIGXFSZ, run.signal) << describe(run);
        EXPECT_EQ("", run.err);
        EXPECT_EQ(c.room, run.out.size());
        // The whole output is cut before it is masked, because the room counts raw bytes and
        // masking changes the length of the text.
        EXPECT_EQ(masked_addresses(whole.out.substr(0, c.room)), masked_addresses(run.out));
    }
}

std::string masked_addresses(const std::string &text)
{
    // False past the end of the text, so the scan below needs no bounds check of its own. The cast
    // is needed because isxdigit is undefined for negative char values.
    auto hex = [&text](std::size_t at) {
        return at < text.size() && std::isxdigit(static_cast<unsigned char>(text[at])) != 0;
    };
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        // Requires a hex digit after the prefix, so a bare "0x" is copied as it stands.
        if (text.compare(at, 2, "0x") == 0 && hex(at + 2)) {
            // A field width pads short addresses with more blanks than long ones, so the padding
            // goes too: "a   0x1f b" becomes "aADDR b".
            while (!out.empty() && out.back() == ' ') {
                out.pop_back();
            }
            out += "ADDR";
            // Steps over the prefix, then over the digits; the loop header does all the work.
            for (at += 2; hex(at); ++at) {
            }
        } else {
            out += text[at++];
        }
    }
    return out;
}

std::string without_first_line(const std::string &text)
{
    const std::size_t end = text.find('\n');
    // For "a\n" the cut starts at the text's length, which substr accepts and answers with an
    // empty string.
    return end == std::string::npos ? "" : text.substr(end + 1);
}

const std::vector<FailingWrite> &failing_writes()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The lambdas capture nothing, which lets them convert to the plain function pointers
    // of FailingWrite.
    static const std::vector<FailingWrite> writes = {
        {"the first write takes nothing",
         [](RunOptions &options) { add_short_write(options, 1, 0); },
         EIO,
         {"fail_write: short write 1 of 0 bytes"}},
        {"the wait for room fails",
         [](RunOptions &options) {
             // Both failures are needed: EAGAIN sends the program to wait for room, and the poll
             // then fails. The error to be named is therefore the wait's ENOMEM and not the
             // write's EAGAIN.
             add_write_failure(options, 1, "EAGAIN");
             add_poll_failure(options, "ENOMEM");
         },
         ENOMEM,
         {"fail_write: failed write 1 with errno " + std::to_string(EAGAIN),
          "fail_write: failed poll 1 with errno " + std::to_string(ENOMEM)}},
    };
    return writes;
}
