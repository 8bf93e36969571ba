// An unbalanced binary search tree of signed keys whose nodes also link to
// their parent.
//
// The names are kept as the exercise gives them: TreeNode and its fields,
// init_root, add_node, find_node, minim, maxim, findForDel, print_tree and
// del_node, and the file func.cpp.
#pragma once

#include <cstdint>

// One stored key, a separate heap record owned by the tree that links it. A
// tree is designated by the pointer to its root; null is the empty tree.
// Keys in a node's left subtree are less than its key, keys in its right
// subtree greater or equal (ties go right), and every node's parent names
// the node whose left or right holds it (null at the root).
struct TreeNode {
    std::int32_t key;
    TreeNode *left;    // subtree of lesser keys; null when there is none
    TreeNode *right;   // subtree of greater or equal keys; null when none
    TreeNode *parent;  // the node holding this one; null at the root
};

// Returns a new one-node tree holding `key`, owned by the caller; `root` is
// neither read nor released. Ends the process with status 1 after writing
// "bst_demo: malloc: " and the system error to standard error when the node
// cannot be allocated.
TreeNode *init_root(TreeNode *root, std::int32_t key);

// Adds `key` as a new leaf (a key equal to a node's goes into its right
// subtree) and returns the root, which is `root` unchanged; for the empty
// tree (null) it returns a new one-node tree. Ends the process like
// init_root when the node cannot be allocated.
TreeNode *add_node(TreeNode *root, std::int32_t key);

// Returns the node holding `key`, the one nearest `node` when several do, or
// null when the key is absent or `node` is null. Nothing changes.
TreeNode *find_node(TreeNode *node, std::int32_t key);

// Return the node with the least (minim) or greatest (maxim) key in the
// subtree of `node`, `node` itself when it has no left (right) child. `node`
// must not be null.
TreeNode *minim(TreeNode *node);
TreeNode *maxim(TreeNode *node);

// Returns the in-order successor of `node`, the node with the next key in
// ascending order, found through the right subtree or by climbing the parent
// links; null for the node holding the greatest key. `node` must not be null.
TreeNode *findForDel(TreeNode *node);

// Writes each key as "%d " to standard output in preorder (node, left
// subtree, right subtree), no newline. A node whose key is 0 writes nothing
// of its own, though its subtrees are written; null writes nothing.
void print_tree(const TreeNode *node);

// Removes one occurrence of `key`, the node find_node gives, and frees one
// node: that one, or, when it has two children, its successor, whose key it
// takes. Returns the root given unless that root goes while it has at most
// one child: then its child is the new root (null parent) and is returned,
// or null once the last key is gone. An absent key, or the empty tree,
// changes and frees nothing.
TreeNode *del_node(TreeNode *root, std::int32_t key);
