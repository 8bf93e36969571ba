/*
 * Works out what a run of the mover must show without calling the mover. classic_states builds the
 * sequence of tower states, shown_moves decides from neighbouring states which moves are displayed
 * and on which side, and display_schedule turns that into state indices. calls_at finds the active
 * calls from the move number alone. The last two functions bring printed displays into a form that
 * can be compared with those states.
 */
#include "hanoi_model.h"

#include <map>
#include <string>
#include <utility>

// Needs two different towers, at least n disks on the source, and tags that are unique over all
// three towers, since sizes are looked up by tag.
std::vector<Towers> classic_states(const Towers &start, int n, int source, int destination)
{
    const int spare = 3 - source - destination;
    // The binary formula moves a tower from peg 0 to peg 2 for odd n and to
    // peg 1 for even n.
    const std::array<int, 3> peg = n % 2 == 1 ? std::array<int, 3>{source, spare, destination}
                                              : std::array<int, 3>{source, destination, spare};
    std::map<std::string, int> size;  // 0 for the top disk moved, n and more for the rest
    int rank = 0;
    for (const Contents &tower : start) {
        for (const Disk &disk : tower) {
            size[disk.tag] = n + rank++;
        }
    }
    // Overwrites the ranks of the n disks that move with 0 to n - 1, so each disk that stays put
    // counts as larger than all of them.
    for (int i = 0; i < n; ++i) {
        size[start[static_cast<std::size_t>(source)][static_cast<std::size_t>(i)].tag] = i;
    }

    std::vector<Towers> states = {start};
    Towers now = start;
    for (unsigned long move = 1; move < (1UL << n); ++move) {
        // For n = 3, move 3 gives 3 & 2 = 2 and (3 | 2) + 1 = 4, which is 1 modulo 3: from peg 2,
        // the destination, to peg 1, the spare.
        Contents &from = now[static_cast<std::size_t>(peg[(move & (move - 1)) % 3])];
        Contents &to = now[static_cast<std::size_t>(peg[((move | (move - 1)) + 1) % 3])];
        EXPECT_FALSE(from.empty()) << "move " << move;
        // The expectation above does not stop the function, and front() on an empty vector is
        // undefined.
        if (from.empty()) {
            return states;
        }
        EXPECT_TRUE(to.empty() || size[to.front().tag] > size[from.front().tag])
            << "move " << move << " puts a disk on a smaller one";
        to.insert(to.begin(), from.front());
        from.erase(from.begin());
        states.push_back(now);
    }
    return states;
}

std::vector<ShownMove> shown_moves(const std::vector<Towers> &states)
{
    std::vector<ShownMove> shown;
    for (std::size_t move = 1; move < states.size(); ++move) {
        const Towers &before = states[move - 1];
        const Towers &after = states[move];
        if (move % 2 == 0) {
            shown.push_back({move, false});
            shown.push_back({move, true});
            continue;
        }
        // The tower that gains a disk is the destination, the one that
        // loses it the source.
        for (std::size_t tower = 0; tower < 3; ++tower) {
            // This and the next check are independent: a single disk's only move fills an empty
            // tower and empties another, so it is shown on both sides.
            if (after[tower].size() > before[tower].size() && before[tower].empty()) {
                shown.push_back({move, false});
            }
        }
        for (std::size_t tower = 0; tower < 3; ++tower) {
            if (after[tower].size() < before[tower].size() && after[tower].empty()) {
                shown.push_back({move, true});
            }
        }
    }
    return shown;
}

std::vector<std::size_t> display_schedule(const std::vector<Towers> &states)
{
    std::vector<std::size_t> shown;
    for (const ShownMove &at : shown_moves(states)) {
        // states[k] is the state after move k, so "before" is one index lower. Three disks give 0,
        // 1, 2, 3, 3, 4, 4, 5, 6, 7.
        shown.push_back(at.after ? at.move : at.move - 1);
    }
    return shown;
}

std::vector<Call> calls_at(int n, std::size_t move, bool after)
{
    std::vector<Call> chain;
    int source = 0;
    int destination = 2;
    int spare = 1;
    for (int disks = n; disks >= 1; --disks) {
        // A call for `disks` disks makes 2^disks - 1 moves, its own in the middle. With n = 3 and
        // move 6, the top call's own is 4, so the search enters its second call with move 2, which
        // is that call's own move, from tower 1 to tower 2.
        const std::size_t own = std::size_t{1} << (disks - 1);
        if (move == own) {
            chain.push_back(
                {disks, source, destination, spare, after ? CallStep::After : CallStep::Before});
            break;
        }
        if (move < own) {
            chain.push_back({disks, source, destination, spare, CallStep::First});
            std::swap(destination, spare);
        } else {
            chain.push_back({disks, source, destination, spare, CallStep::Second});
            move -= own;
            std::swap(source, spare);
        }
    }
    return chain;
}

// A moved disk gets a new address, so only value and tag can be compared with the modelled states.
Towers without_addresses(const ShownTowers &shown)
{
    Towers towers;
    for (std::size_t column = 0; column < 3; ++column) {
        for (const ShownDisk &disk : shown[column]) {
            towers[column].push_back({disk.data, disk.tag});
        }
    }
    return towers;
}

::testing::AssertionResult parse_displays(const std::string &text,
                                          std::vector<ShownTowers> &displays)
{
    ReadError error;
    if (!read_displays(text, displays, error)) {
        return ::testing::AssertionFailure() << error_text(error);
    }
    return ::testing::AssertionSuccess();
}
