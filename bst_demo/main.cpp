// bst_demo: a fixed script of insertions and deletions on a search tree with
// parent links, printing the tree in preorder after each stage.
#include "search_tree.h"
#include "whole_output.h"

#include <cstdio>

namespace {

// Prints the tree in preorder and ends its line.
void print_line(const TreeNode *root)
{
    print_tree(root);
    std::putchar('\n');
}

}  // namespace

int main()
{
    WholeOutput output;
    open_whole_output(output);
    TreeNode *root = nullptr;

    root = init_root(root, 65);
    print_line(root);

    // 65 is the only key: the tree is empty afterwards and its line too.
    root = del_node(root, 65);
    print_line(root);

    root = add_node(root, 70);
    root = add_node(root, 66);
    root = add_node(root, 68);
    root = add_node(root, 71);
    root = add_node(root, 67);
    root = add_node(root, 72);
    print_line(root);

    // 66 has only a right child, 68, which takes its place below 70.
    root = del_node(root, 66);
    print_line(root);

    // The last tree stays allocated until the process ends.
    return finish_whole_output(output);
}
