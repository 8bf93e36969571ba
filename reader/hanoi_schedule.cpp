// The schedule of hanoi_schedule.h. Each function walks down the recursion
// of move_tower from the whole run's call, one call a level:
//
//   move_tower(k, source, destination, spare):
//     k = 1:  show if destination is empty; move; show if source is empty
//     k >= 2: move_tower(k - 1, source, spare, destination)   first call
//             show; move; show                                 before, after
//             move_tower(k - 1, spare, destination, source)    second call
//
// A call of k disks makes 2^k - 1 moves, its own the 2^(k-1)th of them.
// How many displays it shows depends on k and on which of its three towers
// hold no other disk, which the table of Schedule keeps.
#include "hanoi_schedule.h"

#include "display_format.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();

std::uint64_t add(std::uint64_t a, std::uint64_t b)
{
    return a > kMost - b ? kMost : a + b;
}

// 2^k, or kMost when it does not fit.
std::uint64_t power_of_two(int k)
{
    return k >= 64 ? kMost : std::uint64_t{1} << k;
}

// The case bits of Schedule: which of a call's towers hold no other disk.
constexpr int kSourceEmpty = 1;
constexpr int kDestinationEmpty = 2;
constexpr int kSpareEmpty = 4;

// The cases of a call's first and second recursive calls. The first moves
// to the spare over the k-th disk, left on the source; the second moves
// from the spare onto the destination, which then holds the k-th disk.
int first_case(int empty)
{
    return ((empty & kSpareEmpty) != 0 ? kDestinationEmpty : 0) |
           ((empty & kDestinationEmpty) != 0 ? kSpareEmpty : 0);
}

int second_case(int empty)
{
    return ((empty & kSpareEmpty) != 0 ? kSourceEmpty : 0) |
           ((empty & kSourceEmpty) != 0 ? kSpareEmpty : 0);
}

ActiveCall first_call_of(const ActiveCall &call)
{
    return {call.disks - 1, call.source, call.spare, call.destination, CallPlace::first_call};
}

ActiveCall second_call_of(const ActiveCall &call)
{
    return {call.disks - 1, call.spare, call.destination, call.source, CallPlace::first_call};
}

ActiveCall whole_run(int disks)
{
    return {disks, 0, 2, 1, CallPlace::first_call};
}

std::string tower_name(int tower)
{
    return "Tower " + std::to_string(tower + 1);
}

std::string step_name(const ActiveCall &call)
{
    return "the " + std::to_string(call.disks) + "-disk step from " + tower_name(call.source) +
           " to " + tower_name(call.destination);
}

// The calls of one level of the recursion, all of the same k, counted by
// the disks below theirs on their source (a) and destination (b); the
// spare's (c) is what the level's total leaves, n - k - a - b. Stored as a
// triangle, row a holding b from 0 to the most that the level allows, with
// the span of each row that may hold a count.
struct CallLevel {
    int most = 0;  // the largest a + b of any level, n - 1
    std::vector<long double> count;
    std::vector<int> low, high;  // per a: the span of b written, empty when low > high
};

CallLevel empty_level(int most)
{
    const auto rows = static_cast<std::size_t>(most) + 1;
    return {most, std::vector<long double>(rows * (rows + 1) / 2, 0.0L),
            std::vector<int>(rows, most + 1), std::vector<int>(rows, -1)};
}

std::size_t level_index(const CallLevel &level, int a, int b)
{
    const auto row = static_cast<std::size_t>(a);
    const auto width = static_cast<std::size_t>(level.most) + 1;
    return row * width - row * (row - 1) / 2 + static_cast<std::size_t>(b);
}

void add_calls(CallLevel &level, int a, int b, long double calls)
{
    level.count[level_index(level, a, b)] += calls;
    const auto row = static_cast<std::size_t>(a);
    level.low[row] = std::min(level.low[row], b);
    level.high[row] = std::max(level.high[row], b);
}

}  // namespace

