/*
 * Checks search trees by following their links directly, so that the tree's own functions can be
 * held against an independent answer. A test builds a tree from keys, keeps the nodes in insertion
 * order, and compares addresses, shapes and printed text with what it expects. The structural
 * check also runs the tree's successor walk against the nodes it found by itself. The plain walks
 * have no guard against cycles, so a doubtful tree should pass that check before they are used on
 * it. Whoever holds the root releases the tree at the end.
 */
#include "tree_check.h"

#include "capture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <unordered_set>
#include <utility>

namespace {

std::string text(std::int32_t key)
{
    return std::to_string(key);
}

// A leaf is the bare key, while a node with one child shows "-" on the empty side, so 66(-,68) and
// 66(68,-) stay distinct. An empty tree is "-".
void shape_into(const TreeNode *node, std::string &out)
{
    if (node == nullptr) {
        out += "-";
        return;
    }
    out += text(node->key);
    if (node->left != nullptr || node->right != nullptr) {
        out += "(";
        shape_into(node->left, out);
        out += ",";
        shape_into(node->right, out);
        out += ")";
    }
}

}  // namespace

::testing::AssertionResult tree_ok(TreeNode *root)
{
    // Returns early because the checks below read the root, and minim is called on it.
    if (root == nullptr) {
        return ::testing::AssertionSuccess();
    }
    // Catches a child that became the root in a deletion but still points up to the node that was
    // removed.
    if (root->parent != nullptr) {
        return ::testing::AssertionFailure() << "the root " << root->key << " has a parent";
    }

    // Every node is checked against the bounds its ancestors impose:
    // low <= key < high, with low and high wide enough for any key.
    struct Pending {
        TreeNode *node;
        // Inclusive, because a key equal to an ancestor's belongs in its right subtree.
        std::int64_t low;
        // Exclusive, and 64 bits wide so that even INT32_MAX lies below the starting bound.
        std::int64_t high;
    };
    std::vector<Pending> stack = {
        {root, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()}};
    std::unordered_set<const TreeNode *> seen;
    std::vector<std::int32_t> keys;
    while (!stack.empty()) {
        const Pending at = stack.back();
        stack.pop_back();
        // Stops on a cycle or a shared node, which could otherwise keep this loop going without
        // end.
        if (!seen.insert(at.node).second) {
            return ::testing::AssertionFailure() << "node " << at.node->key << " is reached twice";
        }
        const std::int64_t key = at.node->key;
        // Comparing with the parent alone would miss a misplaced deeper node. In the script tree
        // 67 must lie in [66, 68): 66 sets the low bound and 68 the high one. A 71 to the right of
        // 66 would suit its parent but break the bound 70 set above it.
        if (key < at.low || key >= at.high) {
            return ::testing::AssertionFailure()
                   << "key " << key << " lies outside [" << at.low << ", " << at.high << ")";
        }
        keys.push_back(at.node->key);
        for (TreeNode *child : {at.node->left, at.node->right}) {
            if (child != nullptr && child->parent != at.node) {
                return ::testing::AssertionFailure()
                       << "the parent of " << child->key << " is not " << key;
            }
        }
        // Going right raises the low bound to this key and going left lowers the high bound to it;
        // the other bound is inherited.
        if (at.node->right != nullptr) {
            stack.push_back({at.node->right, key, at.high});
        }
        if (at.node->left != nullptr) {
            stack.push_back({at.node->left, at.low, key});
        }
    }
    std::sort(keys.begin(), keys.end());

    // The successor walk must visit each node of the tree exactly once.
    std::vector<std::int32_t> walked;
    std::unordered_set<const TreeNode *> visited;
    TreeNode *last = nullptr;
    // Each node is accepted once, so a walk that loops ends with a failure instead of running on.
    for (TreeNode *node = minim(root); node != nullptr; node = findForDel(node)) {
        if (seen.count(node) == 0 || !visited.insert(node).second) {
            return ::testing::AssertionFailure()
                   << "the successor walk reaches " << node->key
                   << (seen.count(node) == 0 ? ", which is not in the tree" : " twice");
        }
        walked.push_back(node->key);
        last = node;
    }
    // Comparing with the sorted keys settles two things at once: no node was skipped, and the walk
    // ascends.
    if (walked != keys) {
        std::string got;
        for (const std::int32_t k : walked) {
            got += text(k) + " ";
        }
        return ::testing::AssertionFailure()
               << "the successor walk gives " << got << "for " << keys.size() << " keys";
    }
    if (last != maxim(root)) {
        return ::testing::AssertionFailure() << "the successor walk does not end at maxim";
    }
    return ::testing::AssertionSuccess();
}

