// The tests' own schedule of a Hanoi run: a plain recursion of move_tower
// that notes, at every show, the calls on its stack, outermost first, each
// with where it is, and the moves made so far.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A call on the stack: n, source, destination (towers 0 to 2) and where it
// is: 0 in its first recursive call, 1 showing the towers before its move,
// 2 after it, 3 in its second recursive call (CallPlace's order).
using NotedCall = std::array<int, 4>;

struct Noted {
    std::vector<NotedCall> calls;
    std::uint64_t moves = 0;
};

// Every show of a run of n disks from Tower 1 to Tower 3, in order.
std::vector<Noted> noted_shows(int n);

// The calls as the watch records give them: "3:1>3 2:1>2 1:1>3 before".
std::string calls_record(const Noted &noted);
