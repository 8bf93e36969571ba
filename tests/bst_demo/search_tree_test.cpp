// Creating, growing, searching, walking and printing a search tree.
#include "search_tree.h"
#include "tree_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Keys = std::vector<std::int32_t>;

// The tree the demo grows: 70 with 66 and 71 below it, 66's right child 68,
// 68's left child 67 and 71's right child 72.
const Keys kScript = {70, 66, 68, 71, 67, 72};

// The expected text for key 0 is empty because print_tree leaves zero keys out, though the node
// exists and passes tree_ok like the others. INT32_MIN and INT32_MAX cover the ends of the key
// range.
TEST(SearchTree, InitRootMakesAOneNodeTree)
{
    const struct {
        std::int32_t key;
        const char *print;
    } cases[] = {
        {65, "65 "}, {0, ""}, {-1, "-1 "}, {INT32_MIN, "-2147483648 "}, {INT32_MAX, "2147483647 "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        TreeNode *root = init_root(nullptr, c.key);
        ASSERT_NE(nullptr, root);
        EXPECT_EQ(c.key, root->key);
        EXPECT_EQ(nullptr, root->left);
        EXPECT_EQ(nullptr, root->right);
        EXPECT_EQ(nullptr, root->parent);
        EXPECT_TRUE(tree_ok(root));
        EXPECT_EQ(c.print, printed(root));
        free_tree(root);
    }
}

// Given an existing tree, init_root neither extends nor frees it: it returns a separate one-node
// tree. The caller then owns two trees, hence the two free_tree calls at the end.
TEST(SearchTree, InitRootLeavesTheTreeItIsGivenAlone)
{
    Built old = build(kScript);
    // Taken before the call, so that the later comparison shows a change made by init_root.
    const std::string old_shape = shape(old.root);
    TreeNode *fresh = init_root(old.root, 5);
    ASSERT_NE(nullptr, fresh);
    EXPECT_EQ(std::find(old.nodes.begin(), old.nodes.end(), fresh), old.nodes.end());
    EXPECT_EQ("5", shape(fresh));
    EXPECT_EQ(nullptr, fresh->parent);
    EXPECT_EQ(old_shape, shape(old.root));
    EXPECT_TRUE(tree_ok(old.root));
    free_tree(fresh);
    free_tree(old.root);
}

// Shape and print are both listed because each shows what the other cannot: the shape has the zero
// keys and the links, the print has the text print_tree writes. For {3, 0, -2, 1} the zero is left
// out of the print, yet its children -2 and 1 still appear. In "ties deeper down" the last 5 goes
// left at 10, right at the equal 5, then left at 7, which gives 10(5(-,7(5,-)),10).
TEST(SearchTree, InsertionShapes)
{
    const struct {
        const char *name;
        Keys keys;
        std::string shape;
        std::string print;
    } cases[] = {
        {"script", kScript, "70(66(-,68(67,-)),71(-,72))", "70 66 68 67 71 72 "},
        {"ties go right", {5, 5, 5}, "5(-,5(-,5))", "5 5 5 "},
        {"ties deeper down", {10, 5, 10, 7, 5}, "10(5(-,7(5,-)),10)", "10 5 7 5 10 "},
        {"signed keys", {10, -5}, "10(-5,-)", "10 -5 "},
        {"zero at the root", {0, 5}, "0(-,5)", "5 "},
        {"zero inside", {3, 0, -2, 1}, "3(0(-2,1),-)", "3 -2 1 "},
        {"only zeros", {0, 0, 0}, "0(-,0(-,0))", ""},
        {"ascending", {1, 2, 3, 4}, "1(-,2(-,3(-,4)))", "1 2 3 4 "},
        {"descending", {4, 3, 2, 1}, "4(3(2(1,-),-),-)", "4 3 2 1 "},
        {"extremes",
         {0, INT32_MIN, INT32_MAX, -1, 1},
         "0(-2147483648(-,-1),2147483647(1,-))",
         "-2147483648 -1 2147483647 1 "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Built tree = build(c.keys);
        EXPECT_EQ(c.shape, shape(tree.root));
        EXPECT_EQ(c.print, printed(tree.root));
        // Holds the table's own text against one derived from the nodes, so a mistyped row shows
        // up as well as a printing error.
        EXPECT_EQ(expected_print(tree.root), printed(tree.root));
        // Insertion adds below the existing nodes, so the first node made stays the root.
        EXPECT_EQ(tree.nodes[0], tree.root);
        free_tree(tree.root);
    }
}

TEST(SearchTree, ScriptTreeLinksEveryNodeToItsParent)
{
    Built tree = build(kScript);
    // Indices follow insertion order, so n[4] is the node of 67 although it lies deepest.
    TreeNode *const *n = tree.nodes.data();  // 70, 66, 68, 71, 67, 72
    EXPECT_EQ(n[1], n[0]->left);
    EXPECT_EQ(n[3], n[0]->right);
    EXPECT_EQ(n[2], n[1]->right);
    EXPECT_EQ(n[4], n[2]->left);
    EXPECT_EQ(n[5], n[3]->right);
    const struct {
        int node;
        int parent;
    } parents[] = {{1, 0}, {3, 0}, {2, 1}, {4, 2}, {5, 3}};
    // The child links were checked above; these are the links back up, which findForDel climbs.
    // The root is missing here because it has no parent.
    for (const auto &p : parents) {
        EXPECT_EQ(n[p.parent], n[p.node]->parent) << n[p.node]->key;
    }
    free_tree(tree.root);
}

// Besides init_root, add_node can start a tree when handed null. From then on it returns the root
// it was given, so the loop compares the result instead of storing it.
TEST(SearchTree, AddNodeOnTheEmptyTreeStartsOne)
{
    TreeNode *root = add_node(nullptr, 70);
    ASSERT_NE(nullptr, root);
    EXPECT_EQ("70", shape(root));
    EXPECT_EQ(nullptr, root->parent);
    EXPECT_TRUE(tree_ok(root));
    for (const std::int32_t key : {66, 68, 71, 67, 72}) {
        EXPECT_EQ(root, add_node(root, key));
        EXPECT_TRUE(tree_ok(root));
    }
    EXPECT_EQ("70(66(-,68(67,-)),71(-,72))", shape(root));
    free_tree(root);
}

// Compares find_node, which can follow the key order, with the breadth-first nearest_with_key,
// which ignores that order. Nodes are compared by address, so finding a deeper duplicate fails
// although its key is right, and for absent keys both must give null.
TEST(SearchTree, FindNodeGivesTheMatchNearestTheRoot)
{
    const struct {
        const char *name;
        Keys keys;
    } trees[] = {
        {"script", kScript},
        {"three fives", {5, 5, 5}},
        {"duplicates below the root", {10, 20, 20, 15, 20, 5, 5}},
        {"duplicates apart", {5, 3, 8, 5, 7, 5, 3}},
        {"extremes", {0, INT32_MIN, INT32_MAX, -1, 1}},
    };
    for (const auto &t : trees) {
        SCOPED_TRACE(t.name);
        Built tree = build(t.keys);
        // Every key from just below the least to just above the greatest.
        Keys probes = {INT32_MIN, INT32_MAX, 0, -1, 1};
        // The range takes in the keys of the trees other than the two extremes, which `probes`
        // already holds, and the gaps and ends around them. A key probed twice does no harm.
        for (std::int64_t k = -3; k <= 75; ++k) {
            probes.push_back(static_cast<std::int32_t>(k));
        }
        for (const std::int32_t key : probes) {
            SCOPED_TRACE(key);
            EXPECT_EQ(nearest_with_key(tree.root, key), find_node(tree.root, key));
        }
        EXPECT_TRUE(tree_ok(tree.root));
        free_tree(tree.root);
    }
}

TEST(SearchTree, FindNodeCases)
{
    Built script = build(kScript);
    Built fives = build({5, 5, 5});
    // These keys form the chain 10(-,20(-,20(-,20))), so the expected match is node 1, the highest
    // of the three twenties.
    Built twenties = build({10, 20, 20, 20});
    const struct {
        const char *name;
        TreeNode *tree;
        std::int32_t key;
        TreeNode *expected;
    } cases[] = {
        {"absent between keys", script.root, 69, nullptr},
        {"absent below the least", script.root, 65, nullptr},
        {"absent above the greatest", script.root, 73, nullptr},
        {"absent leaf side", script.root, 0, nullptr},
        {"the root", script.root, 70, script.nodes[0]},
        {"deepest", script.root, 67, script.nodes[4]},
        {"empty tree", nullptr, 5, nullptr},
        {"empty tree, zero", nullptr, 0, nullptr},
        {"duplicates at the root", fives.root, 5, fives.nodes[0]},
        {"duplicates below", twenties.root, 20, twenties.nodes[1]},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, find_node(c.tree, c.key));
    }
    // A search from an inner node looks in its subtree only.
    EXPECT_EQ(script.nodes[4], find_node(script.nodes[1], 67));
    // 70 is the parent of this node, so finding it would mean that the search had climbed.
    EXPECT_EQ(nullptr, find_node(script.nodes[1], 70));
    EXPECT_EQ(nullptr, find_node(script.nodes[3], 66));
    free_tree(script.root);
    free_tree(fives.root);
    free_tree(twenties.root);
}

// The answer may be the start itself: 66 has no left child, so it is the least of its own subtree.
// Its greatest is 68, the end of the right links, and the 67 below that plays no part. The script
// keys are distinct, so find_node names each expected node without ambiguity.
TEST(SearchTree, MinimAndMaximOfEachSubtree)
{
    Built tree = build(kScript);
    const struct {
        std::int32_t start;
        std::int32_t least;
        std::int32_t greatest;
    } cases[] = {
        {70, 66, 72}, {66, 66, 68}, {68, 67, 68}, {67, 67, 67}, {71, 71, 72}, {72, 72, 72},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.start);
        TreeNode *start = find_node(tree.root, c.start);
        ASSERT_NE(nullptr, start);
        EXPECT_EQ(find_node(tree.root, c.least), minim(start));
        EXPECT_EQ(find_node(tree.root, c.greatest), maxim(start));
    }
    free_tree(tree.root);
}

