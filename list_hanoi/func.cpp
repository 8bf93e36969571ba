#include "tagged_list.h"

#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The filler cell: 33 asterisks and a bar.
constexpr char kFiller[] = "*********************************|";
constexpr std::size_t kFillerSize = sizeof kFiller - 1;

// The footer of every display: rule, title line, rule, and the empty line
// that the last rule's own line end makes.
constexpr char kFooter[] = "-----------------------------------------------------------------------"
                           "-----------------------------------\n"
                           "Tower 1                           |Tower 2                           "
                           "|Tower 3                           |\n"
                           "-----------------------------------------------------------------------"
                           "-----------------------------------\n"
                           "\n";
constexpr std::size_t kFooterSize = sizeof kFooter - 1;

// "%14p" pads to 14; "%4ld" pads to 4; neither cuts a wider value.
constexpr std::size_t kAddressWidth = 14;
constexpr std::size_t kValueWidth = 4;

// The widest node cell: "[", an address of 0x and 16 digits, "] data: [",
// 20 characters of value, "] s[", 10 tag bytes, "]|"; and room for a
// whole copy of the value's digits behind its padding.
constexpr std::size_t kValueDigits = 20;
constexpr std::size_t kMaxCellSize = 1 + 18 + 9 + kValueDigits + 4 + 10 + 2 + kValueWidth;
constexpr std::size_t kMaxRowSize = 3 * kMaxCellSize + 1;

// Display text is gathered here and handed to stdout's stream in a few
// large writes; it holds at least a row line and the footer.
constexpr std::size_t kDisplayBufferSize = 8192;
static_assert(kDisplayBufferSize >= kMaxRowSize + kFooterSize);

TaggedNode *alloc_node_or_exit()
{
    auto *node = static_cast<TaggedNode *>(std::malloc(sizeof(TaggedNode)));
    if (node == nullptr) {
        std::perror("malloc: NULL");
        std::exit(2);
    }
    return node;
}

// Links a filled `node` in front of `list` and returns it as the new head.
TaggedNode *link_at_head(TaggedNode *node, TaggedNode *list)
{
    node->prev = nullptr;
    node->next = list;
    if (list != nullptr) {
        list->prev = node;
    }
    return node;
}

// Copies a literal without its zero byte and returns the end.
template <std::size_t Size> char *put_text(char *out, const char (&text)[Size])
{
    std::memcpy(out, text, Size - 1);
    return out + Size - 1;
}

char *put_padding(char *out, std::size_t used, std::size_t width)
{
    while (used < width) {
        *out++ = ' ';
        ++used;
    }
    return out;
}

// Writes the node cell of `node` at `out`, byte for byte what
// printf("[%14p] data: [%4ld] s[%s]|") writes for it, and returns the end.
// Fixed-size copies may write past the end of a field; the next field
// overwrites them, and kMaxCellSize leaves room for the last.
char *put_node_cell(char *out, const TaggedNode *node)
{
    // The address: 0x and its lowercase hex digits, right-aligned (a node's
    // address is never null, which printf would show otherwise).
    auto address = reinterpret_cast<std::uintptr_t>(node);
    const auto hex_count =
        static_cast<std::size_t>(address == 0 ? 1 : (std::bit_width(address) + 3) / 4);
    *out++ = '[';
    out = put_padding(out, hex_count + 2, kAddressWidth);
    *out++ = '0';
    *out++ = 'x';
    for (std::size_t i = hex_count; i > 0; --i) {
        out[i - 1] = "0123456789abcdef"[address & 0xf];
        address >>= 4;
    }
    out += hex_count;

    out = put_text(out, "] data: [");
    char digits[kValueDigits];
    const auto count = static_cast<std::size_t>(
        std::to_chars(digits, digits + sizeof digits, node->data).ptr - digits);
    out = put_padding(out, count, kValueWidth);
    std::memcpy(out, digits, sizeof digits);
    out += count;

    out = put_text(out, "] s[");
    std::memcpy(out, node->s, sizeof node->s);
    out += strnlen(node->s, sizeof node->s);
    return put_text(out, "]|");
}

// Writes the cell of one tower for row `row` at `out` and moves the tower's
// cursor when a node cell is written; returns the end of the cell.
char *put_cell(char *out, TaggedNode **cursor, std::int32_t count, std::int32_t row)
{
    if (count >= row && count != 0) {
        out = put_node_cell(out, *cursor);
        *cursor = (*cursor)->prev;
        return out;
    }
    std::memcpy(out, kFiller, kFillerSize);
    return out + kFillerSize;
}

void show(TaggedNode **tower1, TaggedNode **tower2, TaggedNode **tower3)
{
    printftof(*tower1, *tower2, *tower3);
}

// Puts a copy of the source's head on the destination, then frees the old
// head, so both are live for a moment.
void move_head(TaggedNode **source, TaggedNode **destination)
{
    TaggedNode *disk = *source;
    *destination = adv_add_head(*destination, static_cast<std::int32_t>(disk->data), disk->s);
    *source = del_head(disk);
}

}  // namespace

TaggedNode *add_head(TaggedNode *list, std::int32_t value)
{
    TaggedNode *node = alloc_node_or_exit();
    node->data = value;
    for (std::size_t i = 0; i < 9; ++i) {
        node->s[i] = static_cast<char>('A' + std::rand() % 25);
    }
    node->s[9] = '\0';
    return link_at_head(node, list);
}

TaggedNode *adv_add_head(TaggedNode *list, std::int32_t value, const char *tag)
{
    TaggedNode *node = alloc_node_or_exit();
    node->data = value;
    std::memcpy(node->s, tag, sizeof node->s);
    return link_at_head(node, list);
}

