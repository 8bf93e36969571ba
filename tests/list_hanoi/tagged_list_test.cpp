// The tagged list operations, in process.
#include "capture.h"
#include "death_output.h"
#include "heap_watch.h"
#include "list_fixture.h"
#include "pointer_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

using ::testing::ExitedWithCode;

// Head-first contents: the first pair becomes the head that make_list returns, the last one the
// tail. Each test builds its own list from them, since several tests change or free theirs.
const Contents kThree = {{10, "AAA"}, {20, "BBB"}, {30, "CCC"}};

// Returns the text pr writes for a list starting at node, so that tests can compare it as a
// string.
std::string printed(const TaggedNode *node)
{
    return capture_stdout([node] { pr(node); });
}

// The pr line of one node, from the printf formats.
std::string pr_line(const TaggedNode *node)
{
    // Large enough for three 64-bit pointers, the longest 64-bit value and a nine-letter tag,
    // about 110 characters together. The tag goes through %s, so this helper needs one that ends
    // in a zero byte.
    char line[160];
    std::snprintf(line, sizeof line, "[%14p]<-[%14p]->[%14p] data: [%4ld] s[%s]\n",
                  static_cast<const void *>(node->prev), static_cast<const void *>(node),
                  static_cast<const void *>(node->next), static_cast<long>(node->data), node->s);
    return line;
}

TEST(TaggedList, AddHeadPutsEachNewNodeInFront)
{
    const std::int32_t values[] = {5, -3, INT32_MIN, INT32_MAX, 0, 74};
    TaggedNode *list = nullptr;
    std::int32_t count = 0;
    for (const std::int32_t value : values) {
        SCOPED_TRACE(value);
        // Kept before the call, because list is overwritten and both directions of the new link
        // are checked against the former head.
        TaggedNode *old_head = list;
        // The watch brackets the one call, so that allocations made by the test's own checks and
        // traces stay out of the counts.
        heap_watch_start();
        list = add_head(list, value);
        const HeapCount heap = heap_watch_stop();
        EXPECT_EQ(1, heap.allocations);
        EXPECT_EQ(0, heap.frees);

        // These two must stop the test on failure: the checks below read through list.
        ASSERT_NE(nullptr, list);
        ASSERT_TRUE(links_ok(list));
        EXPECT_EQ(nullptr, list->prev);
        EXPECT_EQ(old_head, list->next);
        if (old_head != nullptr) {
            EXPECT_EQ(list, old_head->prev);
        }
        EXPECT_EQ(static_cast<std::int64_t>(value), list->data);  // widened, sign kept
        EXPECT_EQ(++count, length(list));
    }
    free_list(list);
}

TEST(TaggedList, AddHeadDrawsNineTagLettersAndNothingMore)
{
    for (const unsigned seed : {1U, 42U, 1767225600U}) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        std::string expected;
        for (int i = 0; i < 9; ++i) {
            // The remainder is 0 to 24, so the letters run from A to 'A' + 24, which is Y; Z is
            // not drawn.
            expected += static_cast<char>('A' + std::rand() % 25);
        }
        // The tenth draw after seeding. If add_head drew more or fewer than nine numbers, the draw
        // that follows it would be a different one from the sequence.
        const int following = std::rand();

        // Seeding again with the same value replays the sequence, so add_head meets the same nine
        // draws that built the expected tag.
        std::srand(seed);
        TaggedNode *node = add_head(nullptr, 1);
        EXPECT_EQ(following, std::rand());
        EXPECT_EQ(expected, std::string(node->s));
        EXPECT_EQ('\0', node->s[9]);
        free_list(node);
    }
}

TEST(TaggedList, TagsAreNineLettersFromAToY)
{
    std::srand(7);
    TaggedNode *list = nullptr;
    // 2000 nodes give 18000 letters, about 720 for each of the 25, so a letter still unseen at the
    // end points to a wrong range and not to chance.
    for (int i = 0; i < 2000; ++i) {
        list = add_head(list, i);
    }
    ASSERT_TRUE(links_ok(list));
    std::set<char> seen;
    for (const TaggedNode *node = list; node != nullptr; node = node->next) {
        // The bound keeps the scan inside the array: a tag without its zero byte measures 10 and
        // fails here.
        ASSERT_EQ(9U, strnlen(node->s, sizeof node->s));
        for (int i = 0; i < 9; ++i) {
            ASSERT_GE(node->s[i], 'A');
            ASSERT_LE(node->s[i], 'Y');
            seen.insert(node->s[i]);
        }
    }
    // Together with the bounds checked above, 25 distinct letters mean that every letter from A to
    // Y turned up.
    EXPECT_EQ(25U, seen.size());
    free_list(list);
}

