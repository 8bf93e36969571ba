// The replays that the page steps through: the exchange sort on the
// generated list, and bst_demo's script on a tree of its own.
#include "pictures.h"

#include <sstream>

bool sort_steps(const HanoiRun &run, std::vector<SortStep> &steps, std::string &error)
{
    steps.clear();
    std::vector<ListNode> contents = run.generated;
    const int n = static_cast<int>(contents.size());
    for (int i = 0; i + 1 < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            auto &low = contents[static_cast<std::size_t>(i)];
            auto &later = contents[static_cast<std::size_t>(j)];
            const bool exchanged = later.data < low.data;
            if (exchanged) {
                std::swap(low.data, later.data);
                std::swap(low.tag, later.tag);
            }
            steps.push_back({i, j, exchanged});
        }
    }
    for (std::size_t i = 0; i < contents.size(); ++i) {
        if (contents[i].data != run.sorted[i].data || contents[i].tag != run.sorted[i].tag) {
            error = "the exchange sort of the generated list does not give the sorted list at "
                    "node " +
                    std::to_string(i + 1);
            return false;
        }
    }
    return true;
}

namespace {

// bst_demo's script: the key of the one-key tree, the keys inserted after
// it is emptied, and the key deleted from them.
constexpr int kFirstKey = 65;
constexpr std::array<int, 6> kInserted = {70, 66, 68, 71, 67, 72};
constexpr int kDeleted = 66;

// The replay's tree: nodes by path, so that a step's tree is its nodes in
// preorder.
struct Tree {
    std::vector<PathKey> nodes;  // any order; a missing path is no node
};

const PathKey *at(const Tree &tree, const std::string &path)
{
    for (const PathKey &node : tree.nodes) {
        if (node.path == path) {
            return &node;
        }
    }
    return nullptr;
}

void preorder(const Tree &tree, const std::string &path, std::vector<PathKey> &out)
{
    if (const PathKey *node = at(tree, path)) {
        out.push_back(*node);
        preorder(tree, path + "L", out);
        preorder(tree, path + "R", out);
    }
}

std::vector<PathKey> walked(const Tree &tree)
{
    std::vector<PathKey> out;
    preorder(tree, "", out);
    return out;
}

std::string key_line(const Tree &tree)
{
    std::string line;
    for (const PathKey &node : walked(tree)) {
        if (node.key != 0) {
            line += std::to_string(node.key) + " ";
        }
    }
    return line;
}

void step(std::vector<BstStep> &steps, const Tree &tree, std::string text,
          std::vector<std::pair<std::string, std::string>> marks = {})
{
    steps.push_back({std::move(text), walked(tree), std::move(marks), -1});
}

// Moves the subtree at `from` to `to`, every path below it renamed.
void lift(Tree &tree, const std::string &from, const std::string &to)
{
    for (PathKey &node : tree.nodes) {
        if (node.path.compare(0, from.size(), from) == 0) {
            node.path = to + node.path.substr(from.size());
        }
    }
}

void erase(Tree &tree, const std::string &path)
{
    std::erase_if(tree.nodes, [&path](const PathKey &node) { return node.path == path; });
}

std::string side(const std::string &path)
{
    return path.back() == 'L' ? "left" : "right";
}

std::string parent_key(const Tree &tree, const std::string &path)
{
    return std::to_string(at(tree, path.substr(0, path.size() - 1))->key);
}

// The descent of find_node or add_node from the root to where `key` is or
// goes, one step a comparison; gives that path.
std::string descend(std::vector<BstStep> &steps, const Tree &tree, int key, bool finding)
{
    std::string path;
    for (const PathKey *node = at(tree, path); node != nullptr; node = at(tree, path)) {
        if (finding && node->key == key) {
            step(steps, tree, "Found " + std::to_string(key) + ".", {{path, "found"}});
            return path;
        }
        const bool left = key < node->key;
        step(steps, tree,
             "Compare " + std::to_string(key) + " with " + std::to_string(node->key) + ": " +
                 (left ? "less, go left." : "not less, go right."),
             {{path, "visit"}});
        path += left ? "L" : "R";
    }
    return path;
}

void insert(std::vector<BstStep> &steps, Tree &tree, int key)
{
    const std::string path = descend(steps, tree, key, false);
    tree.nodes.push_back({path, key});
    if (path.empty()) {
        step(steps, tree,
             "add_node " + std::to_string(key) + ": the tree is empty, so " +
                 std::to_string(key) + " becomes its root, with no parent.",
             {{path, "new"}});
        return;
    }
    step(steps, tree,
         "Attach " + std::to_string(key) + " as the " + side(path) + " child of " +
             parent_key(tree, path) + "; its parent link points to " + parent_key(tree, path) +
             ".",
         {{path, "new"}});
}

void remove(std::vector<BstStep> &steps, Tree &tree, int key)
{
    const std::string path = descend(steps, tree, key, true);
    const bool left = at(tree, path + "L") != nullptr;
    const bool right = at(tree, path + "R") != nullptr;
    const std::string name = std::to_string(key);
    if (left && right) {
        step(steps, tree,
             "Case: two children. The successor is the least key of the right subtree: go "
             "right once, then left while there is a left child.",
             {{path, "found"}});
        std::string successor = path + "R";
        while (at(tree, successor + "L") != nullptr) {
            step(steps, tree, "Go left from " + std::to_string(at(tree, successor)->key) + ".",
                 {{path, "found"}, {successor, "visit"}});
            successor += "L";
        }
        const int next = at(tree, successor)->key;
        step(steps, tree, "The successor is " + std::to_string(next) + "; it has no left child.",
             {{path, "found"}, {successor, "successor"}});
        for (PathKey &node : tree.nodes) {
            if (node.path == path) {
                node.key = next;
            }
        }
        erase(tree, successor);
        lift(tree, successor + "R", successor);
        step(steps, tree,
             "Copy " + std::to_string(next) + " into the node of " + name +
                 ", which keeps its place; the successor's right child, if any, takes the "
                 "successor's place, and the successor's record is freed.",
             {{path, "moved up"}});
        return;
    }
    if (!left && !right) {
        const std::string where = path.empty() ? "the root, alone in the tree"
                                               : "the " + side(path) + " child of " +
                                                     parent_key(tree, path);
        step(steps, tree, "Case: a leaf (" + name + " has no child); it is " + where + ".",
             {{path, "removed"}});
        erase(tree, path);
        step(steps, tree,
             path.empty() ? "Free " + name + ": the tree is empty, its root pointer null."
                          : "Set the parent's " + side(path) + " link to null and free " + name +
                                ".");
        return;
    }
    const std::string child = path + (left ? "L" : "R");
    const int child_key = at(tree, child)->key;
    step(steps, tree,
         std::string("Case: one child (") + name + " has only a " + (left ? "left" : "right") +
             " child, " + std::to_string(child_key) + ").",
         {{path, "removed"}, {child, "visit"}});
    erase(tree, path);
    lift(tree, child, path);
    step(steps, tree,
         path.empty()
             ? std::to_string(child_key) + " becomes the root; free " + name + "."
             : std::to_string(child_key) + " takes the place of " + name + " as the " +
                   side(path) + " child of " + parent_key(tree, path) + ", its parent link now " +
                   parent_key(tree, path) + "; free " + name + ".",
         {{path, "moved up"}});
}

bool print(std::vector<BstStep> &steps, const Tree &tree, const BstRun &run, int line,
           std::string &error)
{
    const std::string printed = key_line(tree);
    if (printed != run.lines[static_cast<std::size_t>(line)]) {
        error = "bst_demo's line " + std::to_string(line + 1) + " is \"" +
                run.lines[static_cast<std::size_t>(line)] + "\", its script prints \"" + printed +
                "\"";
        return false;
    }
    step(steps, tree,
         "print_tree writes the keys in preorder (node, left subtree, right subtree): line " +
             std::to_string(line + 1) + (printed.empty() ? " is empty." : ", " + printed));
    steps.back().line = line;
    return true;
}

}  // namespace

bool bst_steps(const BstRun &run, std::vector<BstStep> &steps, std::string &error)
{
    steps.clear();
    Tree tree;
    tree.nodes.push_back({"", kFirstKey});
    step(steps, tree, "init_root makes the tree of one key, " + std::to_string(kFirstKey) + ".",
         {{"", "new"}});
    if (!print(steps, tree, run, 0, error)) {
        return false;
    }
    step(steps, tree, "del_node " + std::to_string(kFirstKey) + ": find it from the root.");
    remove(steps, tree, kFirstKey);
    if (!print(steps, tree, run, 1, error)) {
        return false;
    }
    for (const int key : kInserted) {
        step(steps, tree, "add_node " + std::to_string(key) + ": descend from the root.");
        insert(steps, tree, key);
    }
    if (!print(steps, tree, run, 2, error)) {
        return false;
    }
    step(steps, tree, "del_node " + std::to_string(kDeleted) + ": find it from the root.");
    remove(steps, tree, kDeleted);
    return print(steps, tree, run, 3, error);
}
