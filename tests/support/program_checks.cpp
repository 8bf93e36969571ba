#include "program_checks.h"

#include "run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace {

void expect_same_run(const RunResult &plain, const RunResult &run)
{
    ASSERT_TRUE(run.exited) << describe(run);
    EXPECT_EQ(plain.status, run.status);
    EXPECT_EQ(plain.out, run.out);
    EXPECT_EQ(plain.err, run.err);
}

// A file of every byte value, NUL and invalid UTF-8 included.
std::string binary_file()
{
    char path[] = "/tmp/demo-stdin-XXXXXX";
    const int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    std::string bytes;
    for (int round = 0; round < 64; ++round) {
        for (int b = 0; b < 256; ++b) {
            bytes += static_cast<char>(b);
        }
    }
    EXPECT_EQ(static_cast<ssize_t>(bytes.size()), write(fd, bytes.data(), bytes.size()));
    close(fd);
    return path;
}

RunOptions same_layout(long long seconds)
{
    RunOptions options = fixed_clock(seconds);
    options.fixed_addresses = true;
    return options;
}

}  // namespace

void expect_input_ignored(const std::string &program, long long seconds)
{
    const RunResult plain = run_program(program, same_layout(seconds));
    ASSERT_TRUE(plain.exited) << describe(plain);

    std::vector<std::string> many;
    many.reserve(2000);
    for (int i = 0; i < 2000; ++i) {
        many.push_back("--arg" + std::to_string(i));
    }
    const std::vector<std::vector<std::string>> argument_sets = {
        many,
        {std::string(100000, 'x'), std::string(50000, '-')},
        {"\xff\xfe", "\xc3\x28", "\xed\xa0\x80", "caf\xe9", "\x80\x80\x80"},
        {"", "-h", "--help", "--version", "/dev/full"},
    };
    for (const std::vector<std::string> &args : argument_sets) {
        SCOPED_TRACE("arguments, first: " + args.front().substr(0, 20));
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
                                  long long seconds)
{
    const struct {
        StdoutMode mode;
        const char *description;
    } cases[] = {
        {StdoutMode::DevFull, "No space left on device"},
        {StdoutMode::Closed, "Bad file descriptor"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.description);
        RunOptions options = fixed_clock(seconds);
        options.stdout_mode = c.mode;
        const RunResult run = run_program(program, options);
        ASSERT_TRUE(run.exited) << describe(run);
        EXPECT_EQ(4, run.status);
        EXPECT_EQ(name + ": write error: " + c.description + "\n", run.err);
    }
}