TEST(TaggedList, AdvAddHeadCopiesAllTenBytesAndDrawsNothing)
{
    // The zero byte at index 2 has more bytes behind it. A string copy would stop after "QR" and
    // lose "xyz123", which the ten-byte memcmp then shows.
    const char tag[10] = {'Q', 'R', '\0', 'x', 'y', 'z', '1', '2', '3', '\0'};
    std::srand(9);
    const int first_draw = std::rand();
    std::srand(9);

    TaggedNode *list = adv_add_head(nullptr, -42, tag);
    ASSERT_TRUE(links_ok(list));
    EXPECT_EQ(0, std::memcmp(tag, list->s, 10));
    EXPECT_EQ(-42, list->data);
    EXPECT_EQ(nullptr, list->next);

    TaggedNode *first = list;
    // The source tag lies inside a node of the list being extended, so this also covers copying a
    // tag from one node to the next.
    list = adv_add_head(list, 7, first->s);
    ASSERT_TRUE(links_ok(list));
    EXPECT_EQ(first, list->next);
    EXPECT_EQ(list, first->prev);
    EXPECT_EQ(0, std::memcmp(tag, list->s, 10));
    // Still the first draw after seeding, although two nodes were added in between: neither call
    // used the generator.
    EXPECT_EQ(first_draw, std::rand());
    free_list(list);
}

TEST(TaggedList, LengthCountsTheWholeListFromAnyNode)
{
    TaggedNode *one = make_list({{1, "A"}});
    TaggedNode *three = make_list(kThree);
    // The middle and tail cases expect 3, not 2 and 1, so nodes before the given one must be
    // counted too.
    const struct {
        const char *name;
        const TaggedNode *node;
        std::int32_t expected;
    } cases[] = {
        {"null", nullptr, 0},
        {"single node", one, 1},
        {"head of three", three, 3},
        {"middle of three", three->next, 3},
        {"tail of three", three->next->next, 3},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.expected, length(c.node)) << c.name;
    }
    free_list(one);
    free_list(three);
}

