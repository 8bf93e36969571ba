// find_second, the finder of a second that draws a wanted number of nodes,
// against the draws the test makes itself and against the program's own
// run: its model of list_hanoi's draws must end the list where the program
// does, at the first value of 75 or more, and take 74 as a node.
#include "drawn_list.h"
#include "run.h"
#include "second_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// find_second over FIRST to LAST for LEAST to MOST nodes.
RunResult find_second(long long first, long long last, std::size_t least, std::size_t most)
{
    RunOptions options;
    options.args = {std::to_string(first), std::to_string(last), std::to_string(least),
                    std::to_string(most)};
    return run_program(FIND_SECOND_BIN, options);
}

bool holds_value(const Generation &drawn, int value)
{
    return std::any_of(drawn.list.begin(), drawn.list.end(),
                       [value](const auto &node) { return node.data == value; });
}

TEST(FindSecond, EndsTheListWhereTheProgramDoes)
{
    // Each second alone: the finder must count the nodes that the test's
    // own draws count there.
    const struct {
        const char *why;
        long long second;
    } cases[] = {
        // A model that took 75 for a node would count one more, and more.
        {"a list ended by a draw of 75", second_where("a list ended by 75",
                                                      [](const Generation &drawn) {
                                                          return drawn.stop == 75 &&
                                                                 !drawn.list.empty();
                                                      })},
        {"an empty list, its first draw 75", second_where("an empty list ended by 75",
                                                          [](const Generation &drawn) {
                                                              return drawn.stop == 75 &&
                                                                     drawn.list.empty();
                                                          })},
        // A model that ended the list at 74 would count fewer.
        {"a list holding a 74",
         second_where("a list holding 74",
                      [](const Generation &drawn) { return holds_value(drawn, 74); })},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.why) + ", " + drawn_case(c.second));
        const std::size_t nodes = generation(c.second).list.size();
        const RunResult run = find_second(c.second, c.second, nodes, nodes);
        ASSERT_TRUE(run.exited) << describe(run);
        EXPECT_EQ(0, run.status);
        EXPECT_EQ(std::to_string(c.second) + "\n", run.out);
        EXPECT_EQ("", run.err);
    }
}

TEST(FindSecond, TheSecondFoundDrawsTheListAskedFor)
{
    // As linked-demos asks for 20 nodes: the first second of the range that
    // draws them by the test's own draws, and the program run at it prints
    // a list of 20. The run writes about 1.4 GB; a file size limit ends it
    // by SIGXFSZ once the lists, its first writes, are out.
    const RunResult found = find_second(kBaseSecond, kBaseSecond + kScan, 20, 20);
    ASSERT_TRUE(found.exited) << describe(found);
    ASSERT_EQ(0, found.status) << describe(found);
    const long long second = second_with_nodes(20);
    EXPECT_EQ(std::to_string(second) + "\n", found.out);

    RunOptions options = fixed_clock(std::stoll(found.out));
    options.file_size_room = 1 << 16;
    const RunResult run = run_program(LIST_HANOI_BIN, options);
    EXPECT_NE(std::string::npos, run.out.find("\nLength of linked list is: 20\n"))
        << run.out.substr(0, 200);
}

}  // namespace
