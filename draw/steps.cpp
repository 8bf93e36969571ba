// What the page steps through, from the reader's readings: each move's new
// node among the run's addresses, and bst_demo's script frame by frame.
#include "pictures.h"

#include <map>

// Needs a reader that start_hanoi_reading has already set up, since the sorted list is taken from
// it before the first display is read. `run` is cleared first; when a display is refused, it keeps
// what was gathered up to then, so use it only on true.
bool play_displays(TextInput &input, HanoiReader &reader, PlayedRun &run, ReadError &error)
{
    run = PlayedRun{};
    std::map<std::uint64_t, std::uint32_t> known;
    const auto interned = [&run, &known](std::uint64_t address) {
        // The size is taken before the push, so it is the index the address is about to get: the
        // first address gets 0, the next new one 1. An address seen before is not added again and
        // gives back its first index, which keeps `known` and `run.addresses` in step.
        const auto [at, added] =
            known.emplace(address, static_cast<std::uint32_t>(run.addresses.size()));
        if (added) {
            run.addresses.push_back(address);
        }
        return at->second;
    };
    // Interning these before any display fixes the low indices to the sorted list; reading a
    // display first would let a move's node take one of them.
    for (const ListLine &node : reader.lists.sorted) {
        interned(node.self);
    }
    for (;;) {
        switch (read_next_display(input, reader, error)) {
        case HanoiStep::failed:
            return false;
        case HanoiStep::done:
            // The reader is done only after the run's last display.
            return true;
        case HanoiStep::display:
            ++run.displays;
            // Every state is shown, so each move is seen in the display
            // right after it.
            if (reader.display.moved) {
                // A display without a move adds nothing here, so this list can be shorter than the
                // count of displays; its place follows the count of moves.
                run.moved_to.push_back(interned(reader.display.move.new_address));
            }
            // Leaves only the switch; the loop goes on to the next display until the reader is
            // done or fails.
            break;
        }
    }
}

