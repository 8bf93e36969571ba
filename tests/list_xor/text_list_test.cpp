// The text list operations and the symmetric difference, in process.
#include "capture.h"
#include "text_list.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

// add_tail copies 3 bytes whole, so every text handed to it is 3 bytes long.
constexpr char kEmptyText[3] = {};

// Checks every link of a list: the first node's prev is null, each node's
// next links back to it through prev, and the walk ends (no cycle).
::testing::AssertionResult links_ok(const TextNode *head)
{
    // A null list counts as well formed, so a caller that needs a list must check for null itself,
    // as the xor_find table does before this check.
    if (head == nullptr) {
        return ::testing::AssertionSuccess();
    }
    if (head->prev != nullptr) {
        return ::testing::AssertionFailure() << "first node's prev is not null";
    }
    int position = 0;
    // The loop stops at the node whose next is null, so node->next can be dereferenced in the
    // body; a one-node list passes without entering it.
    for (const TextNode *node = head; node->next != nullptr; node = node->next) {
        if (node->next->prev != node) {
            // Nodes are counted from 0 here: a bad prev in the second node is found at position 0
            // and reported as node 1.
            return ::testing::AssertionFailure()
                   << "prev of node " << position + 1 << " does not link back";
        }
        // The bound keeps the walk finite, so a broken list gives a failed check and not a hung
        // test.
        if (++position > 1000) {
            return ::testing::AssertionFailure() << "no tail within 1000 nodes";
        }
    }
    return ::testing::AssertionSuccess();
}

// Null gives an empty vector, but an empty head gives one empty string, so comparisons can tell
// the two apart. The walk has no bound and relies on the list having a tail.
std::vector<std::string> texts(const TextNode *list)
{
    std::vector<std::string> out;
    for (const TextNode *node = list; node != nullptr; node = node->next) {
        out.emplace_back(node->text);
    }
    return out;
}

// The addresses in list order, for checking identity and not just equal contents. They are
// borrowed and dangle once free_list has run.
std::vector<const TextNode *> nodes(const TextNode *list)
{
    std::vector<const TextNode *> out;
    for (const TextNode *node = list; node != nullptr; node = node->next) {
        out.push_back(node);
    }
    return out;
}

// A list as the driver builds one: an empty head, then one add_tail a text.
TextNode *list_of(const std::vector<std::string> &items)
{
    // With no items the result is this one empty node, not null. The first text fills it, so three
    // non-empty texts give three nodes, not four.
    TextNode *list = add_tail(nullptr, kEmptyText);
    for (const std::string &item : items) {
        char buffer[3] = {};
        // At most two characters go into three zeroed bytes, so the last byte stays the
        // terminator: "abc" would be stored as "ab", and "" leaves three zeros.
        std::strncpy(buffer, item.c_str(), 2);
        list = add_tail(list, buffer);
        // An EXPECT is needed here: gtest's ASSERT macros return without a value, which a function
        // returning a pointer cannot do.
        EXPECT_TRUE(links_ok(list));
    }
    return list;
}

std::string printed(const TextNode *list)
{
    return capture_stdout([list] { node_print(list); });
}

TEST(AddTail, NullHandleMakesOneNodeList)
{
    TextNode *list = add_tail(nullptr, "ab");
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(nullptr, list->next);
    EXPECT_EQ(nullptr, list->prev);
    EXPECT_STREQ("ab", list->text);
    EXPECT_EQ(1, len(list));
    free_list(list);
}

TEST(AddTail, EmptyHeadIsFilledInPlace)
{
    TextNode *head = add_tail(nullptr, kEmptyText);
    ASSERT_NE(nullptr, head);
    EXPECT_EQ("\n", printed(head));

    // The head's address must not change, which shows that the text went into the existing node
    // and no second one was linked.
    TextNode *after = add_tail(head, "ba");
    EXPECT_EQ(head, after);
    EXPECT_EQ(nullptr, head->next);
    EXPECT_EQ(nullptr, head->prev);
    EXPECT_STREQ("ba", head->text);
    EXPECT_EQ(1, len(head));
    free_list(head);
}

