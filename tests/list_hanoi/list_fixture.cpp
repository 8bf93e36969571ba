/*
 * Converts between tagged lists and plain vectors, so that tests can state a list's expected
 * contents as a value, and checks links while freeing. make_list and contents_of undo each other
 * for tags of up to 9 characters. indexed_exchange_sort works on the vector form alone, so its
 * order and exchange count don't depend on any node links.
 */
#include "list_fixture.h"

#include <cstring>
#include <ostream>
#include <utility>

std::ostream &operator<<(std::ostream &out, const Disk &disk)
{
    return out << disk.data << "/" << disk.tag;
}

TaggedNode *make_list(const Contents &contents)
{
    TaggedNode *list = nullptr;
    // Nodes are added at the head, so the last disk has to go in first.
    for (auto disk = contents.rbegin(); disk != contents.rend(); ++disk) {
        char tag[10] = {};
        // Copying at most 9 characters keeps the tenth byte zero.
        std::strncpy(tag, disk->tag.c_str(), 9);
        list = adv_add_head(list, 0, tag);
        list->data = disk->data;  // the full 64 bits, beyond adv_add_head's 32
    }
    return list;
}

Contents contents_of(const TaggedNode *list)
{
    Contents out;
    for (const TaggedNode *node = list; node != nullptr; node = node->next) {
        out.push_back({node->data, std::string(node->s, strnlen(node->s, sizeof node->s))});
    }
    return out;
}

std::vector<TaggedNode *> nodes_of(TaggedNode *list)
{
    std::vector<TaggedNode *> out;
    for (TaggedNode *node = list; node != nullptr; node = node->next) {
        out.push_back(node);
    }
    return out;
}

void free_list(TaggedNode *list)
{
    while (list != nullptr) {
        // After the last node the list is null, which links_ok accepts.
        list = del_head(list);
        EXPECT_TRUE(links_ok(list));
    }
}

::testing::AssertionResult links_ok(const TaggedNode *head)
{
    if (head == nullptr) {
        return ::testing::AssertionSuccess();
    }
    if (head->prev != nullptr) {
        return ::testing::AssertionFailure() << "the head's prev is not null";
    }
    long position = 0;
    for (const TaggedNode *node = head; node != nullptr; node = node->next, ++position) {
        if (std::memchr(node->s, '\0', sizeof node->s) == nullptr) {
            return ::testing::AssertionFailure()
                   << "tag of node " << position << " has no zero byte";
        }
        // Comparing from the predecessor's side names the node after `position` as the faulty one.
        if (node->next != nullptr && node->next->prev != node) {
            return ::testing::AssertionFailure()
                   << "prev of node " << position + 1 << " does not link back";
        }
        if (position > 100000) {
            return ::testing::AssertionFailure() << "no tail within 100000 nodes";
        }
    }
    return ::testing::AssertionSuccess();
}

std::string numbered(const char *prefix, long number)
{
    std::string text = prefix;
    text += std::to_string(number);
    return text;
}

long indexed_exchange_sort(Contents &items)
{
    long exchanges = 0;
    const std::size_t n = items.size();
    // The form i + 1 < n avoids unsigned wrap-around when the vector is empty.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            // Strictly smaller, so {2, 2, 1} takes one exchange, between the first and last items.
            if (items[j].data < items[i].data) {
                std::swap(items[i], items[j]);
                ++exchanges;
            }
        }
    }
    return exchanges;
}