// findForDel gives the next node in ascending order: the least of the right subtree if there is
// one, otherwise the first ancestor reached from its left side. In {1, 5, 2, 3, 4} the node of 4
// has no right child, so the step climbs past 3 and 2, both left by a right link, and stops at 5,
// whose left child is 2.
TEST(SearchTree, FindForDelStepsToTheSuccessor)
{
    // Equal keys have an order too: ties go right, so the upper node comes first. In {5, 3, 8, 5,
    // 7} the root 5, node 0, precedes node 3, the 5 below 8.
    const struct {
        const char *name;
        Keys keys;
        // Node indices (insertion order) in ascending order of keys; the
        // successor of the last one is null.
        std::vector<int> ascending;
    } cases[] = {
        // 66 -> 67 through the right subtree, 67 -> 68 and 68 -> 70 by
        // climbing, 70 -> 71 and 71 -> 72 through the right subtree.
        {"script", kScript, {1, 4, 2, 0, 3, 5}},
        {"duplicates", {5, 3, 8, 5, 7}, {1, 0, 3, 4, 2}},
        {"climb over three right links", {1, 5, 2, 3, 4}, {0, 2, 3, 4, 1}},
        {"descending chain", {4, 3, 2, 1}, {3, 2, 1, 0}},
        {"ascending chain", {1, 2, 3}, {0, 1, 2}},
        {"ties", {5, 5, 5}, {0, 1, 2}},
        {"single node", {9}, {0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Built tree = build(c.keys);
        for (std::size_t i = 0; i < c.ascending.size(); ++i) {
            TreeNode *node = tree.nodes[static_cast<std::size_t>(c.ascending[i])];
            // After the greatest node the climb runs out at the root, and the expected result is
            // null.
            TreeNode *next = i + 1 < c.ascending.size()
                                 ? tree.nodes[static_cast<std::size_t>(c.ascending[i + 1])]
                                 : nullptr;
            EXPECT_EQ(next, findForDel(node)) << "successor of the node of " << node->key;
        }
        free_tree(tree.root);
    }
}

TEST(SearchTree, PrintTreeWritesPreorderWithoutNewline)
{
    // Null stands for the empty tree and prints nothing, not even a space.
    EXPECT_EQ("", printed(nullptr));
    Built tree = build(kScript);
    const std::string out = printed(tree.root);
    EXPECT_EQ("70 66 68 67 71 72 ", out);
    EXPECT_EQ(std::string::npos, out.find('\n'));
    // A subtree prints on its own.
    EXPECT_EQ("66 68 67 ", printed(tree.nodes[1]));
    free_tree(tree.root);
}

}  // namespace
