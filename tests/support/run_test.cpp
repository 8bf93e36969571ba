// The runner and the preload libraries, on small system commands and a
// clock reader: a library that does not load into the program fails the
// run, naming it; the caller's settings of the helpers do not reach the
// program; the clock fixer answers every call that reads the seconds and
// a run it was not read in fails; the program's own peak memory is told;
// and the write failure injector fails the write it is told to.
#include "program_checks.h"
#include "read_whole.h"
#include "run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// The message of what run_program throws, or "" when it returns.
std::string run_failure(const std::string &program, const RunOptions &options)
{
    try {
        run_program(program, options);
    } catch (const std::runtime_error &error) {
        return error.what();
    }
    return "";
}

TEST(RunProgram, PreloadsFromAFolderWithBlanks)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("run test " + std::to_string(getpid())) / "a b";
    std::filesystem::create_directories(folder);
    const std::filesystem::path copy = folder / "libfixed_time.so";
    std::filesystem::copy_file(FIXED_TIME_LIB, copy,
                               std::filesystem::copy_options::overwrite_existing);
    RunOptions options;
    options.preload.push_back(copy.string());
    EXPECT_EQ("", run_failure("/bin/true", options));
    std::filesystem::remove_all(folder.parent_path());
}

TEST(RunProgram, PreloadThatDoesNotLoadFailsTheRunNamingIt)
{
    const struct {
        const char *why;
        std::vector<std::string> env;
        std::string library;
        std::vector<std::string> told;  // parts of the message
    } cases[] = {
        {"no such file", {}, "/nonexistent/libno_helper.so", {"preload library no_helper"}},
        {"the write injector refuses its settings",
         {"FAIL_WRITE_AT=1", "FAIL_WRITE_ERRNO=EWHAT"},
         FAIL_WRITE_LIB,
         {"preload library fail_write", "fail_write: unknown FAIL_WRITE_ERRNO EWHAT"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        RunOptions options;
        options.env.insert(options.env.end(), c.env.begin(), c.env.end());
        options.preload.push_back(c.library);
        const std::string failure = run_failure("/bin/true", options);
        for (const std::string &part : c.told) {
            EXPECT_NE(std::string::npos, failure.find(part)) << failure;
        }
    }
}

// The entries of the clock reader's output that set one of the helpers'
// variables.
std::vector<std::string> helper_settings(const std::string &out)
{
    const std::vector<std::string> names = {
        "FIXED_TIME=",       "FAIL_ALLOC_AT=", "FAIL_WRITE_AT=", "FAIL_WRITE_ERRNO=",
        "FAIL_WRITE_SHORT=", "PRELOAD_NOTES=", "LD_PRELOAD=",    "LD_LIBRARY_PATH="};
    std::vector<std::string> found;
    for (const std::string &line : lines_of(out)) {
        for (const std::string &name : names) {
            if (line.starts_with(name)) {
                found.push_back(line);
            }
        }
    }
    return found;
}

// What the clock reader prints of the seconds when each call answers `seconds`.
std::vector<std::string> clock_lines(long long seconds)
{
    std::vector<std::string> lines;
    for (const char *call : {"time", "clock_gettime REALTIME", "clock_gettime REALTIME_COARSE",
                             "clock_gettime TAI", "gettimeofday", "timespec_get"}) {
        lines.push_back(std::string(call) + " " + std::to_string(seconds));
    }
    return lines;
}

std::vector<std::string> first_lines(const std::string &text, std::size_t count)
{
    std::vector<std::string> lines = lines_of(text);
    lines.resize(std::min(count, lines.size()));
    return lines;
}

TEST(RunProgram, CallerSettingsOfTheHelpersDoNotReachTheProgram)
{
    // As set by a caller who replays a run or tries an injector by hand: a
    // program that found them would read the caller's second, fail its
    // first allocation or write, or note into the caller's file.
    const std::vector<std::pair<std::string, std::string>> inherited = {
        {"FIXED_TIME", "1790000000"},    {"FAIL_ALLOC_AT", "1"},
        {"FAIL_WRITE_AT", "1"},          {"FAIL_WRITE_ERRNO", "EIO"},
        {"FAIL_WRITE_SHORT", "1"},       {"PRELOAD_NOTES", "/nonexistent/notes"},
        {"LD_PRELOAD", "libnothing.so"}, {"LD_LIBRARY_PATH", "/nonexistent"},
    };
    std::vector<std::optional<std::string>> saved;
    for (const auto &[name, value] : inherited) {
        const char *old = std::getenv(name.c_str());
        saved.push_back(old == nullptr ? std::nullopt : std::optional<std::string>(old));
        setenv(name.c_str(), value.c_str(), 1);
    }

    const RunResult plain = run_program(CLOCK_READER_BIN);
    EXPECT_EQ(std::vector<std::string>{}, helper_settings(plain.out)) << plain.out;

    const long long second = 1767225600;
    const RunResult fixed = run_program(CLOCK_READER_BIN, fixed_clock(second));
    EXPECT_EQ(clock_lines(second), first_lines(fixed.out, clock_lines(second).size()));
    const std::vector<std::string> settings = helper_settings(fixed.out);
    ASSERT_EQ(4U, settings.size()) << fixed.out;
    EXPECT_EQ("FIXED_TIME=" + std::to_string(second), settings[0]);
    EXPECT_EQ("LD_PRELOAD=libfixed_time.so", settings[1]);
    EXPECT_EQ("LD_LIBRARY_PATH=" + std::filesystem::path(FIXED_TIME_LIB).parent_path().string(),
              settings[2]);
    EXPECT_TRUE(settings[3].starts_with("PRELOAD_NOTES=") &&
                settings[3] != "PRELOAD_NOTES=/nonexistent/notes")
        << settings[3];

    for (std::size_t i = 0; i < inherited.size(); ++i) {
        if (saved[i].has_value()) {
            setenv(inherited[i].first.c_str(), saved[i]->c_str(), 1);
        } else {
            unsetenv(inherited[i].first.c_str());
        }
    }
}

TEST(FixedTime, AnswersEveryCallThatReadsTheSeconds)
{
    // Before the epoch, the base second of the tests, and past 32 bits.
    for (const long long second : {-1LL, 1767225600LL, 4294967296LL}) {
        SCOPED_TRACE(second);
        const RunResult run = run_program(CLOCK_READER_BIN, fixed_clock(second));
        EXPECT_EQ(0, run.status) << describe(run);
        EXPECT_EQ(clock_lines(second), first_lines(run.out, clock_lines(second).size()));
    }
}

TEST(FixedTime, ARunThatNeverReadsTheFixedClockFailsNamingIt)
{
    const std::string failure = run_failure("/bin/true", fixed_clock(1767225600));
    EXPECT_NE(std::string::npos, failure.find("never read the fixed clock of fixed_time"))
        << failure;
}

TEST(RunProgram, OnlyTheProgramsOwnNotesCount)
{
    // A shell in front of the program, as valgrind's launcher is on Debian:
    // the shell loads the preload and notes it in the same process before
    // its exec. Unless the program loads it too, the run fails.
    const struct {
        const char *why;
        std::string wrapper;
        bool loads;
    } cases[] = {
        {"the program loads it", "exec \"$0\"", true},
        {"only the wrapper loads it", "unset LD_PRELOAD; exec \"$0\"", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        RunOptions options = fixed_clock(1767225600);
        options.wrapper = {"/bin/sh", "-c", c.wrapper};
        const std::string failure = run_failure(CLOCK_READER_BIN, options);
        if (c.loads) {
            EXPECT_EQ("", failure);
        } else {
            EXPECT_NE(std::string::npos,
                      failure.find("the preload library fixed_time (" FIXED_TIME_LIB
                                   ") did not load into " CLOCK_READER_BIN))
                << failure;
            EXPECT_NE(std::string::npos, failure.find("noted by other processes")) << failure;
        }
    }
}

TEST(RunProgram, PeakMemoryIsTheProgramsOwn)
{
    // A test process grown by 64 MiB: the fork before the exec copies it,
    // and wait4's peak counts that copy; the program's own stays small.
    const std::vector<char> ballast(std::size_t{64} << 20, 1);
    RunOptions options;
    add_memory_peak(options);
    const RunResult run = run_program("/bin/true", options);
    EXPECT_EQ(0, run.status) << describe(run);
    EXPECT_GT(run.max_rss_kib, 0);
    EXPECT_LT(run.max_rss_kib, 16 * 1024)
        << "KiB, beside a test process of at least " << ballast.size() / 1024 << " KiB";
}

TEST(FailWrite, FailsTheChosenWriteWithTheChosenError)
{
    const struct {
        long at;
        const char *error;
        std::string out;
        std::vector<std::string> notes;
    } cases[] = {
        {1, "EIO", "b\nc\n", {"fail_write: failed write 1 with errno " + std::to_string(EIO)}},
        {2,
         "ENOSPC",
         "a\nc\n",
         {"fail_write: failed write 2 with errno " + std::to_string(ENOSPC)}},
        {3, "32", "a\nb\n", {"fail_write: failed write 3 with errno 32"}},
        {4, "EIO", "a\nb\nc\n", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.at) + " " + c.error);
        for (const StdoutMode mode : {StdoutMode::Capture, StdoutMode::Terminal}) {
            RunOptions options;
            options.args = {"-c", "echo a; echo b; echo c"};
            options.stdout_mode = mode;
            add_write_failure(options, c.at, c.error);
            const RunResult run = run_program("/bin/sh", options);
            EXPECT_EQ(c.out, run.out);
            EXPECT_EQ(c.notes, run.notes);
        }
    }
}

// Makes personality refuse any change of the execution domain with EPERM,
// as some container profiles do, for this process and its children.
void refuse_personality()
{
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_personality, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0xffffffffU, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program = {static_cast<unsigned short>(sizeof filter / sizeof filter[0]),
                                filter};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
        std::_Exit(3);
    }
}

TEST(RunProgram, LayoutThatCannotBeFixedSkipsTheFixedLayoutCheck)
{
    EXPECT_EXIT(
        {
            refuse_personality();
            RunOptions options;
            options.fixed_addresses = true;
            if (run_program("/bin/true", options).layout_failure !=
                "personality: Operation not permitted") {
                std::_Exit(1);
            }
            expect_input_ignored("/bin/true", std::nullopt);
            std::_Exit(testing::Test::IsSkipped() && !testing::Test::HasFailure() ? 0 : 2);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
