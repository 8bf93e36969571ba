// The schedule of a Towers of Hanoi run of list_hanoi, computed from its
// number of disks alone by following the recursion of hanoi_tower and
// move_tower: which move_tower calls are active at each display, where each
// is in its body, how many moves came before, which move each one is, the
// towers after any number of moves, and the counts of a run (its displays,
// their row lines, its bytes).
//
// Numbering: towers 0, 1, 2 in code ("Tower 1" to "Tower 3" in text);
// disks by rank from 0, disk 0 the smallest, the sorted list's head; moves
// from 1 to 2^n - 1, "moves made" from 0; displays from 1 to the run's
// count. Schedule::shows[k][case], k from 0 to n, is the table of the
// displays that a call of k disks shows, the case bits 1: its source holds
// no disk but those it moves, 2: its destination is empty of others, 4:
// its spare is. Counts too large for 64 bits stay at
// UINT64_MAX, so that every display that a reading can reach is placed
// right whatever the number of disks. Nothing here prints, fails or ends
// the process.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// What a call of n disks is doing when a display is shown: inside its first
// recursive call, showing the towers before its own move, after it, or
// inside its second recursive call. A call of one disk is only ever before
// (its destination was empty) or after (its source has become empty).
enum class CallPlace { first_call, before_move, after_move, second_call };

// One active move_tower call: its n, its source, destination and spare, and
// where it is.
struct ActiveCall {
    int disks = 0;
    int source = 0;
    int destination = 0;
    int spare = 0;
    CallPlace place = CallPlace::first_call;
};

// Where a display stands in the run: the active calls, outermost first (the
// whole run's call, of every disk from Tower 1 to Tower 3, leads), the
// innermost one before_move or after_move; and the moves made before it.
struct DisplaySpot {
    std::vector<ActiveCall> calls;
    std::uint64_t moves = 0;
};

// One move of the run: the disk moved, its tower before and after.
struct ScheduledMove {
    int disk = 0;
    int from = 0;
    int to = 0;
};

// The displays that each call of k disks shows, for each of the eight
// cases of which towers hold no disk but those that it moves (the case
// bits above).
struct Schedule {
    int disks = 0;
    std::vector<std::array<std::uint64_t, 8>> shows;  // [k][case], k from 0 to disks
};

// The schedule of a run of `disks` disks (0 or more; 0 shows nothing).
Schedule make_schedule(int disks);

// The number of displays of the run, display_count of its disks: the sum
// that locate_display walks, shows[disks][7] of the table, is the same
// number (the tests hold the two together).
std::uint64_t scheduled_displays(const Schedule &schedule);

// Where display `index` (1 to scheduled_displays) stands, into `spot`, in
// O(n). False, leaving `spot` alone, for an index outside the run.
bool locate_display(const Schedule &schedule, std::uint64_t index, DisplaySpot &spot);

// Move `number` (1 to 2^n - 1) of a run of `disks` disks, in O(n); false
// for a number outside the run.
bool scheduled_move(int disks, std::uint64_t number, ScheduledMove &move);

// The towers after `moves` moves of a run of `disks` disks, each tower's
// disks by rank, top (head) first; in O(n) for the placing.
std::array<std::vector<int>, 3> towers_after(int disks, std::uint64_t moves);

// Why display `now` shows the state of the display before it, `before`,
// again, in words for a learner: which call showed it after its move, and
// which one shows it before its own. Empty when it does not repeat (a move
// came between them).
std::string repeat_reason(const DisplaySpot &before, const DisplaySpot &now);

// A call as the watch records show it: "n:s>d", towers numbered from 1.
std::string call_text(const ActiveCall &call);

// ---- The counts of a run ----------------------------------------------------

// The number of displays of a run of n disks by its closed form, 2^n + 2^m
// - 2 with m = n/2 rounded up (0 for n = 0); UINT64_MAX from n = 64 on.
std::uint64_t display_count(int disks);

// The number as a text: the decimal up to 62 disks, from 63 on the sum
// itself, "2^63 + 2^32 - 2".
std::string display_count_text(int disks);

// The row lines of all the displays of a run of n disks: a display has as
// many as its tallest tower has disks. Exact below 2^64 (a long double's
// 64-bit mantissa); rounded above. Takes two triangles of n^2/2 long
// doubles, and time that grows by about n^2.5.
long double row_line_count(int disks);

// How exact a run's byte count is: to the byte; at least, when an address
// of the lists is wider than its 14 padded characters, so that the run's
// cells may be wider than counted; about, when the count is 2^53 or more,
// rounded.
enum class SizeKind { exact, at_least, about };

// The bytes of a whole run, from what was read of its lists: `list_bytes`,
// the bytes of every line before the first display (line ends included;
// for an empty list, "No linked list" too); `cell_bytes`, the sum of the
// node cells of the sorted list's nodes, each as wide as its list line
// makes it with its address padded to 14; `disks`; and whether an address
// was wider than 14 characters.
struct RunSize {
    long double bytes = 0;
    SizeKind kind = SizeKind::exact;
};
RunSize run_size(std::uint64_t list_bytes, std::uint64_t cell_bytes, int disks, bool wide_address);

// "exact", "at-least" or "about".
const char *size_kind_text(SizeKind kind);
