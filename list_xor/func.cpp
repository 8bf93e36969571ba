#include "text_list.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

TextNode *alloc_node_or_exit()
{
    auto *node = static_cast<TextNode *>(std::malloc(sizeof(TextNode)));
    if (node == nullptr) {
        std::puts("could not malloc");
        std::exit(1);
    }
    return node;
}

// True when some node of `list` holds the same text as `text`. Every node is
// compared: the scan does not stop at the first match.
bool occurs_in(const char *text, const TextNode *list)
{
    bool found = false;
    for (std::int32_t j = 0; j < len(list); ++j) {
        const TextNode other = get(list, j);
        if (std::strcmp(text, other.text) == 0) {
            found = true;
        }
    }
    return found;
}

// Appends to `result` every text of `from` that does not occur in `against`.
TextNode *append_survivors(TextNode *result, const TextNode *from, const TextNode *against)
{
    for (std::int32_t i = 0; i < len(from); ++i) {
        const TextNode candidate = get(from, i);
        if (!occurs_in(candidate.text, against)) {
            const TextNode survivor = get(from, i);
            result = add_tail(result, survivor.text);
        }
    }
    return result;
}

}  // namespace

TextNode *add_tail(TextNode *list, const char *text)
{
    if (list == nullptr) {
        TextNode *node = alloc_node_or_exit();
        node->next = nullptr;
        node->prev = nullptr;
        std::memcpy(node->text, text, sizeof node->text);
        return node;
    }
    if (list->text[0] == '\0') {
        // The empty head is filled in place; its links are left as they are
        // (null in every empty head), so no node behind it can be lost.
        std::memcpy(list->text, text, sizeof list->text);
        return list;
    }
    TextNode *tail = list;
    while (tail->next != nullptr) {
        tail = tail->next;
    }
    TextNode *node = alloc_node_or_exit();
    std::memcpy(node->text, text, sizeof node->text);
    node->next = nullptr;
    node->prev = tail;
    tail->next = node;
    return list;
}

std::int32_t len(const TextNode *list)
{
    std::int32_t count = 0;
    for (const TextNode *node = list; node != nullptr; node = node->next) {
        ++count;
    }
    return count;
}

TextNode get(const TextNode *list, std::int32_t index)
{
    TextNode copy{};
    if (index < 0) {
        return copy;
    }
    const TextNode *node = list;
    for (std::int32_t step = 0; step < index && node != nullptr; ++step) {
        node = node->next;
    }
    if (node != nullptr) {
        copy = *node;
    }
    return copy;
}

void node_print(const TextNode *list)
{
    for (const TextNode *node = list; node != nullptr; node = node->next) {
        std::puts(node->text);
    }
}

TextNode *xor_find(const TextNode *a, const TextNode *b)
{
    auto *result = static_cast<TextNode *>(std::malloc(sizeof(TextNode)));
    if (result == nullptr) {
        std::puts("could not malloc");
        std::exit(3);
    }
    result->next = nullptr;
    result->prev = nullptr;
    result->text[0] = '\0';

    result = append_survivors(result, a, b);
    result = append_survivors(result, b, a);
    return result;
}

void free_list(TextNode *list)
{
    while (list != nullptr) {
        TextNode *next = list->next;
        std::free(list);
        list = next;
    }
}
