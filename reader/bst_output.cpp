// The replay of bst_demo's script and the reading of its output of
// bst_output.h.
#include "bst_output.h"

namespace {

// Visits a node before its left and then its right subtree, appending to the caller's vector. A
// node of key 0 adds nothing, yet the walk still goes through both its subtrees. The recursion
// goes as deep as the tree is high.
void preorder(const BstTree &tree, int at, std::vector<std::int32_t> &keys)
{
    // A link of -1 ends the walk here, so callers pass links and an empty tree's root without
    // testing them.
    if (at < 0) {
        return;
    }
    const BstNode &node = tree.nodes[static_cast<std::size_t>(at)];
    if (node.key != 0) {
        keys.push_back(node.key);
    }
    preorder(tree, node.left, keys);
    preorder(tree, node.right, keys);
}

// The index must be valid, as -1 would become a huge subscript. The reference points into the
// vector, so it does not survive a push_back on `nodes`.
BstNode &node_at(BstTree &tree, int at)
{
    return tree.nodes[static_cast<std::size_t>(at)];
}

// Puts `child` (or none) in `at`'s place: in the link of `at`'s parent that
// holds it, or as the root.
void replace_below_parent(BstTree &tree, int at, int child)
{
    const int parent = node_at(tree, at).parent;
    if (parent < 0) {
        tree.root = child;
    } else if (node_at(tree, parent).right == at) {
        node_at(tree, parent).right = child;
    } else {
        node_at(tree, parent).left = child;
    }
    // Only the link down to `at` and the child's parent link change. The record at `at` keeps its
    // own links and stays in `nodes`, so the indices of other nodes remain valid.
    if (child >= 0) {
        node_at(tree, child).parent = parent;
    }
}

// Inserts `key`, ties going right, recording the way down.
void insert(BstTree &tree, std::int32_t key, BstStep &step)
{
    const int added = static_cast<int>(tree.nodes.size());
    // The record is appended before the descent takes references into `nodes`, because growth
    // could move the elements and leave those references dangling.
    tree.nodes.push_back({key, -1, -1, -1});
    // An empty tree takes the node as its root with no comparison, so `path` stays empty and
    // `attached` false. In the script this holds for 65 and, once 65 is deleted, for 70.
    if (tree.root < 0) {
        tree.root = added;
        return;
    }
    int at = tree.root;
    for (;;) {
        BstNode &here = node_at(tree, at);
        const bool left = key < here.key;
        step.path.push_back({here.key, left});
        // A reference to the link itself, so that assigning `added` below hangs the node in the
        // tree. For 67 the way is 70 left, 66 right, 68 left, and it becomes 68's left child.
        int &below = left ? here.left : here.right;
        if (below < 0) {
            below = added;
            node_at(tree, added).parent = at;
            step.attached = true;
            step.parent_key = node_at(tree, at).key;
            step.attached_left = left;
            return;
        }
        at = below;
    }
}

// Deletes the node of `key` nearest the root, recording the way down, the
// case and, for two children, the successor's way.
void remove(BstTree &tree, std::int32_t key, BstStep &step)
{
    int at = tree.root;
    while (at >= 0 && node_at(tree, at).key != key) {
        const bool left = key < node_at(tree, at).key;
        step.path.push_back({node_at(tree, at).key, left});
        at = left ? node_at(tree, at).left : node_at(tree, at).right;
    }
    if (at < 0) {
        step.deletion = DeletionCase::absent;
        return;
    }
    // A copy, so the tests below see the node's links as they were before any relinking.
    const BstNode node = node_at(tree, at);
    if (node.left >= 0 && node.right >= 0) {
        step.deletion = DeletionCase::two_children;
        int successor = node.right;
        // Each successor step is recorded as going left, and the last is corrected once the
        // descent stops. Deleting 66 records 68 with left true, then 67 with left false.
        step.successor_path.push_back({node_at(tree, successor).key, true});
        while (node_at(tree, successor).left >= 0) {
            successor = node_at(tree, successor).left;
            step.successor_path.push_back({node_at(tree, successor).key, true});
        }
        step.successor_path.back().left = false;
        step.successor_key = node_at(tree, successor).key;
        // The node keeps its place and links and takes only the successor's key, so 67 replaces 66
        // below 70.
        node_at(tree, at).key = step.successor_key;
        // The successor has no left child, so its right subtree, or none, can take its place. This
        // also holds when the successor is the deleted node's own right child, whose parent is
        // then `at`.
        replace_below_parent(tree, successor, node_at(tree, successor).right);
        return;
    }
    if (node.left < 0 && node.right < 0) {
        step.deletion = DeletionCase::leaf;
    } else if (node.left < 0) {
        step.deletion = DeletionCase::right_child_only;
    } else {
        step.deletion = DeletionCase::left_child_only;
    }
    // For a leaf both links are -1, so the parent's link, or the root, becomes -1.
    replace_below_parent(tree, at, node.left >= 0 ? node.left : node.right);
}

// Leaves a blank after the last key too, as in "65 ". No keys give an empty string, which is what
// the second printed line must be.
std::string keys_line(const std::vector<std::int32_t> &keys)
{
    std::string line;
    for (const std::int32_t key : keys) {
        line += std::to_string(key) + " ";
    }
    return line;
}

std::string stage_name(std::size_t line)
{
    switch (line) {
    case 1:
        return "the tree of the root key 65 alone";
    case 2:
        return "the tree after 65 is deleted, which holds no key";
    case 3:
        return "the tree after 70, 66, 68, 71, 67 and 72 are inserted";
    default:
        return "the tree after 66 is deleted";
    }
}

}  // namespace

