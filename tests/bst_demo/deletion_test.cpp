// Deleting keys: every case of del_node, with the nodes that survive.
#include "run.h"
#include "search_tree.h"
#include "tree_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Keys = std::vector<std::int32_t>;

// Inserted in this order the keys grow 70(66(-,68(67,-)),71(-,72)). Their positions here are the
// indices that the table below uses to name nodes.
const Keys kScript = {70, 66, 68, 71, 67, 72};  // nodes 0 to 5 in this order

constexpr int kNone = -1;

// A multiset rather than a set, so that a node reachable by two paths counts twice and the
// comparison fails. Addresses are compared and nothing is read through them, so a result taken
// before a deletion may go on holding the freed node.
std::multiset<const TreeNode *> node_set(TreeNode *root)
{
    const std::vector<TreeNode *> nodes = preorder_nodes(root);
    return {nodes.begin(), nodes.end()};
}

// The table names nodes by insertion index, because a key need not stay with its node. Deleting 70
// from the script tree moves 71 into node 0 and frees node 3, which held 71: the root is still
// node 0 but now prints as 71. With at most one child the found node itself goes, so deleting 10
// from {10, 20, 15, 30} frees node 0 and returns node 1.
TEST(TreeDeletion, EachCase)
{
    const struct {
        const char *name;
        Keys keys;
        std::int32_t key;
        std::string shape;  // afterwards
        std::string print;  // afterwards
        int released;       // index of the node freed, or kNone
        int root;           // index of the root returned, or kNone for null
    } cases[] = {
        {"leaf, a right child", kScript, 72, "70(66(-,68(67,-)),71)", "70 66 68 67 71 ", 5, 0},
        {"leaf, a left child", kScript, 67, "70(66(-,68),71(-,72))", "70 66 68 71 72 ", 4, 0},
        {"only a right child, itself a left child", kScript, 66, "70(68(67,-),71(-,72))",
         "70 68 67 71 72 ", 1, 0},
        {"only a left child, itself a right child", kScript, 68, "70(66(-,67),71(-,72))",
         "70 66 67 71 72 ", 2, 0},
        {"only a right child, itself a right child", kScript, 71, "70(66(-,68(67,-)),72)",
         "70 66 68 67 72 ", 3, 0},
        {"only a left child, itself a left child", {50, 30, 20}, 30, "50(20,-)", "50 20 ", 1, 0},
        {"two children, successor its own right child", kScript, 70, "71(66(-,68(67,-)),72)",
         "71 66 68 67 72 ", 3, 0},
        {"two children, successor from deeper down",
         {70, 60, 80, 75, 90, 77},
         70,
         "75(60,80(77,90))",
         "75 60 80 77 90 ",
         3,
         0},
        {"two children, successor with a right child",
         {50, 30, 70, 60, 80, 65},
         50,
         "60(30,70(65,80))",
         "60 30 70 65 80 ",
         3,
         0},
        {"two children below the root",
         {50, 30, 70, 20, 40, 35, 45},
         30,
         "50(35(20,40(-,45)),70)",
         "50 35 20 40 45 70 ",
         5,
         0},
        {"two children, duplicate successor deeper down",
         {5, 3, 8, 5, 7},
         5,
         "5(3,8(7,-))",
         "5 3 8 7 ",
         3,
         0},
        {"two children, duplicate successor its own right child",
         {5, 3, 5},
         5,
         "5(3,-)",
         "5 3 ",
         2,
         0},
        {"duplicates, the one nearest the root goes",
         {10, 20, 20, 25},
         20,
         "10(-,20(-,25))",
         "10 20 25 ",
         1,
         0},
        {"negative keys", {-10, -20, -5, -7}, -10, "-7(-20,-5)", "-7 -20 -5 ", 3, 0},
        {"zero key with two children", {0, -1, 1}, 0, "1(-1,-)", "1 -1 ", 2, 0},
        {"root, the last key", {65}, 65, "-", "", 0, kNone},
        {"root with only a right child", {10, 20, 15, 30}, 10, "20(15,30)", "20 15 30 ", 0, 1},
        {"root with only a left child", {10, 5, 3, 7}, 10, "5(3,7)", "5 3 7 ", 0, 1},
        {"root of three equal keys", {5, 5, 5}, 5, "5(-,5)", "5 5 ", 0, 1},
        {"root zero with only a right child", {0, 5}, 0, "5", "5 ", 0, 1},
        {"absent, between keys", kScript, 69, "70(66(-,68(67,-)),71(-,72))", "70 66 68 67 71 72 ",
         kNone, 0},
        {"absent, below the least", kScript, 65, "70(66(-,68(67,-)),71(-,72))",
         "70 66 68 67 71 72 ", kNone, 0},
        {"absent, above the greatest", kScript, 73, "70(66(-,68(67,-)),71(-,72))",
         "70 66 68 67 71 72 ", kNone, 0},
        {"absent from a one-node tree", {65}, 64, "65", "65 ", kNone, 0},
        {"the empty tree", {}, 5, "-", "", kNone, kNone},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Built tree = build(c.keys);
        std::multiset<const TreeNode *> survivors(tree.nodes.begin(), tree.nodes.end());
        // For an absent key the set stays whole, since such a deletion must free nothing.
        if (c.released != kNone) {
            survivors.erase(tree.nodes[static_cast<std::size_t>(c.released)]);
        }
        // kNone must not reach the index: -1 cast to std::size_t would be a huge position.
        TreeNode *expected_root =
            c.root == kNone ? nullptr : tree.nodes[static_cast<std::size_t>(c.root)];

        // After this call `tree.root` may point to freed memory, as when a root with a single
        // child is deleted, so the checks and free_tree use the returned root.
        TreeNode *root = del_node(tree.root, c.key);
        EXPECT_EQ(expected_root, root);
        EXPECT_TRUE(tree_ok(root));
        EXPECT_EQ(c.shape, shape(root));
        EXPECT_EQ(c.print, printed(root));
        // Shape and print see keys alone. With {5, 5, 5} they would look the same whichever node
        // went; the addresses tell that node 0 was the one.
        EXPECT_EQ(survivors, node_set(root));
        free_tree(root);
    }
}

