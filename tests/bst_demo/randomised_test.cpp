// Long random runs of insertions and deletions, checked after every step
// against a multiset of the keys and against the tree invariants.
#include "search_tree.h"
#include "tree_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using Keys = std::vector<std::int32_t>;

struct Config {
    unsigned seed;
    std::int32_t low;  // keys are drawn from low to high
    std::int32_t high;
    int steps;
    int insert_percent;
    bool empties;  // the run is made to empty the tree and grow it again
};

void PrintTo(const Config &config, std::ostream *out)
{
    *out << "seed " << config.seed << ", keys " << config.low << " to " << config.high << ", "
         << config.steps << " steps";
}

std::set<TreeNode *> node_set(TreeNode *root)
{
    const std::vector<TreeNode *> nodes = preorder_nodes(root);
    return {nodes.begin(), nodes.end()};
}

// The least node of the subtree of `node`, by the links alone.
TreeNode *leftmost(TreeNode *node)
{
    while (node->left != nullptr) {
        node = node->left;
    }
    return node;
}

// Inserts `key` and checks that exactly one leaf of that key was added, the
// root unchanged unless the tree was empty.
TreeNode *checked_insert(TreeNode *root, std::int32_t key, bool use_init_root)
{
    const std::set<TreeNode *> before = node_set(root);
    TreeNode *result = use_init_root ? init_root(root, key) : add_node(root, key);
    if (root != nullptr) {
        EXPECT_EQ(root, result);
    }
    const std::set<TreeNode *> after = node_set(result);
    std::vector<TreeNode *> added;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                        std::back_inserter(added));
    EXPECT_EQ(before.size() + 1, after.size());
    EXPECT_EQ(1U, added.size());
    if (added.size() == 1) {
        EXPECT_EQ(key, added[0]->key);
        EXPECT_EQ(nullptr, added[0]->left);
        EXPECT_EQ(nullptr, added[0]->right);
    }
    return result;
}

// Deletes `key` and checks which record was freed, which key moved and which
// root came back, as worked out from the tree beforehand.
TreeNode *checked_delete(TreeNode *root, std::int32_t key)
{
    const std::set<TreeNode *> before = node_set(root);
    TreeNode *found = nearest_with_key(root, key);
    TreeNode *released = found;
    TreeNode *expected_root = root;
    std::int32_t moved_key = key;
    if (found != nullptr && found->left != nullptr && found->right != nullptr) {
        released = leftmost(found->right);
        moved_key = released->key;
    } else if (found != nullptr && found == root) {
        expected_root = found->left != nullptr ? found->left : found->right;
    }

    TreeNode *result = del_node(root, key);
    EXPECT_EQ(expected_root, result);
    std::set<TreeNode *> survivors = before;
    if (released != nullptr) {
        survivors.erase(released);
    }
    EXPECT_EQ(survivors, node_set(result));
    if (found != nullptr && found != released) {
        EXPECT_EQ(moved_key, found->key);
    }
    return result;
}

// Returns how many times a deletion left the tree empty.
int run(const Config &config)
{
    std::mt19937 random(config.seed);
    std::uniform_int_distribution<std::int32_t> key_of(config.low, config.high);
    std::uniform_int_distribution<int> percent(0, 99);

    TreeNode *root = nullptr;
    std::multiset<std::int32_t> model;
    int deleted_present = 0;
    int deleted_absent = 0;
    int emptied = 0;
    std::size_t largest = 0;
    for (int step = 0; step < config.steps; ++step) {
        const std::int32_t key = key_of(random);
        if (percent(random) < config.insert_percent) {
            root = checked_insert(root, key, root == nullptr && step % 2 == 0);
            model.insert(key);
        } else {
            const auto at = model.find(key);
            if (at != model.end()) {
                model.erase(at);
                ++deleted_present;
            } else {
                ++deleted_absent;
            }
            root = checked_delete(root, key);
            emptied += model.empty() ? 1 : 0;
        }
        largest = std::max(largest, model.size());
        EXPECT_TRUE(tree_ok(root)) << "step " << step << ", key " << key;
        EXPECT_EQ(Keys(model.begin(), model.end()), sorted_keys(root)) << "step " << step;
        EXPECT_EQ(expected_print(root), printed(root)) << "step " << step;
        if (::testing::Test::HasFailure()) {
            free_tree(root);
            return emptied;
        }
    }

    // Then every key left goes, in random order, down to the empty tree.
    while (!model.empty()) {
        auto at = model.begin();
        std::advance(at, std::uniform_int_distribution<std::size_t>(0, model.size() - 1)(random));
        const std::int32_t key = *at;
        model.erase(at);
        root = checked_delete(root, key);
        EXPECT_TRUE(tree_ok(root)) << "draining, key " << key;
        EXPECT_EQ(Keys(model.begin(), model.end()), sorted_keys(root));
        if (::testing::Test::HasFailure()) {
            free_tree(root);
            return emptied;
        }
    }
    EXPECT_EQ(nullptr, root);

    // The run reached the cases it is meant to mix.
    EXPECT_GT(deleted_present, config.steps / 10);
    EXPECT_GT(deleted_absent, 0);
    EXPECT_GT(largest, 3U);
    free_tree(root);
    return emptied;
}

// Each run is a case of its own, so that the runs go side by side.
class TreeRandomised : public ::testing::TestWithParam<Config> {};

TEST_P(TreeRandomised, InsertionsAndDeletionsKeepTheTreeSound)
{
    const Config &config = GetParam();
    const int emptied = run(config);
    // Deleting the last key, and growing again from the empty tree,
    // happened in the runs made for it.
    if (config.empties) {
        EXPECT_GT(emptied, 0);
    }
}

// Seed 2: mostly duplicates; seed 3: larger trees; seed 4: often empty;
// seed 5: one key only, and zero at that.
INSTANTIATE_TEST_SUITE_P(Runs, TreeRandomised,
                         ::testing::Values(Config{1, -8, 8, 4000, 55, true},
                                           Config{2, 0, 3, 3000, 50, false},
                                           Config{3, -50, 50, 3000, 65, false},
                                           Config{4, -3, 3, 3000, 45, true},
                                           Config{5, 0, 0, 1000, 50, true}),
                         [](const ::testing::TestParamInfo<Config> &info) {
                             return "Seed" + std::to_string(info.param.seed);
                         });

}  // namespace