TEST(TaggedList, DelHeadFreesTheFirstNodeOnly)
{
    const struct {
        const char *name;
        Contents before;
        Contents after;
    } cases[] = {
        {"one node", {{1, "A"}}, {}},
        {"two nodes", {{1, "A"}, {2, "B"}}, {{2, "B"}}},
        {"three nodes", kThree, {{20, "BBB"}, {30, "CCC"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TaggedNode *list = make_list(c.before);
        // Read before del_head frees the node that holds this link.
        TaggedNode *second = list->next;
        heap_watch_start(static_cast<long>(c.before.size()));
        TaggedNode *rest = del_head(list);
        const HeapCount heap = heap_watch_stop();
        EXPECT_EQ(second, rest);
        EXPECT_EQ(1, heap.frees);
        EXPECT_EQ(0, heap.allocations);
        EXPECT_TRUE(links_ok(rest));
        EXPECT_EQ(c.after, contents_of(rest));
        free_list(rest);
    }

    heap_watch_start();
    EXPECT_EQ(nullptr, del_head(nullptr));
    EXPECT_EQ(0, heap_watch_stop().frees);
}

TEST(TaggedList, GetStepsFromTheGivenNode)
{
    TaggedNode *list = make_list(kThree);
    const std::vector<TaggedNode *> n = nodes_of(list);
    // A negative index takes no step and gives the starting node back, or null for an empty list.
    // From n[1], index 2 is below the whole length of 3 and so is accepted, but the second step
    // leaves the tail and yields null.
    const struct {
        TaggedNode *from;
        std::int32_t index;
        TaggedNode *expected;
    } cases[] = {
        {list, 0, n[0]},
        {list, 1, n[1]},
        {list, 2, n[2]},
        {list, -1, n[0]},
        {list, INT32_MIN, n[0]},
        {n[1], 0, n[1]},
        {n[1], 1, n[2]},
        // Bounded by the length of the whole list, the walk runs off the tail.
        {n[1], 2, nullptr},
        {nullptr, -1, nullptr},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.expected, get(c.from, c.index)) << "index " << c.index;
    }
    EXPECT_TRUE(links_ok(list));
    free_list(list);
}

TEST(TaggedList, EndGivesTheLastNode)
{
    TaggedNode *one = make_list({{1, "A"}});
    TaggedNode *three = make_list(kThree);
    EXPECT_EQ(nullptr, end(nullptr));
    EXPECT_EQ(one, end(one));
    EXPECT_EQ(three->next->next, end(three));
    EXPECT_EQ(three->next->next, end(three->next));
    EXPECT_EQ(three->next->next, end(three->next->next));
    free_list(one);
    free_list(three);
}

TEST(TaggedList, PrPrintsEachNodeWithItsLinksThenTheRule)
{
    // A null list prints one bracketed pointer and no rule of hyphens.
    EXPECT_EQ(pointer_text("[%p]\n", nullptr), printed(nullptr));

    const Contents cases[] = {
        {{7, "ABCDEFGHI"}},
        kThree,
        {{-5, "N"}, {12345, "WIDE"}, {-99999, ""}, {INT64_MIN, "MIN"}},
    };
    for (const Contents &contents : cases) {
        TaggedNode *list = make_list(contents);
        std::string expected;
        for (const TaggedNode *node = list; node != nullptr; node = node->next) {
            expected += pr_line(node);
        }
        EXPECT_EQ(expected + "-------------\n", printed(list));
        // From a later node, the lines from there on.
        if (list->next != nullptr) {
            // Cutting after the first newline drops the head's line. Unlike length, pr does not go
            // back to the head, yet the first line printed still shows the link to it.
            EXPECT_EQ(expected.substr(expected.find('\n') + 1) + "-------------\n",
                      printed(list->next));
        }
        free_list(list);
    }
}

TEST(TaggedList, PrShowsNullLinksAsThePointerConversionDoes)
{
    TaggedNode *list = make_list({{3, "XY"}});
    // The null pointer's text depends on the C library, so it is taken from the same conversion
    // instead of being spelled out.
    const std::string null14 = pointer_text("%14p", nullptr);
    EXPECT_EQ(14U, null14.size());
    EXPECT_EQ("[" + null14 + "]<-[" + pointer_text("%14p", list) + "]->[" + null14 +
                  "] data: [   3] s[XY]\n-------------\n",
              printed(list));
    free_list(list);
}

TEST(TaggedListDeathTest, GetPastTheEndExitsThreeAndPrintsNothing)
{
    TaggedNode *list = make_list(kThree);
    // The limit is the length of the whole list even from a middle node: index 3 from the second
    // of three nodes exits, while index 2 from there returns null. On an empty list index 0
    // already equals the length.
    const struct {
        const char *name;
        TaggedNode *from;
        std::int32_t index;
    } cases[] = {
        {"index equal to the length", list, 3},
        {"index beyond the length", list, 4},
        {"largest index", list, INT32_MAX},
        {"from a middle node, bounded by the whole list", list->next, 3},
        {"empty list, index 0", nullptr, 0},
        {"empty list, index 5", nullptr, 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = fresh_output_path();
        // The call runs in a child process, and the pattern matches only its standard error.
        // Standard output is therefore sent to a file first, which the parent reads afterwards.
        EXPECT_EXIT((reopen_stdout(out), get(c.from, c.index)), ExitedWithCode(3), "^$");
        EXPECT_EQ("", file_text(out));
    }
    free_list(list);
}

TEST(TaggedListDeathTest, AllocationFailureExitsTwoWithPerror)
{
    TaggedNode *list = make_list(kThree);
    // The initializer fills the rest of the array with zeros, so all ten bytes that adv_add_head
    // copies are defined.
    const char tag[10] = "TAG";
    const struct {
        const char *name;
        bool copy_tag;
        TaggedNode *list;
    } cases[] = {
        {"add_head, empty list", false, nullptr},
        {"add_head, three nodes", false, list},
        {"adv_add_head, empty list", true, nullptr},
        {"adv_add_head, three nodes", true, list},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = fresh_output_path();
        // Runs in the child after reopen_stdout, so the failure is armed just before the node's
        // allocation and does not hit the reopening. A lambda is used because the if cannot stand
        // in the comma expression.
        auto grow = [&c, &tag] {
            heap_watch_start(0, 1);
            if (c.copy_tag) {
                adv_add_head(c.list, 1, tag);
            } else {
                add_head(c.list, 1);
            }
        };
        EXPECT_EXIT((reopen_stdout(out), grow()), ExitedWithCode(2),
                    "^malloc: NULL: Cannot allocate memory\n$");
        EXPECT_EQ("", file_text(out));
    }
    free_list(list);
}

TEST(TaggedList, UnterminatedTagIsReadNoFurtherThanItsTenBytes)
{
    // A record whose tag has no zero byte, followed by more letters: both
    // printings stop at the tag's tenth byte.
    alignas(TaggedNode) unsigned char raw[sizeof(TaggedNode) + 8];
    std::memset(raw, 'Z', sizeof raw);
    // A printing that ran past the tag would stop here at the latest, inside raw, and show extra
    // letters after the J.
    raw[sizeof raw - 1] = '\0';
    auto *node = reinterpret_cast<TaggedNode *>(raw);
    node->data = 7;
    node->next = nullptr;
    node->prev = nullptr;
    // Copies ten letters and leaves out the literal's own zero byte, so the tag fills its array
    // with no terminator.
    std::memcpy(node->s, "ABCDEFGHIJ", sizeof node->s);

    EXPECT_NE(std::string::npos, printed(node).find("data: [   7] s[ABCDEFGHIJ]\n-------------\n"));
    const std::string display = capture_stdout([node] { printftof(node, nullptr, nullptr); });
    // The bar and asterisks must follow the bracket directly: they are the end of the node's cell
    // and the start of the filler for the empty second tower.
    EXPECT_NE(std::string::npos, display.find("data: [   7] s[ABCDEFGHIJ]|*****"));
}

}  // namespace