TEST(TreeDeletion, ScriptDeletionRelinksSixtyEight)
{
    Built tree = build(kScript);
    TreeNode *root = del_node(tree.root, 66);
    // Fatal, because the lines below read through `root`.
    ASSERT_EQ(tree.nodes[0], root);
    TreeNode *n68 = tree.nodes[2];
    EXPECT_EQ(n68, root->left);
    EXPECT_EQ(root, n68->parent);
    // 68 has no right child now, so its successor is found by climbing the parent link to 70, and
    // 67 climbs one link to 68. A link still naming the node of 66 would lead into freed memory.
    EXPECT_EQ(root, findForDel(n68));
    EXPECT_EQ(n68, findForDel(tree.nodes[4]));
    EXPECT_TRUE(tree_ok(root));
    free_tree(root);
}

TEST(TreeDeletion, EmptiedTreeGrowsAgain)
{
    TreeNode *root = init_root(nullptr, 65);
    root = del_node(root, 65);
    // The emptied tree is reported by a null result, so a caller has to store what del_node
    // returns; the pointer passed in names a freed node by then.
    EXPECT_EQ(nullptr, root);
    EXPECT_EQ("", printed(root));
    EXPECT_EQ(nullptr, del_node(root, 65));
    for (const std::int32_t key : kScript) {
        // The first pass hands add_node a null root and gets a new tree back; storing the result
        // covers that pass and the later ones alike.
        root = add_node(root, key);
        ASSERT_NE(nullptr, root);
        EXPECT_TRUE(tree_ok(root));
    }
    EXPECT_EQ("70 66 68 67 71 72 ", printed(root));
    root = del_node(root, 66);
    EXPECT_EQ("70 68 67 71 72 ", printed(root));
    EXPECT_TRUE(tree_ok(root));
    free_tree(root);
}

