// The reader of bst_demo's output, in process: its script replayed on the
// reader's tree beside a std::multiset of the keys it should hold, and
// texts made for the fault each case shows.
#include "bst_output.h"

#include <gtest/gtest.h>

#include <set>

namespace {
// The keys of `tree` in order, walked from the root, and every child's
// parent link checked on the way.
void in_order(const BstTree &tree, int at, int parent, std::multiset<std::int32_t> &keys)
{
    if (at < 0) {
        return;
    }
    const BstNode &node = tree.nodes[static_cast<std::size_t>(at)];
    EXPECT_EQ(node.parent, parent) << "the parent link of " << node.key;
    in_order(tree, node.left, at, keys);
    keys.insert(node.key);
    in_order(tree, node.right, at, keys);
}

// The script's steps against a std::multiset of the keys the tree should
// hold: after each step the tree holds them in order with every parent link
// right; the paths and cases of the script's insertions and deletions.
TEST(BstReader, ReplaysTheScriptBesideAMultiset)
{
    const std::vector<BstStep> steps = replay_bst_script();
    std::multiset<std::int32_t> expected;
    std::vector<std::size_t> prints;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const BstStep &step = steps[i];
        if (step.action == BstAction::make_root || step.action == BstAction::insert) {
            expected.insert(step.key);
        } else if (step.action == BstAction::remove) {
            expected.erase(expected.find(step.key));
        } else {
            prints.push_back(step.line);
        }
        std::multiset<std::int32_t> held;
        in_order(step.tree, step.tree.root, -1, held);
        EXPECT_EQ(held, expected) << "after step " << i + 1;
    }
    EXPECT_EQ(prints, (std::vector<std::size_t>{1, 2, 3, 4}));
    // 67: left of 70, right of 66, left of 68, where it is attached.
    const BstStep &insert67 = steps[8];
    ASSERT_EQ(insert67.key, 67);
    ASSERT_EQ(insert67.path.size(), 3U);
    EXPECT_EQ(insert67.path[0].key, 70);
    EXPECT_TRUE(insert67.path[0].left);
    EXPECT_EQ(insert67.path[1].key, 66);
    EXPECT_FALSE(insert67.path[1].left);
    EXPECT_EQ(insert67.path[2].key, 68);
    EXPECT_TRUE(insert67.path[2].left);
    EXPECT_TRUE(insert67.attached);
    EXPECT_EQ(insert67.parent_key, 68);
    EXPECT_TRUE(insert67.attached_left);
    // 65 alone is a leaf; 66 has only its right child, 68.
    EXPECT_EQ(steps[2].deletion, DeletionCase::leaf);
    EXPECT_EQ(steps[2].tree.root, -1);
    const BstStep &delete66 = steps[11];
    ASSERT_EQ(delete66.key, 66);
    EXPECT_EQ(delete66.deletion, DeletionCase::right_child_only);
    ASSERT_EQ(delete66.path.size(), 1U);
    EXPECT_EQ(delete66.path[0].key, 70);
}

std::string bst_text(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines) {
        text += line + "\n";
    }
    return text;
}

// The four lines as bst_demo prints them read back; lines out of order, a
// key missing, its blank missing, a fifth line or a missing line end are
// refused at their line.
TEST(BstReader, ReadsTheFourLinesAndRefusesEachFault)
{
    const std::vector<std::string> lines = {"65 ", "", "70 66 68 67 71 72 ", "70 68 67 71 72 "};
    BstOutput output;
    ReadError error;
    ASSERT_TRUE(read_bst_output(bst_text(lines), output, error)) << error_text(error);
    EXPECT_EQ(output.keys[2], (std::vector<std::int32_t>{70, 66, 68, 67, 71, 72}));
    EXPECT_EQ(output.lines, lines);
    struct Case {
        const char *what;
        std::string text;
        long line;
    };
    const std::vector<Case> cases = {
        {"lines out of order", bst_text({"65 ", "", "70 68 67 71 72 ", "70 66 68 67 71 72 "}), 3},
        {"a key missing", bst_text({"65 ", "", "70 66 68 71 72 ", "70 68 67 71 72 "}), 3},
        {"a key's blank missing", bst_text({"65", "", "70 66 68 67 71 72 ", "70 68 67 71 72 "}), 1},
        {"a fifth line", bst_text({"65 ", "", "70 66 68 67 71 72 ", "70 68 67 71 72 ", ""}), 5},
        {"no line end", bst_text(lines).substr(0, bst_text(lines).size() - 1), 4},
        {"three lines", bst_text({"65 ", "", "70 66 68 67 71 72 "}), 4},
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(read_bst_output(c.text, output, error)) << c.what;
        EXPECT_EQ(error.line, c.line) << c.what << ": " << error_text(error);
    }
}

}  // namespace
