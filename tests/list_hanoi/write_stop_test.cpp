// The built list_hanoi program on long runs: it stops at the first failed
// write of its output, and its memory stays small however much it writes.
#include "run.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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

struct LongRun {
    int status = -1;       // exit status, or -1 when ended by a signal
    int signal = 0;        // the signal that ended it
    std::string err;       // standard error
    double cpu = 0;        // user and system seconds
    long max_rss = 0;      // peak resident memory, KiB
    std::size_t read = 0;  // bytes read from the pipe, with a pipe
};

std::string slurp(int fd)
{
    std::string text;
    lseek(fd, 0, SEEK_SET);
    char chunk[4096];
    ssize_t got = 0;
    while ((got = read(fd, chunk, sizeof chunk)) > 0) {
        text.append(chunk, static_cast<std::size_t>(got));
    }
    return text;
}

// Runs list_hanoi at `second` with standard output on `out_fd`, SIGPIPE
// ignored. With `pipe_read` >= 0, the read end of its output pipe, reads
// `keep` bytes from it and then closes it, as a reader that leaves.
LongRun run_long(long long second, int out_fd, int pipe_read = -1, std::size_t keep = 0)
{
    const RunOptions options = fixed_clock(second);
    std::vector<std::string> env_strings = options.env;
    env_strings.push_back("LD_PRELOAD=" + options.preload.at(0));
    std::vector<char *> envp;
    for (std::string &entry : env_strings) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    std::string program = LIST_HANOI_BIN;
    char *argv[] = {program.data(), nullptr};

    std::FILE *err = std::tmpfile();
    if (err == nullptr) {
        throw std::runtime_error("tmpfile failed");
    }
    const pid_t child = fork();
    if (child < 0) {
        throw std::runtime_error("fork failed");
    }
    if (child == 0) {
        std::signal(SIGPIPE, SIG_IGN);
        dup2(out_fd, STDOUT_FILENO);
        dup2(fileno(err), STDERR_FILENO);
        if (pipe_read >= 0) {
            close(pipe_read);
        }
        execve(program.c_str(), argv, envp.data());
        _exit(127);
    }
    LongRun run;
    if (pipe_read >= 0) {
        close(out_fd);
        std::vector<char> chunk(65536);
        while (run.read < keep) {
            const ssize_t got = read(pipe_read, chunk.data(), chunk.size());
            if (got <= 0) {
                break;
            }
            run.read += static_cast<std::size_t>(got);
        }
        close(pipe_read);
    }
    int wait_status = 0;
    rusage usage{};
    while (wait4(child, &wait_status, 0, &usage) < 0) {
        if (errno != EINTR) {
            throw std::runtime_error("wait4 failed");
        }
    }
    run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    run.signal = WIFSIGNALED(wait_status) ? WTERMSIG(wait_status) : 0;
    run.err = slurp(fileno(err));
    std::fclose(err);
    run.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
              static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.max_rss = usage.ru_maxrss;
    return run;
}

LongRun run_to_null(long long second)
{
    const int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const LongRun run = run_long(second, null_fd);
    close(null_fd);
    return run;
}

// The CPU time of a complete 16-node run to /dev/null: a 22-node run
// writes 64 times as much.
double sixteen_node_run_cpu()
{
    const LongRun run = run_to_null(second_with_nodes(16));
    EXPECT_EQ(0, run.status) << run.err;
    return run.cpu;
}

TEST(ListHanoiWriteStop, FullDeviceEndsA22NodeRunAtOnce)
{
    const long long second = second_with_nodes(22);
    const int full_fd = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full_fd, 0);
    const LongRun run = run_long(second, full_fd);
    close(full_fd);
    EXPECT_EQ(4, run.status) << "signal " << run.signal;
    EXPECT_EQ("list_hanoi: write error: No space left on device\n", run.err);
    // A 22-node run is 64 times a 16-node one; this one stops within a
    // thirty-second of it.
    EXPECT_LT(run.cpu, 2 * sixteen_node_run_cpu()) << "second " << second;
}

TEST(ListHanoiWriteStop, PipeWhoseReaderLeftEndsA22NodeRunAtOnce)
{
    const long long second = second_with_nodes(22);
    for (const std::size_t keep : {std::size_t{0}, std::size_t{1} << 20}) {
        SCOPED_TRACE("the reader leaves after " + std::to_string(keep) + " bytes");
        int ends[2];
        ASSERT_EQ(0, pipe2(ends, O_CLOEXEC));
        const LongRun run = run_long(second, ends[1], ends[0], keep);
        EXPECT_EQ(4, run.status) << "signal " << run.signal;
        EXPECT_EQ("list_hanoi: write error: Broken pipe\n", run.err);
        EXPECT_GE(run.read, keep);
        EXPECT_LT(run.cpu, 2 * sixteen_node_run_cpu()) << "second " << second;
    }
}

TEST(ListHanoiWriteStop, PeakMemoryOfAn18NodeRunStaysUnder8MiB)
{
    const LongRun run = run_to_null(second_with_nodes(18));
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ("", run.err);
    EXPECT_GT(run.max_rss, 0);
    EXPECT_LT(run.max_rss, 8 * 1024) << "KiB";
}

}  // namespace