TEST(AddTail, AppendsInOrderWithEveryLink)
{
    /* before: (empty head)   after: ab <-> ba <-> aa */
    TextNode *list = list_of({"ab", "ba", "aa"});
    const std::vector<const TextNode *> n = nodes(list);
    ASSERT_EQ(3U, n.size());
    EXPECT_EQ(nullptr, n[0]->prev);
    EXPECT_EQ(n[1], n[0]->next);
    EXPECT_EQ(n[0], n[1]->prev);
    EXPECT_EQ(n[2], n[1]->next);
    EXPECT_EQ(n[1], n[2]->prev);
    EXPECT_EQ(nullptr, n[2]->next);
    EXPECT_EQ("ab\nba\naa\n", printed(list));
    free_list(list);
}

// The one buffer holds "ab", then "bb", then "xy". A list that kept the pointer would show "xy" in
// both nodes.
TEST(AddTail, CopiesTheCallersBuffer)
{
    char buffer[3] = {'a', 'b', '\0'};
    TextNode *list = add_tail(nullptr, buffer);
    buffer[0] = 'b';
    list = add_tail(list, buffer);
    buffer[0] = 'x';
    buffer[1] = 'y';
    EXPECT_EQ((std::vector<std::string>{"ab", "bb"}), texts(list));
    free_list(list);
}

// Only an empty head is filled in place. Here "ba" must go behind the empty node, giving three
// nodes; filling that node would give two.
TEST(AddTail, EmptyTextBehindATextIsAnOrdinaryNode)
{
    /* before: ab   after: ab <-> (empty) <-> ba */
    TextNode *list = list_of({"ab", "", "ba"});
    EXPECT_TRUE(links_ok(list));
    EXPECT_EQ(3, len(list));
    EXPECT_EQ("ab\n\nba\n", printed(list));
    free_list(list);
}

TEST(Len, CountsEveryNode)
{
    EXPECT_EQ(0, len(nullptr));
    TextNode *head = add_tail(nullptr, kEmptyText);
    EXPECT_EQ(1, len(head));
    head = add_tail(head, "aa");
    EXPECT_EQ(1, len(head));
    head = add_tail(head, "bb");
    EXPECT_EQ(2, len(head));
    // The count runs from the node it is given to the tail, so starting at the second of two nodes
    // gives 1.
    EXPECT_EQ(1, len(head->next));
    free_list(head);
}

TEST(NodePrint, NullWritesNothingEmptyHeadOneEmptyLine)
{
    EXPECT_EQ("", printed(nullptr));
    TextNode *head = add_tail(nullptr, kEmptyText);
    EXPECT_EQ("\n", printed(head));
    free_list(head);
}

TEST(Get, ReturnsDetachedCopies)
{
    TextNode *list = list_of({"ab", "ba", "aa"});
    const std::vector<const TextNode *> n = nodes(list);

    TextNode first = get(list, 0);
    EXPECT_STREQ("ab", first.text);
    // The copy keeps the original's links, so they point at live nodes of the list; the writes
    // below must change the copy alone.
    EXPECT_EQ(n[1], first.next);
    EXPECT_EQ(nullptr, first.prev);
    first.text[0] = 'b';
    first.next = nullptr;
    EXPECT_EQ((std::vector<std::string>{"ab", "ba", "aa"}), texts(list));
    EXPECT_TRUE(links_ok(list));

    const TextNode last = get(list, 2);
    EXPECT_STREQ("aa", last.text);
    EXPECT_EQ(nullptr, last.next);
    EXPECT_EQ(n[1], last.prev);
    free_list(list);
}

