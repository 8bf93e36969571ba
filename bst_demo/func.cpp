#include "search_tree.h"

#include <cstdio>
#include <cstdlib>

namespace {

// A node holding `key` with null links, or the end of the process (status 1)
// when it cannot be allocated.
TreeNode *new_node_or_exit(std::int32_t key)
{
    auto *node = static_cast<TreeNode *>(std::malloc(sizeof(TreeNode)));
    if (node == nullptr) {
        std::perror("bst_demo: malloc");
        std::exit(1);
    }
    node->key = key;
    node->left = nullptr;
    node->right = nullptr;
    node->parent = nullptr;
    return node;
}

// Puts `child` (null allowed) in the place of `node` below node's parent. A
// node without a parent is a root: nothing above it holds it.
void replace_below_parent(TreeNode *node, TreeNode *child)
{
    TreeNode *parent = node->parent;
    if (parent != nullptr) {
        if (parent->right == node) {
            parent->right = child;
        } else {
            parent->left = child;
        }
    }
    if (child != nullptr) {
        child->parent = parent;
    }
}

}  // namespace

TreeNode *init_root(TreeNode * /*root*/, std::int32_t key)
{
    return new_node_or_exit(key);
}

TreeNode *add_node(TreeNode *root, std::int32_t key)
{
    TreeNode *node = new_node_or_exit(key);
    if (root == nullptr) {
        return node;
    }
    // Descend to the last node on the key's search path; ties go right.
    TreeNode *last = root;
    TreeNode *below = key < last->key ? last->left : last->right;
    while (below != nullptr) {
        last = below;
        below = key < last->key ? last->left : last->right;
    }
    node->parent = last;
    if (key < last->key) {
        last->left = node;
    } else {
        last->right = node;
    }
    return root;
}

TreeNode *find_node(TreeNode *node, std::int32_t key)
{
    if (node == nullptr || node->key == key) {
        return node;
    }
    return find_node(key < node->key ? node->left : node->right, key);
}

TreeNode *minim(TreeNode *node)
{
    while (node->left != nullptr) {
        node = node->left;
    }
    return node;
}

TreeNode *maxim(TreeNode *node)
{
    while (node->right != nullptr) {
        node = node->right;
    }
    return node;
}

TreeNode *findForDel(TreeNode *node)
{
    if (node->right != nullptr) {
        return minim(node->right);
    }
    TreeNode *candidate = node->parent;
    while (candidate != nullptr && node == candidate->right) {
        node = candidate;
        candidate = candidate->parent;
    }
    return candidate;
}

void print_tree(const TreeNode *node)
{
    if (node == nullptr) {
        return;
    }
    if (node->key != 0) {
        std::printf("%d ", static_cast<int>(node->key));
    }
    print_tree(node->left);
    print_tree(node->right);
}

TreeNode *del_node(TreeNode *root, std::int32_t key)
{
    TreeNode *node = find_node(root, key);
    if (node == nullptr) {
        return root;
    }
    if (node->left != nullptr && node->right != nullptr) {
        // The successor is the least key of the right subtree, so it has no
        // left child; its key moves up and its record is the one released.
        TreeNode *successor = findForDel(node);
        node->key = successor->key;
        replace_below_parent(successor, successor->right);
        std::free(successor);
        return root;
    }
    TreeNode *child = node->left != nullptr ? node->left : node->right;
    replace_below_parent(node, child);
    if (node == root) {
        root = child;
    }
    std::free(node);
    return root;
}
