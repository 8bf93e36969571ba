// Helpers shared by the search tree tests: an invariant checker, views of a
// tree computed without the operations under test, and tree building.
#pragma once

#include "search_tree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// Checks a whole tree: each key lies within the bounds set by all of its
// ancestors (left subtree less, right subtree greater or equal), each
// child's parent names the node holding it, the root's parent is null, no
// node is reached twice, and stepping with findForDel from minim of the root
// visits every node once, in ascending order of keys, ending at maxim of the
// root. Null is a valid (empty) tree.
::testing::AssertionResult tree_ok(TreeNode *root);

// The nodes of a tree in preorder, found by following the child links only.
std::vector<TreeNode *> preorder_nodes(TreeNode *root);

// The keys of a tree in ascending order, by an in-order walk of the links.
std::vector<std::int32_t> sorted_keys(TreeNode *root);

// The tree's shape: a leaf is its key, an inner node "key(left,right)" with
// "-" for a missing child; "-" alone is the empty tree.
std::string shape(const TreeNode *root);

// What print_tree should write: every non-zero key as "%d " in preorder.
std::string expected_print(const TreeNode *root);

// What print_tree actually writes for `root`.
std::string printed(const TreeNode *root);

// The node holding `key` nearest the root (least depth), or null.
TreeNode *nearest_with_key(TreeNode *root, std::int32_t key);

// A tree made by init_root with the first key and add_node with the rest,
// and its nodes in the order they were added. Every insertion is checked.
struct Built {
    TreeNode *root = nullptr;
    std::vector<TreeNode *> nodes;
};
Built build(const std::vector<std::int32_t> &keys);

// Frees every node of a tree (the operations have no such call).
void free_tree(TreeNode *root);