namespace {

std::string name(std::int32_t key)
{
    return std::to_string(key);
}

// The tree's nodes in preorder, by path.
void walk(const BstTree &tree, int node, const std::string &path, std::vector<PathKey> &out)
{
    // A negative index stands for no node, which ends each branch and also makes an empty tree
    // give no entries.
    if (node < 0) {
        return;
    }
    const BstNode &here = tree.nodes[static_cast<std::size_t>(node)];
    out.push_back({path, here.key});
    walk(tree, here.left, path + "L", out);
    walk(tree, here.right, path + "R", out);
}

// Gives a copy that holds paths and keys but no node indices, so a frame can keep it while later
// steps change the tree.
std::vector<PathKey> paths_of(const BstTree &tree)
{
    std::vector<PathKey> out;
    walk(tree, tree.root, "", out);
    return out;
}

bool has(const std::vector<PathKey> &tree, const std::string &path)
{
    for (const PathKey &node : tree) {
        if (node.path == path) {
            return true;
        }
    }
    return false;
}

// A path that is not in the tree gives 0, which looks the same as a node whose key is 0. Callers
// must pass a path they know is there, or ask has() first.
std::int32_t key_at(const std::vector<PathKey> &tree, const std::string &path)
{
    for (const PathKey &node : tree) {
        if (node.path == path) {
            return node.key;
        }
    }
    return 0;
}

std::string side(bool left)
{
    return left ? "left" : "right";
}

using Marks = std::vector<std::pair<std::string, std::string>>;

// The way down of an insertion or a search, a frame a comparison, on the
// tree as it stands; gives the path reached.
std::string descend(std::vector<BstFrame> &frames, const std::vector<PathKey> &tree,
                    std::int32_t key, const std::vector<BstComparison> &comparisons)
{
    std::string path;
    for (const BstComparison &comparison : comparisons) {
        // The mark goes on the path before it grows, which is the node being compared. The first
        // comparison therefore marks the root, "".
        frames.push_back({"Compare " + name(key) + " with " + name(comparison.key) + ": " +
                              (comparison.left ? "less, go left." : "not less, go right."),
                          tree, Marks{{path, "visit"}}, -1});
        // One letter for each comparison: going left and then right gives "LR". An insertion ends
        // at the free place where the new node goes, a search at the place it reached.
        path += comparison.left ? "L" : "R";
    }
    return path;
}

// The comparisons are drawn on `before` and the attachment on the step's own tree. The path
// reached serves both, because the new node goes in below the existing ones and moves none of
// them.
void insertion(std::vector<BstFrame> &frames, const std::vector<PathKey> &before,
               const BstStep &step)
{
    frames.push_back({"add_node " + name(step.key) + ": descend from the root.", before, {}, -1});
    const std::string path = descend(frames, before, step.key, step.path);
    const std::vector<PathKey> after = paths_of(step.tree);
    if (!step.attached) {
        frames.push_back(
            {"The tree is empty, so " + name(step.key) + " becomes its root, with no parent.",
             after, Marks{{path, "new"}}, -1});
        return;
    }
    const std::string parent = name(step.parent_key);
    frames.push_back({"Attach " + name(step.key) + " as the " + side(step.attached_left) +
                          " child of " + parent + "; its parent link points to " + parent + ".",
                      after, Marks{{path, "new"}}, -1});
}

void deletion(std::vector<BstFrame> &frames, const std::vector<PathKey> &before,
              const BstStep &step)
{
    const std::string key = name(step.key);
    frames.push_back({"del_node " + key + ": find it from the root.", before, {}, -1});
    const std::string path = descend(frames, before, step.key, step.path);
    const std::vector<PathKey> after = paths_of(step.tree);
    // With no node found, there is nothing to mark, and the later frames, which rely on `path`
    // naming a node, must not be made.
    if (step.deletion == DeletionCase::absent) {
        frames.push_back({"No node holds " + key + ": nothing is removed.", after, {}, -1});
        return;
    }
    frames.push_back({"Found " + key + ".", before, Marks{{path, "found"}}, -1});
    // The parent's path drops the last letter, so "LR" gives "L". The root is kept apart: for an
    // empty path the length less one wraps around, and the lookup would name the root as its own
    // parent.
    const std::string parent =
        path.empty() ? "" : name(key_at(before, path.substr(0, path.size() - 1)));
    switch (step.deletion) {
    case DeletionCase::leaf:
        // `path.back()` is undefined on an empty string, so the root is tested first here and in
        // the frames below.
        frames.push_back(
            {"Case: a leaf (" + key + " has no child); it is " +
                 (path.empty() ? std::string("the root, alone in the tree.")
                               : "the " + side(path.back() == 'L') + " child of " + parent + "."),
             before, Marks{{path, "removed"}}, -1});
        frames.push_back({path.empty() ? "Free " + key + ": the tree is empty, its root null."
                                       : "Set " + parent + "'s " + side(path.back() == 'L') +
                                             " link to null and free " + key + ".",
                          after,
                          {},
                          -1});
        return;
    case DeletionCase::right_child_only:
    case DeletionCase::left_child_only: {
        const bool left = step.deletion == DeletionCase::left_child_only;
        const std::string child = path + (left ? "L" : "R");
        const std::string child_key = name(key_at(before, child));
        frames.push_back({"Case: one child (" + key + " has only a " + side(left) + " child, " +
                              child_key + ").",
                          before, Marks{{path, "removed"}, {child, "visit"}}, -1});
        // In the tree after, the child's whole subtree has risen one level, so the mark goes on
        // `path` and not on `child`. If "L" is removed and its only child is "LR", that child is
        // now "L" and a node at "LRL" is now "LL".
        frames.push_back({path.empty()
                              ? child_key + " becomes the root; free " + key + "."
                              : child_key + " takes the place of " + key + " as the " +
                                    side(path.back() == 'L') + " child of " + parent +
                                    ", its parent link now " + parent + "; free " + key + ".",
                          after, Marks{{path, "moved up"}}, -1});
        return;
    }
    case DeletionCase::two_children: {
        frames.push_back({"Case: two children. The successor is the least key of the right "
                          "subtree: go right once, then left while there is a left child.",
                          before, Marks{{path, "found"}}, -1});
        std::string successor = path + "R";
        // Follows the paths of the tree before the deletion. When the right child has no left
        // child, the loop makes no frame and the right child itself is the successor; otherwise,
        // from "L", it goes "LR", "LRL" and so on.
        while (has(before, successor + "L")) {
            frames.push_back({"Go left from " + name(key_at(before, successor)) + ".", before,
                              Marks{{path, "found"}, {successor, "visit"}}, -1});
            successor += "L";
        }
        frames.push_back(
            {"The successor is " + name(step.successor_key) + "; it has no left child.", before,
             Marks{{path, "found"}, {successor, "successor"}}, -1});
        // The mark is on `path` because the successor's key now stands there; its old place may
        // hold its right child or nothing.
        frames.push_back({"Copy " + name(step.successor_key) + " into the node of " + key +
                              ", which keeps its place; the successor's right child, if any, "
                              "takes the successor's place, and the successor's record is freed.",
                          after, Marks{{path, "moved up"}}, -1});
        return;
    }
    // Already answered by the early return above; listed so that the switch names this case too.
    case DeletionCase::absent:
        return;
    }
}

}  // namespace

std::vector<BstFrame> bst_frames(const BstOutput &output)
{
    std::vector<BstFrame> frames;
    // The tree as the previous step left it, which insertion and deletion take as their `before`.
    std::vector<PathKey> tree;
    for (const BstStep &step : output.steps) {
        switch (step.action) {
        case BstAction::make_root:
            tree = paths_of(step.tree);
            frames.push_back({"init_root makes the tree of one key, " + name(step.key) + ".", tree,
                              Marks{{"", "new"}}, -1});
            break;
        case BstAction::insert:
            insertion(frames, tree, step);
            break;
        case BstAction::remove:
            deletion(frames, tree, step);
            break;
        case BstAction::print: {
            const std::string &line = output.lines[step.line - 1];
            frames.push_back({"print_tree writes the keys in preorder (node, left subtree, right "
                              "subtree): line " +
                                  std::to_string(step.line) +
                                  (line.empty() ? " is empty." : ", " + line),
                              paths_of(step.tree),
                              {},
                              static_cast<int>(step.line) - 1});
            break;
        }
        }
        // Must come after the switch: moved above it, insertions and deletions would draw their
        // descent on a tree already changed.
        tree = paths_of(step.tree);
    }
    return frames;
}
