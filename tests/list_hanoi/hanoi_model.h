// The Towers of Hanoi as the tests model it: the classic sequence of states
// and the number of displays that a run shows.
#pragma once

#include "display_parser.h"
#include "list_fixture.h"

#include <array>
#include <vector>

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