// Deletes the keys of `keys` in every order, checking each step against the
// keys left and the nodes left, until the tree is empty.
void delete_in_every_order(const Keys &keys)
{
    // Indices are permuted, not keys: next_permutation skips arrangements that look equal, and it
    // covers them all only from ascending order. The indices 0 to n-1 are distinct and start
    // ascending, so six keys give 720 passes even with duplicates.
    std::vector<std::size_t> order(keys.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    int orders = 0;
    do {
        // Built anew in each pass, as the pass before deleted every node.
        Built tree = build(keys);
        TreeNode *root = tree.root;
        std::multiset<std::int32_t> left(keys.begin(), keys.end());
        for (const std::size_t i : order) {
            const std::int32_t key = keys[i];
            std::multiset<const TreeNode *> before = node_set(root);
            root = del_node(root, key);
            // Erasing through the iterator drops one copy; erasing by key would drop all three
            // fives at once and put the model out of step with the tree.
            left.erase(left.find(key));
            // Comes before the other checks because they walk the child links without a guard
            // against cycles, which tree_ok has.
            ASSERT_TRUE(tree_ok(root)) << "after deleting " << key;
            ASSERT_EQ(Keys(left.begin(), left.end()), sorted_keys(root));
            // The survivors are all of the earlier nodes but one.
            const std::multiset<const TreeNode *> after = node_set(root);
            ASSERT_EQ(before.size() - 1, after.size());
            // std::includes needs both ranges sorted, which multisets are. With the size check it
            // shows that one node went and no new one took its place.
            ASSERT_TRUE(std::includes(before.begin(), before.end(), after.begin(), after.end()));
            ASSERT_EQ(expected_print(root), printed(root));
        }
        EXPECT_EQ(nullptr, root);
        ++orders;
    } while (std::next_permutation(order.begin(), order.end()));
    // A single key would give one pass and fail here, so callers must pass at least two keys.
    EXPECT_GT(orders, 1);
}

TEST(TreeDeletion, EveryOrderOfDeletionEmptiesTheTree)
{
    {
        SCOPED_TRACE("script keys");
        delete_in_every_order(kScript);
    }
    {
        SCOPED_TRACE("duplicates");
        delete_in_every_order({5, 3, 8, 5, 7, 5});
    }
    {
        SCOPED_TRACE("zeros and negatives");
        delete_in_every_order({0, -4, 0, 6, -4, 2});
    }
}

// Memcheck cannot run a sanitizer build, which checks this itself: there
// the test is not built, so it is not listed either.
#if !defined(DEMOS_ADDRESS_SANITIZER)
TEST(TreeDeletion, FreesTheNodeItUnlinks)
{
    // The case tests above free every tree they build, so under memcheck a
    // node that a deletion unlinks but does not free shows as a leak, and a
    // freed node still in use shows as an invalid access.
    char self[4096] = {};
    // readlink writes no terminating null. Reading one byte less than the buffer holds, into an
    // array filled with zeros, keeps `self` a proper string.
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    RunOptions options;
    add_memcheck(options, Leaks::AreErrors);
    // The filter leaves this test out, so the program started here does not start itself again.
    options.args = {"--gtest_filter=TreeDeletion.EachCase:TreeDeletion.EmptiedTreeGrowsAgain:"
                    "TreeDeletion.ScriptDeletionRelinksSixtyEight:SearchTree.*",
                    "--gtest_brief=1"};
    const RunResult run = run_program(self, options);
    ASSERT_TRUE(run.exited) << describe(run);
    EXPECT_EQ(0, run.status) << describe(run);
    EXPECT_EQ("", run.err);
    EXPECT_NE(std::string::npos, run.out.find("PASSED")) << run.out;
}
#endif

}  // namespace
