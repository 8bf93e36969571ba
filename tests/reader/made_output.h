// list_hanoi outputs made by the tests themselves, for the reader's cases:
// the lists and displays printed with snprintf at addresses the test
// chooses, the displays those of the tests' own model (the classic states
// in the order that its schedule shows them), so that a case can change
// one byte or one line of a text known to fit and name the line it broke.
#pragma once

#include "hanoi_model.h"

#include <string>
#include <vector>

struct MadeRun {
    std::string text;
    std::vector<std::string> lines;     // the text's lines, without their line ends
    long sorted_line = 0;               // the sorted list's first node line (from 1)
    std::vector<long> display_line;     // each display's first line
    std::vector<Towers> shown;          // each display's state
    std::vector<std::size_t> schedule;  // each display's classic state
    std::vector<std::vector<std::uint64_t>>
        addresses;  // each display's addresses, Tower 1 head first, then 2, 3
};

// The whole output of a run whose generated list is `generated` (head first;
// tags unique). Node i of the list is at kFirstNode + 0x30 i; the node of
// move m at kFirstMoved + 0x30 m.
constexpr std::uint64_t kFirstNode = 0x55d0c2b1e2a0;
constexpr std::uint64_t kFirstMoved = 0x55d0c2b40000;
MadeRun made_run(const Contents &generated);

// The lines that list_hanoi prints before its first display for the
// generated list `generated`, its nodes placed as made_run places them, and
// into `sorted` the list that the tests' exchange sort makes of it.
std::vector<std::string> made_lists(const Contents &generated, Contents &sorted);

// The text of `lines`, each with its line end.
std::string text_of(const std::vector<std::string> &lines);

// A list of `nodes` nodes, each tag its own, the values spread over 0 to
// 74 so that the sort exchanges.
Contents long_list(std::size_t nodes);
