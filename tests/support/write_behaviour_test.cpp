// The one write behaviour of the three programs, each with a write loop of
// its own: a write that takes no byte of a non-empty request is an
// input/output error, and a wait for room whose poll fails is a write
// error carrying poll's errno. Either ends the run with status 4, nothing
// written and the error named on standard error.
#include "program_checks.h"
#include "run.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Program {
    const char *name;
    std::string path;
    std::optional<long long> second;  // the clock of its run; none for bst_demo
};

const Program kPrograms[] = {
    {"list_xor", LIST_XOR_BIN, 1767225600},
    // Six nodes: the lists are written in three writes, the first one held
    // until the lists are complete.
    {"list_hanoi", LIST_HANOI_BIN, 1767225638},
    {"bst_demo", BST_DEMO_BIN, std::nullopt},
};

TEST(WriteBehaviour, ANothingWrittenOrAFailedPollFailsTheRun)
{
    const struct {
        const char *why;
        void (*inject)(RunOptions &options);
        int error;  // the errno that the message names
        std::vector<std::string> notes;
    } cases[] = {
        // The first write to a file answers 0: a loop that took it for
        // progress would make the write again, which succeeds, and end with
        // status 0 (or, answered 0 on every write, never end).
        {"the first write takes nothing",
         [](RunOptions &options) { add_short_write(options, 1, 0); },
         EIO,
         {"fail_write: short write 1 of 0 bytes"}},
        // The first write finds the output full and the wait for room
        // fails: a loop that ignored poll's failure would write again, which
        // succeeds, and end with status 0.
        {"the wait for room fails",
         [](RunOptions &options) {
             add_write_failure(options, 1, "EAGAIN");
             add_poll_failure(options, "ENOMEM");
         },
         ENOMEM,
         {"fail_write: failed write 1 with errno " + std::to_string(EAGAIN),
          "fail_write: failed poll 1 with errno " + std::to_string(ENOMEM)}},
    };
    for (const Program &program : kPrograms) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(program.name) + ": " + c.why);
            RunOptions options = clock_options(program.second);
            c.inject(options);
            const RunResult run = run_program(program.path, options);
            ASSERT_TRUE(run.exited) << describe(run);
            EXPECT_EQ(4, run.status);
            EXPECT_EQ("", run.out);
            EXPECT_EQ(std::string(program.name) + ": write error: " + std::strerror(c.error) + "\n",
                      run.err);
            EXPECT_EQ(c.notes, run.notes);
        }
    }
}

}  // namespace
