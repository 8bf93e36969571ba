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
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/personality.h>
#include <sys/prctl.h>
#include <sys/resource.h>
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
        "FIXED_TIME=",       "FAIL_ALLOC_AT=",    "FAIL_WRITE_AT=",
        "FAIL_WRITE_ERRNO=", "FAIL_WRITE_SHORT=", "FAIL_POLL_ERRNO=",
        "PRELOAD_NOTES=",    "LD_PRELOAD=",       "LD_LIBRARY_PATH="};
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

// What the clock reader prints of the calendar clock when each call answers
// `seconds` and no fraction: time both returned and stored, clock_gettime
// on each realtime clock, gettimeofday and timespec_get.
std::vector<std::string> clock_lines(long long seconds)
{
    const std::string whole = std::to_string(seconds);
    std::vector<std::string> lines = {"time " + whole, "time stored " + whole};
    for (const char *clock : {"REALTIME", "REALTIME_COARSE", "REALTIME_ALARM", "TAI"}) {
        lines.push_back(std::string("clock_gettime ") + clock + " " + whole + ".000000000");
    }
    lines.push_back("gettimeofday " + whole + ".000000");
    lines.push_back("timespec_get " + whole + ".000000000");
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
        {"FIXED_TIME", "1790000000"},
        {"FAIL_ALLOC_AT", "1"},
        {"FAIL_WRITE_AT", "1"},
        {"FAIL_WRITE_ERRNO", "EIO"},
        {"FAIL_WRITE_SHORT", "1"},
        {"FAIL_POLL_ERRNO", "ENOMEM"},
        {"PRELOAD_NOTES", "/nonexistent/notes"},
        {"LD_PRELOAD", "libnothing.so"},
        {"LD_LIBRARY_PATH", "/nonexistent"},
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
        // The monotonic clock is read, and not fixed.
        const std::vector<std::string> lines = lines_of(run.out);
        ASSERT_LT(clock_lines(second).size(), lines.size());
        const std::string monotonic = lines[clock_lines(second).size()];
        EXPECT_TRUE(monotonic.starts_with("clock_gettime MONOTONIC ") &&
                    !monotonic.ends_with("failed") &&
                    monotonic != "clock_gettime MONOTONIC " + std::to_string(second) + ".000000000")
            << monotonic;
    }
}

TEST(FixedTime, TheInstalledFixerTakesNothingElseFromTheEnvironment)
{
    // linked-demos loads the installed fixer with the caller's environment:
    // one that read PRELOAD_NOTES would note into the caller's file, or into
    // the program's own output for PRELOAD_NOTES=/dev/stdout. The tests'
    // fixer, given the same, notes: the file the test makes tells them
    // apart.
    const struct {
        const char *which;
        std::string library;
        bool notes;
    } cases[] = {
        {"installed", INSTALLED_FIXED_TIME_LIB, false},
        {"the tests'", FIXED_TIME_LIB, true},
    };
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("fixer notes " + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const long long second = 1767225600;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.which);
        const std::filesystem::path notes = folder / "notes";
        std::FILE *made = std::fopen(notes.c_str(), "w");
        ASSERT_NE(nullptr, made);
        std::fclose(made);
        const std::filesystem::path library(c.library);
        RunOptions options;
        options.env = {
            "FIXED_TIME=" + std::to_string(second), "LD_PRELOAD=" + library.filename().string(),
            "LD_LIBRARY_PATH=" + library.parent_path().string(), "PRELOAD_NOTES=" + notes.string()};
        const RunResult run = run_program(CLOCK_READER_BIN, options);
        EXPECT_EQ(0, run.status) << describe(run);
        EXPECT_EQ(clock_lines(second), first_lines(run.out, clock_lines(second).size()));
        EXPECT_EQ(c.notes, std::filesystem::file_size(notes) > 0);
    }
    std::filesystem::remove_all(folder);
}

