// The built bst_demo program, run end to end.
#include "program_checks.h"
#include "run.h"
#include "search_tree.h"

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

// Each stage of the script prints one line: the tree after init_root(65),
// after deleting 65, after inserting 70, 66, 68, 71, 67, 72, and after
// deleting 66.
const std::vector<std::string> kLines = {
    "65 \n",
    "\n",
    "70 66 68 67 71 72 \n",
    "70 68 67 71 72 \n",
};

std::string all_lines()
{
    std::string out;
    for (const std::string &line : kLines) {
        out += line;
    }
    return out;
}

// A complete run: status 0, the four lines, nothing on standard error.
void expect_complete_run(const RunResult &run)
{
    ASSERT_TRUE(run.exited) << describe(run);
    EXPECT_EQ(0, run.status) << describe(run);
    EXPECT_EQ(all_lines(), run.out);
    EXPECT_EQ("", run.err);
}

TEST(BstDemoProgram, WritesItsFourLines)
{
    const RunResult run = run_program(BST_DEMO_BIN);
    expect_complete_run(run);
}

TEST(BstDemoProgram, EveryAllocationFailureEndsAtItsSite)
{
    // The script allocates one node for 65, then one each for 70, 66, 68,
    // 71, 67 and 72; the first two lines are out before the second of them.
    const std::vector<std::string> printed_before = {
        "",
        kLines[0] + kLines[1],
        kLines[0] + kLines[1],
        kLines[0] + kLines[1],
        kLines[0] + kLines[1],
        kLines[0] + kLines[1],
        kLines[0] + kLines[1],
    };
    // The script reads no clock, so none is fixed.
    auto run_failing = [](std::size_t k) {
        RunOptions options;
        add_allocation_failure(options, static_cast<long>(k));
        return run_program(BST_DEMO_BIN, options);
    };
    for (std::size_t k = 1; k <= printed_before.size(); ++k) {
        SCOPED_TRACE("allocation " + std::to_string(k));
        const RunResult run = run_failing(k);
        ASSERT_TRUE(run.exited) << describe(run);
        EXPECT_EQ(1, run.status);
        EXPECT_EQ(printed_before[k - 1], run.out);
        EXPECT_EQ("bst_demo: malloc: Cannot allocate memory\n", run.err);
    }
    // Past the last site nothing fails, and the seven sites are all there are.
    const RunResult run = run_failing(printed_before.size() + 1);
    expect_complete_run(run);
    EXPECT_EQ(static_cast<long>(printed_before.size()), run.allocations);
}

TEST(BstDemoProgram, MemcheckFindsNoErrorAndOnlyTheFinalTreeLeft)
{
    // The script reads no clock: one run shows every case. Seven nodes are
    // allocated and two deleted, one node freed by each deletion; the five
    // of the last tree, which the program leaves to the end of the process,
    // are what remains then and are not an error.
    RunOptions options;
    add_memcheck(options, Leaks::Ignored, false);
    const RunResult run = run_program(BST_DEMO_BIN, options);
    ASSERT_TRUE(run.exited) << describe(run);
    EXPECT_EQ(0, run.status) << describe(run);
    EXPECT_EQ(all_lines(), run.out);
    EXPECT_TRUE(std::regex_search(run.err, std::regex("ERROR SUMMARY: 0 errors from 0 contexts")))
        << run.err;
    // Every line on standard error is valgrind's own, "==pid== ...".
    EXPECT_TRUE(std::regex_match(run.err, std::regex("(==[0-9]+==[^\n]*\n)*"))) << run.err;
    std::smatch in_use;
    ASSERT_TRUE(std::regex_search(
        run.err, in_use, std::regex("in use at exit: ([0-9,]+) bytes in ([0-9,]+) blocks")))
        << run.err;
    EXPECT_EQ(std::to_string(5 * sizeof(TreeNode)), in_use[1].str());
    EXPECT_EQ("5", in_use[2].str());
}

TEST(BstDemoProgram, IgnoresArgumentsEnvironmentAndInput)
{
    expect_input_ignored(BST_DEMO_BIN, std::nullopt);
}

TEST(BstDemoProgram, WriteErrorsFailTheRun)
{
    expect_write_errors_reported(BST_DEMO_BIN, "bst_demo", std::nullopt);
}

}  // namespace