// The right child is pushed first so that the left one is popped first, which gives preorder: 70
// 66 68 67 71 72 for the script tree. The list is complete before the caller sees it, so the nodes
// may then be changed or freed.
std::vector<TreeNode *> preorder_nodes(TreeNode *root)
{
    std::vector<TreeNode *> out;
    std::vector<TreeNode *> stack;
    if (root != nullptr) {
        stack.push_back(root);
    }
    while (!stack.empty()) {
        TreeNode *node = stack.back();
        stack.pop_back();
        out.push_back(node);
        if (node->right != nullptr) {
            stack.push_back(node->right);
        }
        if (node->left != nullptr) {
            stack.push_back(node->left);
        }
    }
    return out;
}

// Reads the keys in order along the child links and sorts nothing, so a misplaced key shows up as
// a wrong sequence. The stack holds the ancestors whose left side is still being read.
std::vector<std::int32_t> sorted_keys(TreeNode *root)
{
    std::vector<std::int32_t> out;
    std::vector<TreeNode *> stack;
    TreeNode *node = root;
    while (node != nullptr || !stack.empty()) {
        while (node != nullptr) {
            stack.push_back(node);
            node = node->left;
        }
        // The stack cannot be empty here: either the inner loop has just pushed a node, or the
        // outer condition held because of the stack.
        node = stack.back();
        stack.pop_back();
        out.push_back(node->key);
        node = node->right;
    }
    return out;
}

std::string shape(const TreeNode *root)
{
    std::string out;
    shape_into(root, out);
    return out;
}

std::string expected_print(const TreeNode *root)
{
    std::string out;
    for (const TreeNode *node : preorder_nodes(const_cast<TreeNode *>(root))) {
        // Mirrors print_tree, which writes nothing for a zero key but still goes on to its
        // children.
        if (node->key != 0) {
            out += text(node->key) + " ";
        }
    }
    return out;
}

std::string printed(const TreeNode *root)
{
    return capture_stdout([root] { print_tree(root); });
}

// Ignores the key order, so it stays a fair check on find_node.
TreeNode *nearest_with_key(TreeNode *root, std::int32_t key)
{
    // Breadth first, so the first node met is one of least depth.
    std::vector<TreeNode *> level;
    if (root != nullptr) {
        level.push_back(root);
    }
    while (!level.empty()) {
        TreeNode *found = nullptr;
        std::vector<TreeNode *> next;
        for (TreeNode *node : level) {
            if (node->key == key) {
                // Equal keys must lie on one path down from the root: where two paths part, keys
                // on the left are smaller than the parting key and those on the right are not. Two
                // matches at one depth therefore mean a broken tree, and the level is scanned to
                // its end to notice them.
                if (found != nullptr) {
                    ADD_FAILURE() << "two nodes of key " << key << " at one depth";
                }
                found = node;
            }
            for (TreeNode *child : {node->left, node->right}) {
                if (child != nullptr) {
                    next.push_back(child);
                }
            }
        }
        if (found != nullptr) {
            return found;
        }
        level = std::move(next);
    }
    return nullptr;
}

// Starts with init_root and goes on with add_node, checking the tree after each key. `nodes`
// follows the order of `keys`, which is what lets tests name a node by its index.
Built build(const std::vector<std::int32_t> &keys)
{
    Built built;
    for (const std::int32_t key : keys) {
        const std::vector<TreeNode *> before = preorder_nodes(built.root);
        TreeNode *root =
            built.nodes.empty() ? init_root(built.root, key) : add_node(built.root, key);
        EXPECT_TRUE(tree_ok(root)) << "after adding " << key;
        if (!built.nodes.empty()) {
            EXPECT_EQ(built.root, root) << "adding " << key << " moved the root";
        }
        // Exactly one new node, a leaf holding the key.
        std::vector<TreeNode *> added;
        for (TreeNode *node : preorder_nodes(root)) {
            if (std::find(before.begin(), before.end(), node) == before.end()) {
                added.push_back(node);
            }
        }
        EXPECT_EQ(before.size() + 1, preorder_nodes(root).size());
        if (added.size() != 1) {
            ADD_FAILURE() << "adding " << key << " gave " << added.size() << " new nodes";
            // Without a single new node the indices would no longer match the keys, so building
            // stops with the part made so far.
            break;
        }
        EXPECT_EQ(key, added[0]->key);
        EXPECT_EQ(nullptr, added[0]->left);
        EXPECT_EQ(nullptr, added[0]->right);
        built.root = root;
        built.nodes.push_back(added[0]);
    }
    return built;
}

void free_tree(TreeNode *root)
{
    // The nodes are listed before the first is freed, so no link is read from freed memory. Null
    // gives an empty list and frees nothing.
    for (TreeNode *node : preorder_nodes(root)) {
        std::free(node);
    }
}
