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
    const char *path;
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
    for (const Program &program : kPrograms) {
        for (const FailingWrite &c : failing_writes()) {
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
