// The Towers of Hanoi as the tests model it: the classic sequence of states
// and the states that a run's displays show; and the displays of a text as
// the output reader reads them.
#pragma once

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
// `states` (the classic states of a whole tower): each move of a disk other
// than the smallest is shown before and after; a move of the smallest disk
// (every odd-numbered move) is shown before when it goes to an empty tower
// and after when it leaves one empty. Empty for fewer than two states.
std::vector<std::size_t> display_schedule(const std::vector<Towers> &states);

// What each display is shown around, by the same rule: the move (from 1)
// and whether the display comes after it or before it.
struct ShownMove {
    std::size_t move;
    bool after;
};
std::vector<ShownMove> shown_moves(const std::vector<Towers> &states);

// One active call of move_tower: its n and towers (0, 1, 2), and where it
// is: in its first recursive call, showing the towers before or after its
// own move, or in its second recursive call.
enum class CallStep { First, Before, After, Second };
struct Call {
    int n, source, destination, spare;
    CallStep step;
    bool operator==(const Call &) const = default;
};

// The calls active, outermost first, when a run of n disks from tower 0 to
// tower 2 shows its towers before or after move `move` (1 to 2^n - 1): the
// call that makes move k is found from k's binary digits, the top call's
// own move being 2^(n-1).
std::vector<Call> calls_at(int n, std::size_t move, bool after);

// The towers shown, without addresses.
Towers without_addresses(const ShownTowers &shown);

// The displays of `text`, which holds displays only, read by the output
// reader's read_displays (strict, knowing nothing of a run); its error is
// the failure's message.
::testing::AssertionResult parse_displays(const std::string &text,
                                          std::vector<ShownTowers> &displays);