Schedule make_schedule(int disks)
{
    Schedule schedule;
    schedule.disks = std::max(disks, 0);
    schedule.shows.resize(static_cast<std::size_t>(schedule.disks) + 1);
    schedule.shows[0].fill(0);
    for (std::size_t k = 1; k < schedule.shows.size(); ++k) {
        for (int empty = 0; empty < 8; ++empty) {
            std::uint64_t shows = 0;
            if (k == 1) {
                shows = ((empty & kDestinationEmpty) != 0 ? 1 : 0) +
                        ((empty & kSourceEmpty) != 0 ? 1 : 0);
            } else {
                shows =
                    add(add(schedule.shows[k - 1][static_cast<std::size_t>(first_case(empty))], 2),
                        schedule.shows[k - 1][static_cast<std::size_t>(second_case(empty))]);
            }
            schedule.shows[k][static_cast<std::size_t>(empty)] = shows;
        }
    }
    return schedule;
}

std::uint64_t scheduled_displays(const Schedule &schedule)
{
    return display_count(schedule.disks);
}

bool locate_display(const Schedule &schedule, std::uint64_t index, DisplaySpot &spot)
{
    if (index == 0 || index > scheduled_displays(schedule)) {
        return false;
    }
    spot.calls.clear();
    spot.moves = 0;
    ActiveCall call = whole_run(schedule.disks);
    int empty = kSourceEmpty | kDestinationEmpty | kSpareEmpty;
    std::uint64_t left = index - 1;  // displays of this call before the one sought
    for (;;) {
        const auto k = static_cast<std::size_t>(call.disks);
        if (call.disks == 1) {
            const bool before = (empty & kDestinationEmpty) != 0 && left == 0;
            call.place = before ? CallPlace::before_move : CallPlace::after_move;
            spot.moves = add(spot.moves, before ? 0 : 1);
            spot.calls.push_back(call);
            return true;
        }
        const std::uint64_t half = power_of_two(call.disks - 1);
        const std::uint64_t first =
            schedule.shows[k - 1][static_cast<std::size_t>(first_case(empty))];
        if (left < first) {
            call.place = CallPlace::first_call;
            spot.calls.push_back(call);
            call = first_call_of(call);
            empty = first_case(empty);
        } else if (left - first < 2) {
            const bool before = left == first;
            call.place = before ? CallPlace::before_move : CallPlace::after_move;
            spot.moves = add(spot.moves, before ? half - 1 : half);
            spot.calls.push_back(call);
            return true;
        } else {
            call.place = CallPlace::second_call;
            spot.calls.push_back(call);
            spot.moves = add(spot.moves, half);
            left -= first + 2;
            call = second_call_of(call);
            empty = second_case(empty);
        }
    }
}

bool scheduled_move(int disks, std::uint64_t number, ScheduledMove &move)
{
    if (disks < 1 || number == 0 || (disks < 64 && number >= power_of_two(disks))) {
        return false;
    }
    ActiveCall call = whole_run(disks);
    for (;;) {
        const std::uint64_t half = power_of_two(call.disks - 1);
        if (number == half) {
            move = {call.disks - 1, call.source, call.destination};
            return true;
        }
        if (number < half) {
            call = first_call_of(call);
        } else {
            number -= half;
            call = second_call_of(call);
        }
    }
}

std::array<std::vector<int>, 3> towers_after(int disks, std::uint64_t moves)
{
    // Each call's own disk is on its source until the call's own move, on
    // its destination after it; the smaller disks are placed by the call
    // that is then running. Placing goes from the largest disk up, so each
    // tower's list is built bottom first and turned at the end.
    std::array<std::vector<int>, 3> towers;
    if (disks < 1) {
        return towers;
    }
    ActiveCall call = whole_run(disks);
    std::uint64_t done = moves;
    while (call.disks >= 1) {
        const std::uint64_t half = power_of_two(call.disks - 1);
        if (done < half) {
            towers[static_cast<std::size_t>(call.source)].push_back(call.disks - 1);
            call = first_call_of(call);
        } else {
            towers[static_cast<std::size_t>(call.destination)].push_back(call.disks - 1);
            done -= half;
            call = second_call_of(call);
        }
    }
    for (std::vector<int> &tower : towers) {
        std::reverse(tower.begin(), tower.end());
    }
    return towers;
}