TEST(FixedTime, AProgramNotesOnlyItsFirstReadOfTheClock)
{
    // The clock reader reads the clock nine times and notes one read; a
    // second note of the program, as a fixer that noted every read would
    // leave, fails the run. The wrapper writes it as the program, whose
    // process it becomes.
    const struct {
        const char *why;
        std::string wrapper;
        std::string told;
    } cases[] = {
        {"one note", "exec \"$0\"", ""},
        {"a second note",
         "echo \"[$$ $(readlink -f \"$0\")] fixed_time: clock read as 1767225600\" >>"
         " \"$PRELOAD_NOTES\"; exec \"$0\"",
         "noted 2 reads of its clock"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        RunOptions options = fixed_clock(1767225600);
        options.wrapper = {"/bin/sh", "-c", c.wrapper};
        const std::string failure = run_failure(CLOCK_READER_BIN, options);
        if (c.told.empty()) {
            EXPECT_EQ("", failure);
        } else {
            EXPECT_NE(std::string::npos, failure.find(c.told)) << failure;
        }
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

TEST(FailWrite, FailsTheChosenWritesWithTheChosenErrors)
{
    const std::string eio = std::to_string(EIO);
    const std::string enospc = std::to_string(ENOSPC);
    const struct {
        std::vector<WriteFailure> failures;
        std::string out;
        std::vector<std::string> notes;
    } cases[] = {
        {{{1, "EIO"}}, "b\nc\n", {"fail_write: failed write 1 with errno " + eio}},
        {{{2, "ENOSPC"}}, "a\nc\n", {"fail_write: failed write 2 with errno " + enospc}},
        {{{3, "32"}}, "a\nb\n", {"fail_write: failed write 3 with errno 32"}},
        {{{4, "EIO"}}, "a\nb\nc\n", {}},
        // Two writes, each with its own error: an injector that kept one
        // error for both, or failed only the first, shows here.
        {{{1, "EIO"}, {3, "ENOSPC"}},
         "b\n",
         {"fail_write: failed write 1 with errno " + eio,
          "fail_write: failed write 3 with errno " + enospc}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.failures.size()) + " failures, the first at " +
                     std::to_string(c.failures.front().at));
        for (const StdoutMode mode : {StdoutMode::Capture, StdoutMode::Terminal}) {
            RunOptions options;
            options.args = {"-c", "echo a; echo b; echo c"};
            options.stdout_mode = mode;
            add_write_failures(options, c.failures);
            const RunResult run = run_program("/bin/sh", options);
            EXPECT_EQ(c.out, run.out);
            EXPECT_EQ(c.notes, run.notes);
        }
    }
}

// A system call that is refused with EPERM, for this process and its
// children, when its argument `arg` (its low 32 bits) equals `value`, or,
// with `unless_equal`, when it does not.
struct Refusal {
    long call;
    unsigned arg;
    unsigned value;
    bool unless_equal = false;
};

// Refuses `refusal` as some container profiles do; ends the process with
// status 3 when the filter cannot be put in place.
void refuse(const Refusal &refusal)
{
    const auto jump_to_refuse = static_cast<unsigned char>(refusal.unless_equal ? 1 : 0);
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(refusal.call), 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS,
                 static_cast<unsigned>(offsetof(seccomp_data, args) + sizeof(__u64) * refusal.arg)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, refusal.value, jump_to_refuse,
                 static_cast<unsigned char>(1 - jump_to_refuse)),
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

// Makes personality refuse any change of the execution domain.
void refuse_personality()
{
    refuse({SYS_personality, 0, 0xffffffffU, true});
}

// The lines the condition probe printed on standard error.
std::vector<std::string> probed(const RunOptions &options)
{
    const RunResult run = run_program(CONDITION_PROBE_BIN, options);
    EXPECT_EQ(0, run.status) << describe(run);
    return lines_of(run.err);
}

bool holds(const std::vector<std::string> &lines, const std::string &line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(RunProgram, EachOptionHoldsInTheChild)
{
    // A runner that ignored an option would leave the child as a plain run
    // has it: each line below is in the run with its option and not in the
    // plain one. An inherited variable keeps the plain environment from
    // being the empty one, and core dumps allowed where the hard limit lets
    // them keep the plain run's on.
    setenv("RUN_TEST_INHERITED", "1", 1);
    rlimit caller_core = {};
    ASSERT_EQ(0, getrlimit(RLIMIT_CORE, &caller_core));
    const rlimit dumps_on = {std::min<rlim_t>(caller_core.rlim_max, rlim_t{1} << 20),
                             caller_core.rlim_max};
    ASSERT_EQ(0, setrlimit(RLIMIT_CORE, &dumps_on));
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("run test input " + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string input = (folder / "five").string();
    std::FILE *file = std::fopen(input.c_str(), "w");
    ASSERT_NE(nullptr, file);
    std::fputs("five\n", file);
    std::fclose(file);

    const struct {
        const char *why;
        void (*set)(RunOptions &options);
        const char *line;
    } cases[] = {
        {"arguments",
         [](RunOptions &o) {
             o.args = {"a", ""};
         },
         "arguments 2"},
        {"an empty environment",
         [](RunOptions &o) {
             o.clear_env = true;
             o.env = {"ONLY=1"};
         },
         "environment 1"},
        {"a closed input", [](RunOptions &o) { o.stdin_mode = StdinMode::Closed; }, "stdin closed"},
        {"a file as input", [](RunOptions &o) { o.stdin_mode = StdinMode::File; }, "stdin file 5"},
        {"a terminal", [](RunOptions &o) { o.stdout_mode = StdoutMode::Terminal; },
         "stdout terminal raw"},
        {"a pipe", [](RunOptions &o) { o.stdout_mode = StdoutMode::Pipe; }, "stdout pipe"},
        {"a pipe full from the start",
         [](RunOptions &o) {
             o.stdout_mode = StdoutMode::Pipe;
             o.nonblocking_stdout = true;
             o.pipe_full_at_start = true;
         },
         "stdout pipe full"},
        {"/dev/null", [](RunOptions &o) { o.stdout_mode = StdoutMode::DevNull; },
         "stdout /dev/null"},
        {"/dev/full", [](RunOptions &o) { o.stdout_mode = StdoutMode::DevFull; },
         "stdout /dev/full"},
        {"a closed output", [](RunOptions &o) { o.stdout_mode = StdoutMode::Closed; },
         "stdout closed"},
        {"a non-blocking output", [](RunOptions &o) { o.nonblocking_stdout = true; },
         "stdout non-blocking yes"},
        {"SIGPIPE ignored", [](RunOptions &o) { o.ignore_sigpipe = true; }, "SIGPIPE ignored"},
        {"a stack limit", [](RunOptions &o) { o.stack_limit_kib = 256; }, "stack KiB 256"},
        {"an address space limit", [](RunOptions &o) { o.address_space_limit_kib = 4L << 20; },
         "address space KiB 4194304"},
        {"a fixed layout", [](RunOptions &o) { o.fixed_addresses = true; }, "layout fixed"},
        {"room for 100 bytes in the output file", [](RunOptions &o) { o.file_size_room = 100; },
         "stdout room 100, core dumps off"},
    };
    const std::vector<std::string> plain = probed({});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        RunOptions options;
        options.stdin_file = input;
        c.set(options);
        const RunResult run = run_program(CONDITION_PROBE_BIN, options);
        EXPECT_EQ(0, run.status) << describe(run);
        if (options.fixed_addresses && !run.layout_failure.empty()) {
            continue;
        }
        EXPECT_TRUE(holds(lines_of(run.err), c.line)) << run.err;
        EXPECT_FALSE(holds(plain, c.line)) << c.line;
    }
    std::filesystem::remove_all(folder);
    unsetenv("RUN_TEST_INHERITED");
    setrlimit(RLIMIT_CORE, &caller_core);
}

TEST(RunProgram, APlainRunHasTheDefaultsWhateverTheCallersAre)
{
    // A caller that ignores SIGPIPE, or runs with a fixed layout, passes
    // both on to the processes it starts; a plain run has neither.
    EXPECT_EXIT(
        {
            std::signal(SIGPIPE, SIG_IGN);
            const int layout = personality(0xffffffff);
            const bool fixed =
                personality(static_cast<unsigned long>(layout) | ADDR_NO_RANDOMIZE) >= 0;
            const std::vector<std::string> lines = probed({});
            for (const char *line : {"stdin /dev/null", "stdout file 0", "stdout non-blocking no",
                                     "SIGPIPE default"}) {
                if (!holds(lines, line)) {
                    std::fprintf(stderr, "no line \"%s\"\n", line);
                    std::_Exit(1);
                }
            }
            std::_Exit(!fixed || holds(lines, "layout random") ? 0 : 2);
        },
        testing::ExitedWithCode(0), "");
}

TEST(RunProgram, AConditionThatCannotBeSetFailsTheRun)
{
    const struct {
        const char *why;
        Refusal refusal;
        void (*set)(RunOptions &options);
        const char *told;
    } cases[] = {
        {"a non-blocking output",
         {SYS_fcntl, 1, F_SETFL},
         [](RunOptions &o) { o.nonblocking_stdout = true; },
         "cannot make standard output non-blocking for " CONDITION_PROBE_BIN},
        {"a stack limit",
         {SYS_prlimit64, 1, RLIMIT_STACK},
         [](RunOptions &o) { o.stack_limit_kib = 256; },
         "cannot limit the stack"},
        {"an address space limit",
         {SYS_prlimit64, 1, RLIMIT_AS},
         [](RunOptions &o) { o.address_space_limit_kib = 4L << 20; },
         "cannot limit the address space"},
        {"a file size limit",
         {SYS_prlimit64, 1, RLIMIT_FSIZE},
         [](RunOptions &o) { o.file_size_room = 100; },
         "cannot limit the file size"},
        {"SIGPIPE ignored",
         {SYS_rt_sigaction, 0, SIGPIPE},
         [](RunOptions &o) { o.ignore_sigpipe = true; },
         "cannot set SIGPIPE's disposition"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EXIT(
            {
                refuse(c.refusal);
                RunOptions options;
                c.set(options);
                const std::string failure = run_failure(CONDITION_PROBE_BIN, options);
                std::fputs(failure.c_str(), stderr);
                std::_Exit(failure.empty() ? 1 : 0);
            },
            testing::ExitedWithCode(0), c.told);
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
