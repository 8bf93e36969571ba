// The Towers of Hanoi as the tests model it: the classic sequence of states
// from the binary formula, an oracle of its own, and the states that a
// run's displays show, from the tests' one recursion (hanoi_recursion.h);
// and the displays of a text as the output reader reads them. Towers 0, 1,
// 2; moves from 1; state m is the towers after m moves.
#pragma once

#include "hanoi_recursion.h"
#include "hanoi_text.h"
#include "list_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string>
#include <vector>

using Towers = std::array<Contents, 3>;  // Tower 1, 2, 3, each head first

// The states of the classic solution for moving the top n disks of tower
// `source` to tower `destination` (0, 1 or 2): the start and then the state
// after each of the 2^n - 1 moves. The moves come from the binary
// formula, not from a recursion; each is checked never to put a disk on a
// smaller one (smaller: nearer the top at the start).
std::vector<Towers> classic_states(const Towers &start, int n, int source, int destination);

// The states that the displays of a run show, in order, as indices into
// `states` (the classic states of a whole tower of n disks, 2^n of them):
// the moves made before each display of the tests' recursion
// (hanoi_recursion.h). Empty for fewer than two states.
std::vector<std::size_t> display_schedule(const std::vector<Towers> &states);

// What each display is shown around, by the same recursion: the move (from
// 1) and whether the display comes after it or before it.
struct ShownMove {
    std::size_t move;
    bool after;
};
std::vector<ShownMove> shown_moves(const std::vector<Towers> &states);

// The towers shown, without addresses.
Towers without_addresses(const ShownTowers &shown);

// The displays of `text`, which holds displays only, read by the output
// reader's read_displays (strict, knowing nothing of a run); its error is
// the failure's message.
::testing::AssertionResult parse_displays(const std::string &text,
                                          std::vector<ShownTowers> &displays);
