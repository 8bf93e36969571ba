// The exchange sort and its swap, in process.
#include "death_output.h"
#include "heap_watch.h"
#include "list_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using ::testing::ExitedWithCode;

// A node's address with both its links. Two equal vectors of these mean the same nodes in the same
// order with nothing relinked, whatever happened to their data and tags.
struct Links {
    TaggedNode *node;
    TaggedNode *next;
    TaggedNode *prev;
    bool operator==(const Links &) const = default;
};

std::vector<Links> links_of(TaggedNode *list)
{
    std::vector<Links> out;
    for (TaggedNode *node : nodes_of(list)) {
        out.push_back({node, node->next, node->prev});
    }
    return out;
}

// Sorts a list of `input` and checks the result: `expected` contents, the
// same nodes in the same places with the same links, one scratch record
// taken and freed for each of `exchanges` exchanges.
void check_sort(const Contents &input, const Contents &expected, long exchanges)
{
    TaggedNode *list = make_list(input);
    const std::vector<Links> before = links_of(list);

    // The nodes made above are passed in as already live, so the peak read below counts them too.
    heap_watch_start(static_cast<long>(input.size()));
    TaggedNode *result = sort(list);
    const HeapCount heap = heap_watch_stop();

    EXPECT_EQ(list, result);
    EXPECT_TRUE(links_ok(list));
    EXPECT_EQ(before, links_of(list));
    EXPECT_EQ(expected, contents_of(list));
    EXPECT_EQ(exchanges, heap.allocations);
    EXPECT_EQ(exchanges, heap.frees);
    // One record above the nodes, however many exchanges there were, shows that each scratch
    // record is freed before the next one is taken.
    EXPECT_EQ(static_cast<long>(input.size()) + (exchanges > 0 ? 1 : 0), heap.peak);
    free_list(list);
}

// Both tags carry bytes behind an inner '\0', which a string copy would drop. memcmp over all ten
// bytes catches that, where a string comparison would stop early.
TEST(ExchangeSort, SwapExchangesDataAndAllTenTagBytes)
{
    const char tag_a[10] = {'A', 'B', '\0', '1', '2', '3', '4', '5', '6', '\0'};
    const char tag_b[10] = {'X', '\0', 'q', 'r', 's', 't', 'u', 'v', 'w', '\0'};
    TaggedNode *list = adv_add_head(nullptr, 2, tag_b);
    list = adv_add_head(list, 1, tag_a);
    // Replaces the 2 given at creation, so the swap has to carry a value that needs all 64 bits.
    list->next->data = INT64_MIN;
    const std::vector<Links> before = links_of(list);

    heap_watch_start(2);
    swap(list, list->next);
    const HeapCount heap = heap_watch_stop();

    EXPECT_EQ(INT64_MIN, list->data);
    EXPECT_EQ(1, list->next->data);
    EXPECT_EQ(0, std::memcmp(tag_b, list->s, 10));
    EXPECT_EQ(0, std::memcmp(tag_a, list->next->s, 10));
    EXPECT_EQ(before, links_of(list));
    EXPECT_TRUE(links_ok(list));
    EXPECT_EQ(1, heap.allocations);
    EXPECT_EQ(1, heap.frees);
    EXPECT_EQ(3, heap.peak);
    free_list(list);
}

