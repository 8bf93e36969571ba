// The runner and the preload libraries, on small system commands: a
// library that does not load fails the run, naming it, and the write
// failure injector fails the write it is told to.
#include "program_checks.h"
#include "run.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stdexcept>
#include <string>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>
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
        RunOptions options = fixed_clock(0);
        options.env.insert(options.env.end(), c.env.begin(), c.env.end());
        options.preload.push_back(c.library);
        const std::string failure = run_failure("/bin/true", options);
        for (const std::string &part : c.told) {
            EXPECT_NE(std::string::npos, failure.find(part)) << failure;
        }
    }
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
            expect_input_ignored("/bin/true", 0);
            std::_Exit(testing::Test::IsSkipped() && !testing::Test::HasFailure() ? 0 : 2);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
