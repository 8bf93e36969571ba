// The drawer's readers and replays, in process, on small texts made for the
// fault each case shows.
#include "pictures.h"

#include <gtest/gtest.h>

#include <sstream>
#include <tuple>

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
const std::string lists = list_text("Generated linked list (method of head)", two_nodes) +
                          "Length of linked list is: 2\n" +
                          list_text("Sorted linked list", two_nodes);
const std::string rule(106, '-');
const std::string footer =
    rule +
    "\nTower 1                           |Tower 2                           |"
    "Tower 3                           |\n" +
    rule + "\n\n";
const std::string filler(33, '*');

// The lists' reading stops after the sorted list: what follows stays in
// the stream, however much the program would still write.
TEST(ReadHanoi, StopsAfterTheSortedList)
{
    std::istringstream in(lists + "the run, never read\n");
    HanoiRun run;
    std::string error;
    ASSERT_TRUE(read_hanoi(in, run, error)) << error;
    EXPECT_EQ(run.length, 2);
    std::string rest;
    std::getline(in, rest);
    EXPECT_EQ(rest, "the run, never read");
}

// A sorted list whose nodes or links differ from the generated one's is not
// the same list sorted in place.
TEST(ReadHanoi, RefusesASortedListOfOtherNodes)
{
    std::string moved = two_nodes[1];
    moved.replace(moved.find("0x55a17fa0e370"), 14, "0x55a17fa0e380");
    std::istringstream in(list_text("Generated linked list (method of head)", two_nodes) +
                          "Length of linked list is: 2\n" +
                          list_text("Sorted linked list", {two_nodes[0], moved}));
    HanoiRun run;
    std::string error;
    EXPECT_FALSE(read_hanoi(in, run, error));
    EXPECT_NE(error.find("node 2"), std::string::npos) << error;
}

// One disk at 0x1 (value 5): the two displays of its run, the second at the
// copy's address, and texts made from them for each fault.
const std::vector<ListNode> one_disk = {{"(nil)", "0x1", "(nil)", 5, "INOJJKOAQ"}};
std::string cell(const std::string &address)
{
    return "[" + std::string(14 - address.size(), ' ') + address + "] data: [   5] s[INOJJKOAQ]|";
}
const std::string one_disk_run = cell("0x1") + filler + "|" + filler + "|\n" + footer + filler +
                                 "|" + filler + "|" + cell("0x2") + "\n" + footer;

// The run checked display by display against move_tower's recursion: each
// move's new node kept as an index into the run's addresses.
TEST(WalkDisplays, KeepsEachMovesNewAddress)
{
    std::istringstream in(one_disk_run);
    PlayedRun run;
    std::string error;
    ASSERT_TRUE(walk_displays(in, one_disk, run, error)) << error;
    EXPECT_EQ(run.displays, 2);
    EXPECT_EQ(run.addresses, (std::vector<std::string>{"0x1", "0x2"}));
    EXPECT_EQ(run.moved_to, std::vector<std::uint32_t>{1});
}

// Output cut inside a display, a cell of the wrong kind or width, a disk on
// the wrong tower, a changed footer, a display too many: each is refused
// with the display it is in, never drawn as if it were whole.
TEST(WalkDisplays, RefusesACutOrChangedDisplay)
{
    const std::string second = filler + "|" + filler + "|" + cell("0x2") + "\n";
    struct Case {
        const char *fault;
        std::string text;
        const char *named;
    };
    const std::string start = cell("0x1") + filler + "|" + filler + "|\n" + footer;
    for (const Case &c :
         {Case{"cut inside a display", start + second + rule + "\n", "display 2"},
          Case{"a blank more in a cell", start + filler + "|" + filler + "|[ " +
                                             cell("0x2").substr(1) + "\n" + footer,
               "display 2"},
          Case{"the disk on Tower 2", start + filler + "|" + cell("0x2") + filler + "|\n" + footer,
               "display 2"},
          Case{"the footer's title changed", start + second + rule + "\nTower 1\n" + rule + "\n\n",
               "display 2"},
          Case{"a display too many", one_disk_run + second + footer, "display 3"},
          Case{"the start at another address", cell("0x9") + filler + "|" + filler + "|\n" + footer,
               "display 1"}}) {
        std::istringstream in(c.text);
        PlayedRun run;
        std::string error;
        EXPECT_FALSE(walk_displays(in, one_disk, run, error)) << c.fault;
        EXPECT_EQ(error.rfind(c.named, 0), 0U) << c.fault << ": " << error;
    }
}

