// bst_demo's output read strictly and given back as data: its four lines of
// keys, and its script replayed on a search tree of the reader's own, each
// insertion's and deletion's path, each deletion's case and the tree after
// every step, checked against the four lines printed. Nothing here prints
// or ends the process.
#pragma once

#include "read_error.h"
#include "text_input.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// bst_demo's script: a tree made with the root key, printed, that key
// deleted, printed, the keys inserted in this order, printed, the second
// key deleted, printed.
constexpr std::int32_t kScriptRootKey = 65;
constexpr std::array<std::int32_t, 6> kScriptInsertedKeys = {70, 66, 68, 71, 67, 72};
constexpr std::int32_t kScriptDeletedKey = 66;
constexpr std::size_t kScriptLines = 4;

// A node of the reader's tree; links are indices into BstTree::nodes, -1
// for none.
struct BstNode {
    std::int32_t key = 0;
    int left = -1;
    int right = -1;
    int parent = -1;
};

// A tree: the nodes reached from `root` (-1 for the empty tree) are its
// own; a node that a deletion released stays in `nodes`, unlinked.
struct BstTree {
    std::vector<BstNode> nodes;
    int root = -1;
};

// The keys of `tree` in preorder, as print_tree prints them (a node of key
// 0 is not printed, its subtrees are).
std::vector<std::int32_t> preorder_keys(const BstTree &tree);

// One comparison on a way down the tree: the key compared with, and
// whether the way went on to its left.
struct BstComparison {
    std::int32_t key = 0;
    bool left = false;
};

enum class BstAction { make_root, insert, remove, print };

// What a deletion removed: a leaf, a node with only a right child, only a
// left child, or two children (the successor's key moves up and the
// successor's record is the one released); or no node held the key.
enum class DeletionCase { leaf, right_child_only, left_child_only, two_children, absent };

// One step of the script and the tree after it.
struct BstStep {
    BstAction action = BstAction::print;
    std::int32_t key = 0;             // the key made, inserted or removed
    std::vector<BstComparison> path;  // the comparisons on the way down
    bool attached = false;            // an insertion below a parent (not as the root)
    std::int32_t parent_key = 0;      // that parent's key
    bool attached_left = false;       // as its left child
    DeletionCase deletion = DeletionCase::leaf;
    std::vector<BstComparison>
        successor_path;  // two children: from the right child down its left links
    std::int32_t successor_key = 0;
    std::size_t line = 0;  // a print: its line, 1 to 4
    BstTree tree;          // after the step
};

// bst_demo's script replayed on the reader's tree.
std::vector<BstStep> replay_bst_script();

// The four lines, the keys of each in the order printed, and the steps.
struct BstOutput {
    std::vector<std::string> lines;
    std::array<std::vector<std::int32_t>, kScriptLines> keys;
    std::vector<BstStep> steps;
};

// Reads bst_demo's whole output: four lines, each the preorder of the tree
// at its stage of the script, every key printed as "%d " (a blank after
// each), each line ended, and nothing after. Read line by line from
// `input`, no further than the line that fails. False, with `error`, at the
// first line that does not fit, or at an input that ends early or on a
// read error or a line too long (text_input.h).
bool read_bst_output(TextInput &input, BstOutput &output, ReadError &error);

// The same of a whole text in memory.
bool read_bst_output(std::string_view text, BstOutput &output, ReadError &error);