TEST(ExchangeSort, Cases)
{
    // The low 32 bits of 2^40 are all 0, so a comparison cut to 32 bits would take big and -big
    // for equal.
    const std::int64_t big = std::int64_t{1} << 40;
    const struct {
        const char *name;
        Contents input;
        Contents expected;
        long exchanges;
    } cases[] = {
        {"empty", {}, {}, 0},
        {"one node", {{5, "A"}}, {{5, "A"}}, 0},
        {"ascending with equal neighbours",
         {{1, "A"}, {2, "B"}, {2, "C"}, {3, "D"}},
         {{1, "A"}, {2, "B"}, {2, "C"}, {3, "D"}},
         0},
        {"all equal", {{4, "A"}, {4, "B"}, {4, "C"}}, {{4, "A"}, {4, "B"}, {4, "C"}}, 0},
        {"descending three", {{3, "A"}, {2, "B"}, {1, "C"}}, {{1, "C"}, {2, "B"}, {3, "A"}}, 3},
        {"equal values change order",
         {{2, "T1"}, {2, "T2"}, {1, "T3"}},
         {{1, "T3"}, {2, "T2"}, {2, "T1"}},
         1},
        {"two pairs",
         {{3, "P"}, {1, "Q"}, {3, "R"}, {1, "S"}},
         {{1, "Q"}, {1, "S"}, {3, "R"}, {3, "P"}},
         2},
        {"negatives first",
         {{0, "A"}, {-3, "B"}, {5, "C"}, {-7, "D"}},
         {{-7, "D"}, {-3, "B"}, {0, "A"}, {5, "C"}},
         4},
        {"signed 64-bit keys",
         {{INT64_MAX, "W"}, {big, "X"}, {-big, "Y"}, {INT64_MIN, "Z"}},
         {{INT64_MIN, "Z"}, {-big, "Y"}, {big, "X"}, {INT64_MAX, "W"}},
         6},
    };
    // The exchange counts pin down the method, not just the order. In "equal values change order",
    // T1 trades places directly with T3, giving T3, T2, T1 after one exchange; a sort that swaps
    // neighbours would need two and would keep T1 ahead of T2.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Contents oracle = c.input;
        // The indexed sort is held to the handwritten results here, because the random test below
        // takes its expected contents and counts from it.
        EXPECT_EQ(c.exchanges, indexed_exchange_sort(oracle));
        EXPECT_EQ(c.expected, oracle);
        check_sort(c.input, c.expected, c.exchanges);
    }
}

TEST(ExchangeSort, MatchesTheIndexedSortOnRandomLists)
{
    // A fixed seed gives the same lists on each run with the same C library, so a failing round
    // can be repeated.
    std::srand(2024);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        Contents input;
        const int n = std::rand() % 25;
        for (int i = 0; i < n; ++i) {
            // Few distinct values, so that equal values meet often.
            input.push_back({std::rand() % 10 - 3, numbered("T", i)});
        }
        Contents expected = input;
        const long exchanges = indexed_exchange_sort(expected);
        check_sort(input, expected, exchanges);
        // check_sort reports through EXPECT macros, which do not stop the test; without this, one
        // fault could be reported for hundreds of rounds.
        if (HasFailure()) {
            return;
        }
    }
}

// The head holds the largest value, 5, yet must stay first: sort sees only the nodes from its
// argument on, so 3, 2, 1 become 1, 2, 3 behind it.
TEST(ExchangeSort, FromALaterNodeSortsFromThereToTheTail)
{
    TaggedNode *list = make_list({{5, "A"}, {3, "B"}, {2, "C"}, {1, "D"}});
    const std::vector<Links> before = links_of(list);
    EXPECT_EQ(list->next, sort(list->next));
    EXPECT_EQ(before, links_of(list));
    EXPECT_EQ((Contents{{5, "A"}, {1, "D"}, {2, "C"}, {3, "B"}}), contents_of(list));
    free_list(list);
}

// EXPECT_EXIT runs its statement in a child process. The exit and the half-sorted list stay there,
// and the parent still owns an untouched list to free.
TEST(ExchangeSortDeathTest, ScratchFailureExitsOneAndPrintsNothing)
{
    const struct {
        const char *name;
        Contents input;
        long fail_at;  // which exchange's scratch allocation fails
    } cases[] = {
        {"first exchange", {{2, "A"}, {1, "B"}}, 1},
        {"third exchange", {{3, "A"}, {2, "B"}, {1, "C"}}, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TaggedNode *list = make_list(c.input);
        const std::string out = fresh_output_path();
        auto sort_failing = [&c, list] {
            // Started after stdout is reopened and just before the sort, so that the count towards
            // fail_at begins with the sort. Sorting 3, 2, 1 takes three exchanges, so the third
            // case fails at the last one.
            heap_watch_start(0, c.fail_at);
            sort(list);
        };
        // The pattern is matched against the child's standard error only; its standard output goes
        // to the file, which is checked separately.
        EXPECT_EXIT((reopen_stdout(out), sort_failing()), ExitedWithCode(1), "^$");
        EXPECT_EQ("", file_text(out));
        free_list(list);
    }
}

}  // namespace