std::vector<std::int32_t> preorder_keys(const BstTree &tree)
{
    std::vector<std::int32_t> keys;
    preorder(tree, tree.root, keys);
    return keys;
}

std::vector<BstStep> replay_bst_script()
{
    std::vector<BstStep> steps;
    BstTree tree;
    std::size_t printed = 0;
    const auto step_of = [&](BstAction action, std::int32_t key) {
        BstStep step;
        step.action = action;
        step.key = key;
        if (action == BstAction::make_root || action == BstAction::insert) {
            insert(tree, key, step);
        } else if (action == BstAction::remove) {
            remove(tree, key, step);
        } else {
            step.line = ++printed;
        }
        // Each step holds its own copy of the whole tree, so later changes to `tree` leave the
        // earlier stages as they were.
        step.tree = tree;
        steps.push_back(std::move(step));
    };
    step_of(BstAction::make_root, kScriptRootKey);
    step_of(BstAction::print, 0);
    step_of(BstAction::remove, kScriptRootKey);
    step_of(BstAction::print, 0);
    for (const std::int32_t key : kScriptInsertedKeys) {
        step_of(BstAction::insert, key);
    }
    step_of(BstAction::print, 0);
    step_of(BstAction::remove, kScriptDeletedKey);
    step_of(BstAction::print, 0);
    return steps;
}

bool read_bst_output(TextInput &input, BstOutput &output, ReadError &error)
{
    output = BstOutput{};
    // The steps are filled in before any input is read, so after a failure `output` still holds
    // them, with the lines accepted so far.
    output.steps = replay_bst_script();
    for (const BstStep &step : output.steps) {
        if (step.action != BstAction::print) {
            continue;
        }
        const auto number = static_cast<long long>(step.line);
        const std::vector<std::int32_t> keys = preorder_keys(step.tree);
        const std::string expected = keys_line(keys);
        const std::string what = "line " + std::to_string(step.line) + " of 4, " +
                                 quoted(expected) + ": the preorder of " + stage_name(step.line);
        std::string_view line;
        bool ended = false;
        if (!next_line(input, line, ended)) {
            return failed(error, number, what, end_of_input(input));
        }
        // The text is compared before the line end, so a wrong last line without an end is
        // reported for its text.
        if (line != expected) {
            return failed(error, number, what, quoted(line));
        }
        if (!ended) {
            return failed(error, number, what + " and its line end", "the end of the input");
        }
        output.lines.emplace_back(line);
        // Print steps are numbered from 1 to 4, the array from 0.
        output.keys[step.line - 1] = keys;
    }
    std::string_view line;
    bool ended = false;
    const auto after = static_cast<long long>(kScriptLines) + 1;
    if (next_line(input, line, ended)) {
        return failed(error, after, "the end of the input after the four lines", quoted(line));
    }
    // No further line is not enough for success: the input must also not have ended badly.
    if (ended_badly(input)) {
        return failed(error, after, "the end of the input after the four lines",
                      end_of_input(input));
    }
    return true;
}

bool read_bst_output(std::string_view text, BstOutput &output, ReadError &error)
{
    TextInput input = memory_input(text);
    return read_bst_output(input, output, error);
}
