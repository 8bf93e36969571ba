// Tagged lists for the tests: built from contents, read back, freed, and
// checked link by link; and the exchange sort's model over a vector.
#pragma once

#include "tagged_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

struct Disk {
    std::int64_t data;
    std::string tag;
    bool operator==(const Disk &) const = default;
};
using Contents = std::vector<Disk>;  // a list's data and tags, head first

std::ostream &operator<<(std::ostream &out, const Disk &disk);

// A list holding `contents`, head first, built with adv_add_head; every tag
// fits in 9 characters.
TaggedNode *make_list(const Contents &contents);

Contents contents_of(const TaggedNode *list);
std::vector<TaggedNode *> nodes_of(TaggedNode *list);

// Frees a list with del_head, checking the links at each step.
void free_list(TaggedNode *list);

// Checks every link of a list given by its head: the head's prev is null,
// each node's next links back through prev, the tail's next is null (the
// walk ends within 100000 nodes), and each tag ends within its 10 bytes.
::testing::AssertionResult links_ok(const TaggedNode *head);

// `prefix` followed by `number` in decimal: a tag such as T12.
std::string numbered(const char *prefix, long number);

// The exchange sort over a vector, every position reached by index: for each
// i and each later j an exchange when the value at j is strictly smaller.
// Returns the number of exchanges.
long indexed_exchange_sort(Contents &items);
