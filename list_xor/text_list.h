// Doubly linked lists of two-letter texts, and their symmetric difference.
//
// The names are kept as the exercise gives them: TextNode and its fields,
// add_tail, len, get, node_print and xor_find, and the file func.cpp.
#pragma once

#include <cstdint>

// One element of a text list, a separate heap record owned by the list that
// links it. A list is designated by the handle of its first node; an "empty
// head" is one node with an empty text and null links, holding no element.
struct TextNode {
    TextNode *next;  // the following node; null at the tail
    TextNode *prev;  // the preceding node; null at the first node
    char text[3];    // NUL-terminated, at most two characters
};

// Appends a copy of the 3 bytes at `text` and returns the list's handle:
// a new one-node list for a null handle, otherwise the handle given (an
// empty head is filled in place). Ends the process with status 1 after
// printing "could not malloc" when a node cannot be allocated.
TextNode *add_tail(TextNode *list, const char *text);

// Counts the nodes from `list` to the tail; 0 for a null handle, 1 for an
// empty head. This function can't fail.
std::int32_t len(const TextNode *list);

// Returns a detached copy of the node at `index` (0 is the first node); the
// copy belongs to the caller. An index outside 0 to len - 1, or a null
// handle, gives a zeroed record: null links and an empty text.
TextNode get(const TextNode *list, std::int32_t index);

// Writes each node's text and a newline to standard output, from `list` to
// the tail; nothing for a null handle, one empty line for an empty head.
void node_print(const TextNode *list);

// Returns a new list, owned by the caller, of the texts of `a` that `b`
// lacks (in a's order) followed by those of `b` that `a` lacks; an empty
// head when none survives, never null. Either input may be null; neither is
// changed. Ends the process with status 3 after printing "could not malloc"
// when the result's head cannot be allocated (status 1 from add_tail later).
TextNode *xor_find(const TextNode *a, const TextNode *b);

// Frees every node from `list` to the tail. A null handle frees nothing.
void free_list(TextNode *list);