TaggedNode *del_head(TaggedNode *list)
{
    if (list == nullptr) {
        return nullptr;
    }
    TaggedNode *second = list->next;
    if (second != nullptr) {
        second->prev = nullptr;
    }
    std::free(list);
    return second;
}

std::int32_t length(const TaggedNode *node)
{
    if (node == nullptr) {
        return 0;
    }
    while (node->prev != nullptr) {
        node = node->prev;
    }
    std::int32_t count = 0;
    for (; node != nullptr; node = node->next) {
        ++count;
    }
    return count;
}

TaggedNode *get(TaggedNode *list, std::int32_t index)
{
    if (index >= length(list)) {
        std::exit(3);
    }
    TaggedNode *node = list;
    for (std::int32_t step = 0; step < index && node != nullptr; ++step) {
        node = node->next;
    }
    return node;
}

TaggedNode *end(TaggedNode *node)
{
    if (node == nullptr) {
        return nullptr;
    }
    while (node->next != nullptr) {
        node = node->next;
    }
    return node;
}

void pr(const TaggedNode *node)
{
    if (node == nullptr) {
        std::printf("[%p]\n", static_cast<const void *>(node));
        return;
    }
    for (; node != nullptr; node = node->next) {
        std::printf("[%14p]<-[%14p]->[%14p] ", static_cast<const void *>(node->prev),
                    static_cast<const void *>(node), static_cast<const void *>(node->next));
        // The tag is read no further than its 10 bytes, terminated or not.
        std::printf("data: [%4ld] s[%.*s]\n", static_cast<long>(node->data),
                    static_cast<int>(sizeof node->s), node->s);
    }
    std::puts("-------------");
}

void swap(TaggedNode *a, TaggedNode *b)
{
    auto *scratch = static_cast<TaggedNode *>(std::malloc(sizeof(TaggedNode)));
    if (scratch == nullptr) {
        std::exit(1);
    }
    scratch->data = a->data;
    a->data = b->data;
    b->data = scratch->data;
    std::memcpy(scratch->s, a->s, sizeof scratch->s);
    std::memcpy(a->s, b->s, sizeof a->s);
    std::memcpy(b->s, scratch->s, sizeof b->s);
    std::free(scratch);
}

TaggedNode *sort(TaggedNode *list)
{
    if (list == nullptr || list->next == nullptr) {
        return list;
    }
    // Position i is `low`, position j runs over the nodes after it: the same
    // comparisons and exchanges as indexing every position from the head,
    // without walking to each one. No exchange moves a node.
    for (TaggedNode *low = list; low->next != nullptr; low = low->next) {
        for (TaggedNode *later = low->next; later != nullptr; later = later->next) {
            if (later->data < low->data) {
                swap(low, later);
            }
        }
    }
    return list;
}

std::int32_t max(std::int32_t first, std::int32_t second)
{
    return first >= second ? first : second;
}

TaggedNode *printextra(TaggedNode *cursor, std::int32_t count, std::int32_t row)
{
    char cell[kMaxCellSize];
    const char *cell_end = put_cell(cell, &cursor, count, row);
    std::fwrite(cell, 1, static_cast<std::size_t>(cell_end - cell), stdout);
    return cursor;
}

void printftof(TaggedNode *tower1, TaggedNode *tower2, TaggedNode *tower3)
{
    const std::int32_t count1 = length(tower1);
    const std::int32_t count2 = length(tower2);
    const std::int32_t count3 = length(tower3);
    const std::int32_t rows = max(max(count1, count2), count3);
    TaggedNode *cursor1 = end(tower1);
    TaggedNode *cursor2 = end(tower2);
    TaggedNode *cursor3 = end(tower3);

    char buffer[kDisplayBufferSize];
    char *out = buffer;
    for (std::int32_t row = rows; row >= 1; --row) {
        if (static_cast<std::size_t>(buffer + sizeof buffer - out) < kMaxRowSize) {
            std::fwrite(buffer, 1, static_cast<std::size_t>(out - buffer), stdout);
            out = buffer;
        }
        out = put_cell(out, &cursor1, count1, row);
        out = put_cell(out, &cursor2, count2, row);
        out = put_cell(out, &cursor3, count3, row);
        *out++ = '\n';
    }
    if (static_cast<std::size_t>(buffer + sizeof buffer - out) < kFooterSize) {
        std::fwrite(buffer, 1, static_cast<std::size_t>(out - buffer), stdout);
        out = buffer;
    }
    std::memcpy(out, kFooter, kFooterSize);
    out += kFooterSize;
    std::fwrite(buffer, 1, static_cast<std::size_t>(out - buffer), stdout);
}

void hanoi_tower(std::int32_t n, TaggedNode **source, TaggedNode **destination, TaggedNode **spare,
                 TaggedNode **tower1, TaggedNode **tower2, TaggedNode **tower3)
{
    if (n == 0) {
        std::printf("No linked list");
        std::exit(6);
    }
    if (n < 0) {
        return;
    }
    if (n == 1) {
        if (*destination == nullptr) {
            show(tower1, tower2, tower3);
        }
        move_head(source, destination);
        if (*source == nullptr) {
            show(tower1, tower2, tower3);
        }
        return;
    }
    hanoi_tower(n - 1, source, spare, destination, tower1, tower2, tower3);
    show(tower1, tower2, tower3);
    move_head(source, destination);
    show(tower1, tower2, tower3);
    hanoi_tower(n - 1, spare, destination, source, tower1, tower2, tower3);
}