std::string repeat_reason(const DisplaySpot &before, const DisplaySpot &now)
{
    if (before.calls.empty() || now.calls.empty() || before.moves != now.moves) {
        return {};
    }
    const ActiveCall &shown = before.calls.back();
    const ActiveCall &showing = now.calls.back();
    std::string reason = step_name(shown) + " showed this state after its move";
    if (shown.disks == 1) {
        reason += " (its source, " + tower_name(shown.source) + ", had become empty)";
    }
    reason += ", and " + step_name(showing) + " shows it again before its own";
    if (showing.disks == 1) {
        reason += " (its destination, " + tower_name(showing.destination) + ", is empty)";
    }
    return reason;
}

std::string call_text(const ActiveCall &call)
{
    return std::to_string(call.disks) + ":" + std::to_string(call.source + 1) + ">" +
           std::to_string(call.destination + 1);
}

std::uint64_t display_count(int disks)
{
    if (disks <= 0) {
        return 0;
    }
    const int m = (disks + 1) / 2;
    return add(power_of_two(disks), power_of_two(m) - 2);
}

std::string display_count_text(int disks)
{
    if (disks <= 62) {
        return std::to_string(display_count(disks));
    }
    return "2^" + std::to_string(disks) + " + 2^" + std::to_string((disks + 1) / 2) + " - 2";
}

long double row_line_count(int disks)
{
    // Level by level from the whole run's call down, the calls of k disks
    // counted by how many disks lie below theirs on each of their towers.
    // A call of k >= 2 shows the towers before and after its own move, its
    // spare then holding its k - 1 smaller disks; a call of one disk shows
    // before its move when its destination is empty and after it when its
    // source is. Its first call moves k - 1 disks to its spare over its
    // own disk, its second from the spare onto its destination.
    long double rows = 0;
    if (disks <= 0) {
        return rows;
    }
    CallLevel level = empty_level(disks - 1);
    CallLevel next = empty_level(disks - 1);
    add_calls(level, 0, 0, 1);
    for (int k = disks; k >= 1; --k) {
        const int below = disks - k;
        // A count this far below the level's 2^below calls adds less than
        // the long double's last bit to the sum, and the counts below it
        // are skipped, so that the work follows the calls that count: none
        // is skipped below 89 disks.
        const long double least = std::ldexp(1.0L, below - 88);
        for (int a = 0; a <= below; ++a) {
            const auto row = static_cast<std::size_t>(a);
            for (int b = level.low[row]; b <= level.high[row]; ++b) {
                long double &slot = level.count[level_index(level, a, b)];
                const long double calls = slot;
                slot = 0;
                if (calls < least) {
                    continue;
                }
                const int c = below - a - b;
                if (k == 1) {
                    rows += calls * ((b == 0 ? std::max({a + 1, b, c}) : 0) +
                                     (a == 0 ? std::max({a, b + 1, c}) : 0));
                    continue;
                }
                rows += calls * (std::max({a + 1, b, c + k - 1}) + std::max({a, b + 1, c + k - 1}));
                add_calls(next, a + 1, c, calls);
                add_calls(next, c, b + 1, calls);
            }
            level.low[row] = disks;
            level.high[row] = -1;
        }
        std::swap(level, next);
    }
    return rows;
}

RunSize run_size(std::uint64_t list_bytes, std::uint64_t cell_bytes, int disks, bool wide_address)
{
    RunSize size;
    size.bytes = static_cast<long double>(list_bytes);
    if (disks > 0) {
        // Every display shows each disk once in its node cell; its other
        // cells, 3 a row line, are filler, and each row line has its line end.
        const long double displays =
            disks < 64 ? static_cast<long double>(display_count(disks))
                       : std::ldexp(1.0L, disks) + std::ldexp(1.0L, (disks + 1) / 2) - 2;
        const long double filler = text_size(kFiller);
        size.bytes += displays * (static_cast<long double>(cell_bytes) - filler * disks +
                                  static_cast<long double>(text_size(kFooter))) +
                      row_line_count(disks) * (3 * filler + 1);
    }
    if (size.bytes >= 9007199254740992.0L) {
        size.kind = SizeKind::about;
    } else if (wide_address) {
        size.kind = SizeKind::at_least;
    } else {
        size.kind = SizeKind::exact;
    }
    return size;
}

const char *size_kind_text(SizeKind kind)
{
    switch (kind) {
    case SizeKind::exact:
        return "exact";
    case SizeKind::at_least:
        return "at-least";
    case SizeKind::about:
        return "about";
    }
    return "exact";
}
