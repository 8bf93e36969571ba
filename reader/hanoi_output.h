// list_hanoi's whole output read strictly and given back as data: its two
// lists with their links checked, the exchange sort replayed from the
// generated list, and every display of the Towers of Hanoi run checked byte
// for byte and against the run's schedule (hanoi_schedule.h), the moves
// between displays and the active calls of each. A reading reads a
// TextInput (text_input.h) one display at a time, so that a pipe's displays
// are given back as they come, or a whole text in memory. Nothing here
// prints or ends the process: a reading that fails says why in a ReadError,
// and what a reading gives back belongs to the caller.
#pragma once

#include "hanoi_schedule.h"
#include "hanoi_text.h"
#include "read_error.h"
#include "text_input.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One node line of a list as pr prints it: the links (0 for null), the
// node's own address, its value and its tag.
struct ListLine {
    std::uint64_t prev = 0;
    std::uint64_t self = 0;
    std::uint64_t next = 0;
    std::int64_t data = 0;
    std::string tag;
};

// Reads one node line of a list as pr prints it into `node`: false unless
// the line is exactly what "[%14p]<-[%14p]->[%14p] data: [%4ld] s[%s]"
// writes for its fields. Its links, value and tag are checked against the
// rest of the list by read_hanoi_lists, not here.
bool read_list_line(std::string_view line, ListLine &node);

// The most nodes of a list that read_hanoi_lists reads: the sort's
// comparisons, which the lists keep, grow with the square of the nodes.
constexpr std::size_t kMostListNodes = 500;

// One comparison of the exchange sort: the node at position j against the
// one at position i, and whether their contents were exchanged. The
// contents after a step are found by replaying the steps up to it.
struct SortStep {
    int i = 0;
    int j = 0;
    bool exchanged = false;
};

// Every comparison of the exchange sort of `generated`, in the order that
// sort makes them: for each position i and each later j, an exchange when
// the value at j is strictly less than the value at i. n(n - 1)/2 of them
// for n nodes.
std::vector<SortStep> replay_exchange_sort(const std::vector<ListLine> &generated);

// What the exchange sort of `generated` leaves: each node at its address,
// position by position, with the contents it then holds.
std::vector<ShownDisk> exchange_sorted(const std::vector<ListLine> &generated);

// What list_hanoi prints before its first display.
struct HanoiLists {
    std::vector<ListLine> generated, sorted;
    std::vector<std::string> generated_lines;  // the header, the list's lines and the length line
    std::vector<std::string> sorted_lines;     // "Sorted linked list" and the list's lines
    std::vector<SortStep> sort_steps;          // the sort replayed from the generated list
    std::uint64_t bytes = 0;                   // of all those lines, line ends included
    std::uint64_t cell_bytes = 0;  // the node cells of the sorted list, addresses padded to 14
    std::size_t widest_cell = 0;   // the widest of those cells, 0 for no node
    bool wide_address = false;     // an address of the lists is wider than 14 characters
};

// Reads the lists from the start of `input` to the end of the sorted list,
// and no further: the header line; the generated list, each node line
// exactly as pr prints it, its tag nine letters from A to Y, its value 0 to
// 74, the head's prev null, each next the following line's node whose prev
// is the line before, the tail's next null, no node twice; the length line;
// "Sorted linked list"; the sorted list, the same nodes at the same
// addresses with the same links, holding the contents that the replayed
// sort leaves. An empty list is its one line "[(nil)]" both times; a list
// of more than kMostListNodes nodes is refused at the node line past them.
// Each field of a node line is checked before the line is rendered from
// it. False, with `error`, at the first line that does not fit or at an
// input that ends before the sorted list is complete.
bool read_hanoi_lists(TextInput &input, HanoiLists &lists, ReadError &error);

// The move that came before a display (or the last one before it).
struct HanoiMove {
    std::uint64_t number = 0;  // 1 to 2^n - 1
    int disk = 0;              // by rank, 0 for the smallest
    int from = 0;              // towers 0 to 2
    int to = 0;
    std::int64_t data = 0;
    std::string tag;
    std::uint64_t new_address = 0;    // the disk's node after the move
    std::uint64_t freed_address = 0;  // its node before, which the move freed
};

// One display of the run, checked.
struct HanoiDisplay {
    std::uint64_t index = 0;        // 1 to the run's displays
    long long first_line = 0;       // the number of its first line in the output
    ShownTowers towers;             // Tower 1, 2, 3, each head first
    std::vector<std::string> rows;  // its row lines, top line first, without line ends
    DisplaySpot spot;               // the active calls and the moves before it
    bool moved = false;             // a move came since the display before
    bool repeat = false;            // it shows the state of the display before again
    std::string why_repeated;       // for a repeat, why (repeat_reason); empty otherwise
    HanoiMove move;                 // the last move so far, when spot.moves > 0
};

// A reading of list_hanoi's output under way. Fields are the reader's: read
// them, change none.
struct HanoiReader {
    HanoiLists lists;
    int disks = 0;               // the sorted list's nodes
    Schedule schedule;           // the run's schedule
    std::uint64_t displays = 0;  // the displays that the run shows
    HanoiDisplay display;        // the display read last
    // The reader's own state: each disk's node address and cell, by rank,
    // and the towers by rank, head first.
    std::vector<std::uint64_t> disk_address;
    std::vector<std::string> disk_cell;
    std::array<std::vector<int>, 3> towers;
    DisplaySpot previous_spot;
    bool ended = false;
};

// Reads the lists (read_hanoi_lists) and readies the reading of the
// displays. False, with `error`, when the lists do not fit.
bool start_hanoi_reading(TextInput &input, HanoiReader &reader, ReadError &error);

// The outcome of asking for the next display: one was read into
// reader.display; the output is complete (the last display read and the
// input ended there, or the empty list's "No linked list" with no line end
// and nothing after it); or it does not fit (`error`).
enum class HanoiStep { display, done, failed };

// Reads the next display: its row lines, each three cells as printf writes
// them, and its footer, exactly; the towers it shows must be the state that
// the schedule gives for it, every disk at the address of its node then
// (the sorted list's at the start, a new one for the disk just moved, none
// of the others' nor its own before), and a display shows the state of
// the one before again exactly where the schedule repeats it.
HanoiStep read_next_display(TextInput &input, HanoiReader &reader, ReadError &error);

// A whole output in memory, every display kept.
struct HanoiOutput {
    HanoiLists lists;
    int disks = 0;
    std::vector<HanoiDisplay> displays;
};
bool read_hanoi_output(std::string_view text, HanoiOutput &output, ReadError &error);

// Reads a whole output from `input` and keeps nothing; true when it fits.
bool check_hanoi_output(TextInput &input, ReadError &error);

// "move 3 of 7: 5 ABCDEFGHI from Tower 3 to Tower 2".
std::string move_text(const HanoiMove &move, int disks);

// The columns of the widest row line that a display of the run can have:
// min(n, 3) node cells as wide as the sorted list's widest, filler for the
// rest; 0 for no disk.
std::size_t widest_row(const HanoiLists &lists);
