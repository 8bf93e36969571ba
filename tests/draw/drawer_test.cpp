// What the drawer makes of the reader's readings, in process, on small texts made for the
// fault each case shows.
#include "pictures.h"
#include "text_input.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

std::string list_text(const char *title, const std::vector<std::string> &nodes)
{
    std::string text = std::string(title) + "\n";
    for (const std::string &node : nodes) {
        text += node + "\n";
    }
    return text + "-------------\n";
}

const std::vector<std::string> one_node = {
    "[         (nil)]<-[           0x1]->[         (nil)] data: [   5] s[INOJJKOAQ]"};
const std::string lists = list_text("Generated linked list (method of head)", one_node) +
                          "Length of linked list is: 1\n" +
                          list_text("Sorted linked list", one_node);
const std::string rule(106, '-');
const std::string footer =
    rule +
    "\nTower 1                           |Tower 2                           |"
    "Tower 3                           |\n" +
    rule + "\n\n";
const std::string filler = std::string(33, '*') + "|";

std::string cell(const std::string &address)
{
    return "[" + std::string(14 - address.size(), ' ') + address + "] data: [   5] s[INOJJKOAQ]|";
}

// One disk at 0x1 (value 5): the two displays of its run, the second at the
// copy's address.
const std::string start_display = cell("0x1") + filler + filler + "\n" + footer;
const std::string second_row = filler + filler + cell("0x2") + "\n";
const std::string one_disk_run = start_display + second_row + footer;

// Plays `displays` after the lists of one disk.
bool played(const std::string &displays, PlayedRun &run, ReadError &error)
{
    const std::string text = lists + displays;
    TextInput input = memory_input(text);
    HanoiReader reader;
    return start_hanoi_reading(input, reader, error) && play_displays(input, reader, run, error);
}

// Each move's new node is kept as an index into the run's addresses, the
// sorted list's first.
TEST(PlayDisplays, KeepsEachMovesNewAddress)
{
    PlayedRun run;
    ReadError error;
    ASSERT_TRUE(played(one_disk_run, run, error)) << error_text(error);
    EXPECT_EQ(run.displays, 2U);
    EXPECT_EQ(run.addresses, (std::vector<std::uint64_t>{0x1, 0x2}));
    EXPECT_EQ(run.moved_to, std::vector<std::uint32_t>{1});
}

// Output cut inside a display, a cell widened by a blank, a disk on the
// wrong tower, a changed footer, a display too many, the start at another
// address: each is refused, never drawn as if it were whole.
TEST(PlayDisplays, RefusesACutOrChangedDisplay)
{
    struct Case {
        const char *fault;
        std::string text;
    };
    for (const Case &c :
         {Case{"cut inside a display", start_display + second_row + rule + "\n"},
          Case{"a blank more in a cell",
               start_display + filler + filler + "[ " + cell("0x2").substr(1) + "\n" + footer},
          Case{"the disk on Tower 2",
               start_display + filler + cell("0x2") + filler + "\n" + footer},
          Case{"the footer's title changed",
               start_display + second_row + rule + "\nTower 1\n" + rule + "\n\n"},
          Case{"a display too many", one_disk_run + second_row + footer},
          Case{"the start at another address", cell("0x9") + filler + filler + "\n" + footer}}) {
        PlayedRun run;
        ReadError error;
        EXPECT_FALSE(played(c.text, run, error)) << c.fault;
        EXPECT_FALSE(error_text(error).empty()) << c.fault;
    }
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

// bst_demo's script frame by frame: the deletion of 65 is the leaf case at
// the root, that of 66 the one-child case with 68 moved up; each print
// marks its line, and the last tree is the one after 66 goes.
TEST(BstFrames, NamesEachDeletionsCaseAndMarksEachPrint)
{
    BstOutput output;
    ReadError error;
    ASSERT_TRUE(read_bst_output("65 \n\n70 66 68 67 71 72 \n70 68 67 71 72 \n", output, error))
        << error_text(error);
    const std::vector<BstFrame> frames = bst_frames(output);
    std::vector<std::string> cases;
    std::vector<int> printed;
    for (const BstFrame &frame : frames) {
        if (frame.text.rfind("Case: ", 0) == 0) {
            cases.push_back(frame.text);
        }
        if (frame.line >= 0) {
            printed.push_back(frame.line);
        }
    }
    EXPECT_EQ(cases, (std::vector<std::string>{
                         "Case: a leaf (65 has no child); it is the root, alone in the tree.",
                         "Case: one child (66 has only a right child, 68)."}));
    EXPECT_EQ(printed, (std::vector<int>{0, 1, 2, 3}));
    std::vector<std::pair<std::string, int>> shape;
    for (const PathKey &node : frames.back().tree) {
        shape.emplace_back(node.path, node.key);
    }
    EXPECT_EQ(shape, (std::vector<std::pair<std::string, int>>{
                         {"", 70}, {"L", 68}, {"LL", 67}, {"R", 71}, {"RR", 72}}));
    // Each insertion compares on its way down and attaches with a parent
    // link: 67 goes left of 70, right of 66, left of 68.
    std::vector<std::string> of_67;
    for (const BstFrame &frame : frames) {
        if (frame.text.rfind("Compare 67", 0) == 0 || frame.text.rfind("Attach 67", 0) == 0) {
            of_67.push_back(frame.text);
        }
    }
    EXPECT_EQ(of_67,
              (std::vector<std::string>{
                  "Compare 67 with 70: less, go left.", "Compare 67 with 66: not less, go right.",
                  "Compare 67 with 68: less, go left.",
                  "Attach 67 as the left child of 68; its parent link points to 68."}));
}

}  // namespace
