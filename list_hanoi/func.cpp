// The operations of tagged_list.h, in its order: the list, its exchange
// sort, the display functions and the Towers of Hanoi recursion. The rest
// lives in units of its own:
//   cell_text.*      the text of a cell and of a list line, byte for byte
//                    what printf writes;
//   tower_display.*  the line writer, the footer, a display drawn whole and
//                    the cells a run keeps rendered;
//   stdout_output.*  the output buffer, the writes that carry it whole to
//                    standard output, and the end of a failed output;
//   list_output.h    pr's lines into that buffer, for the driver.
#include "tagged_list.h"

#include "list_output.h"
#include "tower_display.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

// A new node, or the end of the process with status 2 after
// perror("malloc: NULL"). What `pending` holds (the displays shown so far)
// is written first; the site keeps its own message and status whatever
// becomes of that write, and its message describes the error of now.
TaggedNode *alloc_node_or_exit(Output *pending)
{
    auto *node = static_cast<TaggedNode *>(std::malloc(sizeof(TaggedNode)));
    if (node == nullptr) {
        if (pending != nullptr) {
            const int error = errno;
            write_pending(*pending);
            errno = error;
        }
        std::perror("malloc: NULL");
        std::exit(2);
    }
    return node;
}

// Fills `node` with `value` and the 10 bytes at `tag` and links it in front
// of `list`; returns it as the new head.
TaggedNode *put_at_head(TaggedNode *node, TaggedNode *list, std::int32_t value, const char *tag)
{
    node->data = value;
    std::memcpy(node->s, tag, sizeof node->s);
    node->prev = nullptr;
    node->next = list;
    if (list != nullptr) {
        list->prev = node;
    }
    return node;
}

}  // namespace

TaggedNode *add_head(TaggedNode *list, std::int32_t value)
{
    constexpr int kLetters = kLastTagLetter - kFirstTagLetter + 1;
    char tag[sizeof(TaggedNode::s)];
    for (std::size_t i = 0; i < kTagLetters; ++i) {
        tag[i] = static_cast<char>(kFirstTagLetter + std::rand() % kLetters);
    }
    tag[kTagLetters] = '\0';
    return adv_add_head(list, value, tag);
}

TaggedNode *adv_add_head(TaggedNode *list, std::int32_t value, const char *tag)
{
    return put_at_head(alloc_node_or_exit(nullptr), list, value, tag);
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
    char bytes[kListBufferSize];
    Output output = stdout_output(bytes, sizeof bytes);
    put_list(output, node);
    write_pending_or_exit(output, 4);
}

void put_list(Output &output, const TaggedNode *node)
{
    if (node == nullptr) {
        put_line(output, kEmptyListLine);
        return;
    }
    for (; node != nullptr; node = node->next) {
        commit(output, put_list_line(room_for(output, kMaxListLine), node));
        end_piece(output);
    }
    put_line(output, kListRule);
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
    char bytes[kMaxCellSize];
    Output output = stream_output(bytes, sizeof bytes);
    commit(output, put_cell(room_for(output, kMaxCellSize), cell_node(&cursor, count, row)));
    write_pending_or_exit(output, 4);
    return cursor;
}

void printftof(TaggedNode *tower1, TaggedNode *tower2, TaggedNode *tower3)
{
    char bytes[kDisplayStreamWrite];
    Output output = stream_output(bytes, sizeof bytes);
    put_display(output, tower1, tower2, tower3);
    write_pending_or_exit(output, 4);
}

namespace {

// The state of a Hanoi run, handed down its recursion.
struct HanoiRun {
    TaggedNode **tower[kTowers];  // the towers shown, in column order
    RunDisplay display;           // where the displays go, and the cells kept for them
};

// Writes a display of the run's towers; on a terminal, at once.
void show_towers(HanoiRun &run)
{
    show_run_display(run.display, run.tower);
}

// Puts a copy of the source's head on the destination, then frees the old
// head, so both are live for a moment; the kept cells follow the move.
void move_head(HanoiRun &run, TaggedNode **source, TaggedNode **destination)
{
    TaggedNode *disk = *source;
    const auto value = static_cast<std::int32_t>(disk->data);
    TaggedNode *moved =
        put_at_head(alloc_node_or_exit(&run.display.output), *destination, value, disk->s);
    *destination = moved;
    follow_run_move(run.display, run.tower, source, destination, disk, moved);
    *source = del_head(disk);
}

// The recursive Towers of Hanoi procedure of hanoi_tower for n >= 1.
void move_tower(HanoiRun &run, std::int32_t n, TaggedNode **source, TaggedNode **destination,
                TaggedNode **spare)
{
    // A step of n >= 2 disks shows the towers before and after its move; of one disk, only before
    // a move onto an empty tower and after one that empties its source. A state shows twice when
    // one step shows it after its move and the next, with no move between, before its own.
    if (n == 1) {
        if (*destination == nullptr) {
            show_towers(run);
        }
        move_head(run, source, destination);
        if (*source == nullptr) {
            show_towers(run);
        }
        return;
    }
    move_tower(run, n - 1, source, spare, destination);
    show_towers(run);
    move_head(run, source, destination);
    show_towers(run);
    move_tower(run, n - 1, spare, destination, source);
}

// Makes the node of `tower` its tower's head: the nodes before it, if any,
// end at the node before.
void cut_before(TaggedNode **tower)
{
    TaggedNode *head = *tower;
    if (head != nullptr && head->prev != nullptr) {
        head->prev->next = nullptr;
        head->prev = nullptr;
    }
}

}  // namespace

void hanoi_tower(std::int32_t n, TaggedNode **source, TaggedNode **destination, TaggedNode **spare,
                 TaggedNode **tower1, TaggedNode **tower2, TaggedNode **tower3)
{
    if (n < 0) {
        return;
    }
    if (n == 0) {
        // The status is the empty list's whatever becomes of its text; text
        // that could not be written is told on standard error.
        char bytes[sizeof kNoList];
        Output output = stdout_output(bytes, sizeof bytes);
        commit(output, put_text(room_for(output, text_size(kNoList)), kNoList));
        write_pending_or_exit(output, 6);
        std::exit(6);
    }
    for (TaggedNode **tower : {source, destination, spare, tower1, tower2, tower3}) {
        cut_before(tower);
    }
    HanoiRun run{.tower = {tower1, tower2, tower3}, .display = {}};
    start_run_display(run.display, run.tower, source, destination, spare);
    move_tower(run, n, source, destination, spare);
    end_run_display(run.display);
}