TEST(Get, OutOfRangeGivesAZeroedRecord)
{
    TextNode *list = list_of({"ab", "ba", "aa"});
    // Three nodes make 0 to 2 the valid indexes, so 3 is the first one past the end. A null list
    // has no valid index, not even 0.
    const struct {
        const TextNode *list;
        std::int32_t index;
    } cases[] = {
        {list, -1},        {list, 3},    {list, 4},    {list, INT32_MAX},
        {list, INT32_MIN}, {nullptr, 0}, {nullptr, 1}, {nullptr, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        const TextNode copy = get(c.list, c.index);
        EXPECT_EQ(nullptr, copy.next);
        EXPECT_EQ(nullptr, copy.prev);
        // All three bytes are compared, since a string comparison would stop at the first zero.
        EXPECT_EQ(0, std::memcmp(copy.text, "\0\0\0", 3));
    }
    free_list(list);
}

// An input list of the table below: null, or an empty head and its texts.
struct Input {
    // When set, items is ignored. Null and an empty head are different inputs: the latter is
    // {false, {}}.
    bool null;
    std::vector<std::string> items;
};

TextNode *make(const Input &input)
{
    return input.null ? nullptr : list_of(input.items);
}

TEST(XorFind, KeepsTheTextsThatOnlyOneListHolds)
{
    const Input null{true, {}};
    // Membership decides, not counts: in "all shared" ab occurs twice in a and once in b, yet none
    // is left over. A text missing from the other list keeps its copies, as aa does in "twice in a
    // only". Survivors of a come before those of b, and an expected {""} is the empty head of a
    // result without texts.
    const struct {
        const char *name;
        Input a;
        Input b;
        std::vector<std::string> expected;  // the result's texts, head first
    } cases[] = {
        {"example", {false, {"ab", "ba", "aa"}}, {false, {"bb", "ab", "ab"}}, {"ba", "aa", "bb"}},
        {"all shared", {false, {"ab", "ab", "ba"}}, {false, {"ba", "ab", "ba"}}, {""}},
        {"twice in a only",
         {false, {"aa", "ab", "aa"}},
         {false, {"ab", "bb", "bb"}},
         {"aa", "aa", "bb", "bb"}},
        {"disjoint",
         {false, {"aa", "ab", "aa"}},
         {false, {"bb", "ba", "bb"}},
         {"aa", "ab", "aa", "bb", "ba", "bb"}},
        {"a null", null, {false, {"ba", "aa"}}, {"ba", "aa"}},
        {"b null", {false, {"ab", "bb"}}, null, {"ab", "bb"}},
        {"both null", null, null, {""}},
        {"two empty heads", {false, {}}, {false, {}}, {""}},
        {"a empty head", {false, {}}, {false, {"ab", "bb"}}, {"ab", "bb"}},
        {"case counts", {false, {"Ab"}}, {false, {"ab"}}, {"Ab", "ab"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TextNode *a = make(c.a);
        TextNode *b = make(c.b);
        // Taken before the call, since afterwards there would be nothing to compare with: the
        // addresses reveal a relinked or replaced node, the texts an overwritten one.
        const std::vector<const TextNode *> a_nodes = nodes(a);
        const std::vector<const TextNode *> b_nodes = nodes(b);
        const std::vector<std::string> a_texts = texts(a);
        const std::vector<std::string> b_texts = texts(b);

        TextNode *result = xor_find(a, b);
        ASSERT_NE(nullptr, result);
        EXPECT_TRUE(links_ok(result));
        EXPECT_EQ(c.expected, texts(result));

        // Neither input changed: the same nodes, links and texts.
        EXPECT_EQ(a_nodes, nodes(a));
        EXPECT_EQ(b_nodes, nodes(b));
        EXPECT_EQ(a_texts, texts(a));
        EXPECT_EQ(b_texts, texts(b));
        EXPECT_TRUE(links_ok(a));
        EXPECT_TRUE(links_ok(b));

        // Each list is freed on its own, which requires that the result shares no node with a or
        // b; a shared node would be freed twice. In the null cases free_list is handed null.
        free_list(result);
        free_list(a);
        free_list(b);
    }
}

TEST(XorFind, EmptyResultPrintsOneEmptyLine)
{
    TextNode *a = list_of({"ab", "ab", "ba"});
    TextNode *b = list_of({"ba", "ab", "ba"});
    TextNode *result = xor_find(a, b);
    EXPECT_EQ("\n", printed(result));
    EXPECT_EQ("ab\nab\nba\n", printed(a));
    EXPECT_EQ("ba\nab\nba\n", printed(b));
    free_list(result);
    free_list(a);
    free_list(b);
}

}  // namespace
