// The drawer's reading of the programs' output through the output reader,
// its captions and the tree it rebuilds, in process, on small texts made
// for the fault each case shows.
#include "pictures.h"

#include <gtest/gtest.h>

namespace {

std::string list_text(const char *title, const std::vector<std::string> &nodes)
{
    std::string text = std::string(title) + "\n";
    for (const std::string &node : nodes) {
        text += node + "\n";
    }
    return text + "-------------\n";
}

const std::vector<std::string> two_nodes = {
    "[         (nil)]<-[0x55a17fa0e3a0]->[0x55a17fa0e370] data: [  20] s[EXFMQYXFE]",
    "[0x55a17fa0e3a0]<-[0x55a17fa0e370]->[         (nil)] data: [   5] s[INOJJKOAQ]"};
// The same nodes sorted: their contents exchanged.
const std::vector<std::string> two_sorted = {
    "[         (nil)]<-[0x55a17fa0e3a0]->[0x55a17fa0e370] data: [   5] s[INOJJKOAQ]",
    "[0x55a17fa0e3a0]<-[0x55a17fa0e370]->[         (nil)] data: [  20] s[EXFMQYXFE]"};
const std::string lists = list_text("Generated linked list (method of head)", two_nodes) +
                          "Length of linked list is: 2\n" +
                          list_text("Sorted linked list", two_sorted);
const std::string rule(106, '-');
const std::string footer =
    rule +
    "\nTower 1                           |Tower 2                           |"
    "Tower 3                           |\n" +
    rule + "\n\n";
const std::string filler(33, '*');

// A run over the limit is left unread after the sorted list: what follows
// stays in the stream, however much the program would still write.
TEST(ReadHanoi, StopsAfterTheListsOfARunOverTheLimit)
{
    const std::string text = lists + "the run, never read\n";
    TextInput in = memory_input(text);
    HanoiRun run;
    ReadError error;
    ASSERT_TRUE(read_hanoi(in, 1, run, error)) << error_text(error);
    EXPECT_FALSE(run.run_read);
    EXPECT_EQ(run.length, 2);
    std::string_view rest;
    bool ended = false;
    ASSERT_TRUE(next_line(in, rest, ended));
    EXPECT_EQ(rest, "the run, never read");
}

// Output cut inside a display, or with a cell that is neither kind, is not
// drawn as if it were whole.
TEST(ReadHanoi, RefusesACutOrChangedDisplay)
{
    const std::string rows = "[0x55a17fa0e370] data: [  20] s[EXFMQYXFE]|" + filler + "|" + filler +
                             "|\n" + "[0x55a17fa0e3a0] data: [   5] s[INOJJKOAQ]|" + filler + "|" +
                             filler + "|\n";
    for (const std::string &display : {rows + rule + "\n", rows.substr(0, 20) + "\n" + footer}) {
        const std::string text = lists + display;
        TextInput in = memory_input(text);
        HanoiRun run;
        ReadError error;
        EXPECT_FALSE(read_hanoi(in, 6, run, error)) << display;
        EXPECT_FALSE(error_text(error).empty());
    }
}

// A repeated state is not told as a move, and a move names the disk on top
// of the tower it reached.
TEST(DisplayEvent, CountsMovesAndNamesRepeats)
{
    HanoiDisplay start;
    start.index = 1;
    start.towers[0] = {{0x1, 5, "INOJJKOAQ"}, {0x2, 20, "EXFMQYXFE"}};
    HanoiDisplay moved;
    moved.index = 2;
    moved.moved = true;
    moved.towers[0] = {{0x2, 20, "EXFMQYXFE"}};
    moved.towers[1] = {{0x3, 5, "INOJJKOAQ"}};
    moved.move = {1, 0, 0, 1, 5, "INOJJKOAQ", 0x3, 0x1};
    HanoiDisplay repeated = moved;
    repeated.index = 3;
    repeated.moved = false;
    repeated.repeat = true;
    repeated.why_repeated = "the step before showed it after its move";
    EXPECT_EQ(display_event(start), "the start: every disk on Tower 1");
    EXPECT_EQ(display_event(moved), "move 1: 5 INOJJKOAQ from Tower 1 to Tower 2");
    EXPECT_NE(display_event(repeated).find("shown a second time"), std::string::npos);
    EXPECT_NE(display_event(repeated).find(repeated.why_repeated), std::string::npos);
    EXPECT_EQ(display_event(repeated).find("move 1"), std::string::npos);
}

// The result must be the texts that only one list holds, A's first, a text
// that B holds twice kept twice; an empty head stands for none.
TEST(ReadXor, AcceptsOnlyTheSymmetricDifference)
{
    struct Case {
        const char *result;
        bool fits;
    };
    for (const Case &c : {Case{"ab\nbb\nbb\n", true}, Case{"bb\nbb\nab\n", false},
                          Case{"ab\nbb\n", false}, Case{"\n", false}}) {
        XorOutput run;
        ReadError error;
        const std::string text =
            std::string("Begin arrays:\nab\naa\naa\n\naa\nbb\nbb\n\nFinal array:\n") + c.result;
        EXPECT_EQ(read_xor_output(text, run, error), c.fits) << c.result;
    }
    XorOutput run;
    ReadError error;
    ASSERT_TRUE(
        read_xor_output("Begin arrays:\nab\nab\nba\n\nba\nab\nba\n\nFinal array:\n\n", run, error))
        << error_text(error);
    EXPECT_TRUE(run.result.empty());
}

// Ties go right, so a preorder walk with repeated keys gives back its tree;
// the empty line gives the empty tree.
TEST(TreeOf, RebuildsAPreorderWalkWithTies)
{
    const DrawnTree tree = tree_of({5, 3, 5, 8, 7});
    std::vector<std::pair<std::string, int>> shape;
    for (const DrawnNode &node : tree) {
        shape.emplace_back(node.path, node.key);
    }
    const std::vector<std::pair<std::string, int>> expected = {
        {"", 5}, {"L", 3}, {"R", 5}, {"RR", 8}, {"RRL", 7}};
    EXPECT_EQ(shape, expected);
    EXPECT_EQ(tree[4].parent, 3);
    EXPECT_TRUE(tree_of({}).empty());
}

}  // namespace
