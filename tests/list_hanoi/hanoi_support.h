// What the list_hanoi tests share: a heap watch over the operations' own
// allocations, list builders and a link checker, the display texts rendered
// with snprintf, a display parser, and a Towers of Hanoi oracle.
#pragma once

#include "tagged_list.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// ---- Heap watch ------------------------------------------------------------
// The unit test executable is linked with --wrap=malloc and --wrap=free (see
// heap_watch.cpp), so every malloc and free called by the operations (and by
// the test code) passes through the watch. While it is on, it counts them and
// can fail one malloc. Executables without the watch do not link it.

struct HeapCount {
    long allocations = 0;  // mallocs that succeeded
    long frees = 0;        // frees of non-null pointers
    long live = 0;         // the live count given at the start, + allocations - frees
    long peak = 0;         // the highest `live` reached
};

// Starts watching with `live_now` records counted as live. With `fail_at` > 0
// the fail_at-th malloc from now returns null with errno ENOMEM.
void heap_watch_start(long live_now = 0, long fail_at = 0);

// Stops watching and returns what was seen.
HeapCount heap_watch_stop();

// ---- Death tests ------------------------------------------------------------
// A death test's child reopens its standard output on a fresh file, which the
// parent reads afterwards: what the child printed before it ended.

std::string fresh_output_path();
void reopen_stdout(const std::string &path);  // called in the child
std::string file_text(const std::string &path);

// ---- Lists -----------------------------------------------------------------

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

// The exchange sort over a vector, every position reached by index: for each
// i and each later j an exchange when the value at j is strictly smaller.
// Returns the number of exchanges.
long indexed_exchange_sort(Contents &items);

// ---- Display texts -----------------------------------------------------------

std::string node_cell(const TaggedNode *node);  // snprintf of the cell format
std::string filler_cell();                      // 33 asterisks and a bar
std::string footer();                           // rule, title, rule, empty line

// ---- Text reading ----------------------------------------------------------

// Reads a bracketed field at `at`: "[", blanks, a text without "]" or blanks,
// "]". On success moves `at` past it and gives the number of blanks and the
// text; otherwise leaves `at` alone.
bool read_bracketed(const std::string &text, std::size_t &at, std::size_t &blanks,
                    std::string &field);

// Reads `literal` at `at`, moving past it when it is there.
bool read_literal(const std::string &text, std::size_t &at, const std::string &literal);

// True for "0x" followed by one or more lowercase hex digits, the first not 0.
bool is_address(const std::string &field);

// ---- Display parser ------------------------------------------------------------

struct ShownDisk {
    std::uintptr_t address;
    std::int64_t data;
    std::string tag;
};
using ShownTower = std::vector<ShownDisk>;  // head (top) first
using ShownTowers = std::array<ShownTower, 3>;

// Splits `text` into displays and reads back the towers that each shows, in
// column order. Fails unless every display is well formed: three cells a row
// line, each tower bottom-aligned, every row line equal to its cells rendered
// again with snprintf, and the footer exact. `rest` gets what comes after
// the last display.
::testing::AssertionResult parse_displays(const std::string &text,
                                          std::vector<ShownTowers> &displays,
                                          std::string *rest = nullptr);

// ---- Hanoi oracle --------------------------------------------------------------

using Towers = std::array<Contents, 3>;  // Tower 1, 2, 3, each head first

// The states of the classic solution for moving the top n disks of tower
// `source` to tower `destination` (0, 1 or 2): the start and then the state
// after each of the 2^n - 1 moves. The moves come from the binary
// formula, not from a recursion; each is checked never to put a disk on a
// smaller one (smaller: nearer the top at the start).
std::vector<Towers> classic_states(const Towers &start, int n, int source, int destination);

// The towers shown, without addresses.
Towers without_addresses(const ShownTowers &shown);

// Number of displays of a run of n disks: 2^n + 2^m - 2, m = n/2 rounded up.
long expected_display_count(int n);
