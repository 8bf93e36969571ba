// The tests' one model of list_hanoi's Towers of Hanoi run: a plain
// recursion of move_tower that notes, at every display, the calls active
// (each with where it is), the moves made, the move just made and the
// towers. Every test that needs a model of the run takes it from here;
// hanoi-recursion prints it for the scripts' tests.
//
// Numbering: towers 0, 1, 2 here ("Tower 1", "Tower 2", "Tower 3" in
// text); disks by rank from 0, disk 0 the smallest, the sorted list's
// head; moves from 1 to 2^n - 1, "moves made" from 0; displays from 1 to
// the run's count, display d at index d - 1 of recursion_shows.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Where an active call of move_tower is: in its first recursive call,
// showing the towers before or after its own move, or in its second
// recursive call.
enum class CallStep { First, Before, After, Second };

// One active call: its n and its towers.
struct Call {
    int n, source, destination, spare;
    CallStep step;
    bool operator==(const Call &) const = default;
};

// One move: its number (0 for none), the disk moved and its towers.
struct ModelMove {
    std::uint64_t number = 0;
    int disk = 0;
    int from = 0;
    int to = 0;
};

using RankTowers = std::array<std::vector<int>, 3>;  // each tower's disks, top first

// One display of the run.
struct ModelShow {
    std::vector<Call> calls;  // outermost first; the innermost is Before or After
    std::uint64_t moves = 0;  // moves made before the display
    ModelMove last;           // the move just made; number 0 before the first
    RankTowers towers;
};

// Runs the recursion of n disks from tower 0 to tower 2 and hands `visit`
// each display in order, as the walk holds it (valid during the call
// only); stops early when `visit` returns false. Nothing for n of 0 or
// less. A run shows 2^n + 2^m - 2 displays (m = n/2 rounded up).
void walk_recursion(int n, const std::function<bool(const ModelShow &)> &visit);

// Every display of a run of n disks, in order; for small n (at 16 disks
// 65,790 of them).
std::vector<ModelShow> recursion_shows(int n);

// Display `display` (from 1) of a run of n disks, by walking the run up
// to it; a show with no calls when the run has fewer displays.
ModelShow recursion_show(int n, std::uint64_t display);

// The calls active when a run of n disks makes move `move` (from 1),
// outermost first, the innermost the call whose move_head makes it, its
// step After; empty when the run makes no such move.
std::vector<Call> calls_of_move(int n, std::uint64_t move);

// The calls as the watch records give them: "3:1>3 2:1>2 1:1>3 before".
std::string calls_record(const ModelShow &show);

// The towers as one line: each tower's ranks from the top, separated by
// blanks, "|" between two towers ("0 1|2|").
std::string towers_record(const RankTowers &towers);