// The comparisons of the exchange sort: 3, 1, 3, 1 takes two exchanges,
// positions 0 and 1, then 1 and 3, among its six comparisons; a sorted list
// that the sort does not give is refused.
TEST(SortSteps, ReplaysTheComparisonsAndChecksTheSortedList)
{
    HanoiRun run;
    for (const auto &[data, tag] : std::vector<std::pair<int, const char *>>{
             {3, "P"}, {1, "Q"}, {3, "R"}, {1, "S"}}) {
        run.generated.push_back({"", "", "", data, tag});
    }
    run.sorted = run.generated;
    for (const auto &[at, data, tag] : std::vector<std::tuple<int, int, const char *>>{
             {0, 1, "Q"}, {1, 1, "S"}, {2, 3, "R"}, {3, 3, "P"}}) {
        run.sorted[static_cast<std::size_t>(at)].data = data;
        run.sorted[static_cast<std::size_t>(at)].tag = tag;
    }
    std::vector<SortStep> steps;
    std::string error;
    ASSERT_TRUE(sort_steps(run, steps, error)) << error;
    std::vector<std::pair<int, int>> exchanges;
    for (const SortStep &step : steps) {
        if (step.exchanged) {
            exchanges.emplace_back(step.i, step.j);
        }
    }
    EXPECT_EQ(steps.size(), 6U);
    EXPECT_EQ(exchanges, (std::vector<std::pair<int, int>>{{0, 1}, {1, 3}}));
    std::swap(run.sorted[2].tag, run.sorted[3].tag);
    EXPECT_FALSE(sort_steps(run, steps, error));
}

// The result must be the texts that only one list holds, A's first, a text
// that B holds twice kept twice; an empty head stands for none.
TEST(ParseXor, AcceptsOnlyTheSymmetricDifference)
{
    struct Case {
        const char *result;
        bool fits;
    };
    for (const Case &c : {Case{"ab\nbb\nbb\n", true}, Case{"bb\nbb\nab\n", false},
                          Case{"ab\nbb\n", false}, Case{"\n", false}}) {
        XorRun run;
        std::string error;
        const std::string text =
            std::string("Begin arrays:\nab\naa\naa\n\naa\nbb\nbb\n\nFinal array:\n") + c.result;
        EXPECT_EQ(parse_xor(text, run, error), c.fits) << c.result;
    }
    XorRun run;
    std::string error;
    ASSERT_TRUE(parse_xor("Begin arrays:\nab\n\nab\n\nFinal array:\n\n", run, error)) << error;
    EXPECT_TRUE(run.result.empty());
}

// bst_demo's script replayed: the deletion of 65 is the leaf case at the
// root, that of 66 the one-child case with 68 moved up; a printed line that
// the replay does not print is refused, naming the line.
TEST(BstSteps, NamesEachDeletionsCaseAndChecksTheLines)
{
    BstRun run;
    std::string error;
    ASSERT_TRUE(parse_bst("65 \n\n70 66 68 67 71 72 \n70 68 67 71 72 \n", run, error)) << error;
    std::vector<BstStep> steps;
    ASSERT_TRUE(bst_steps(run, steps, error)) << error;
    std::vector<std::string> cases;
    std::vector<int> printed;
    for (const BstStep &step : steps) {
        if (step.text.rfind("Case: ", 0) == 0) {
            cases.push_back(step.text.substr(0, step.text.find(' ', 6)));
        }
        if (step.line >= 0) {
            printed.push_back(step.line);
        }
    }
    EXPECT_EQ(cases, (std::vector<std::string>{"Case: a", "Case: one"}));
    EXPECT_EQ(printed, (std::vector<int>{0, 1, 2, 3}));
    // After 66 goes, 68 is the root's left child, 67 its left.
    const std::vector<PathKey> &last = steps.back().tree;
    std::vector<std::pair<std::string, int>> shape;
    for (const PathKey &node : last) {
        shape.emplace_back(node.path, node.key);
    }
    EXPECT_EQ(shape, (std::vector<std::pair<std::string, int>>{
                         {"", 70}, {"L", 68}, {"LL", 67}, {"R", 71}, {"RR", 72}}));
    ASSERT_TRUE(parse_bst("65 \n\n70 66 68 67 71 72 \n70 67 68 71 72 \n", run, error));
    EXPECT_FALSE(bst_steps(run, steps, error));
    EXPECT_NE(error.find("line 4"), std::string::npos) << error;
}

}  // namespace
