/*
 * Plays the Hanoi moves on plain vectors to get the expected towers, and works out which of those
 * states each display shows. classic_states takes every move from the bits of its number, while
 * the display functions use just the count of its states, from which they recover n for the
 * recursion. without_addresses brings parsed displays to the same form, so that the two compare
 * with ==.
 */
#include "hanoi_model.h"

#include <map>
#include <string>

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
            // Tags are the keys, so two disks with one tag would share a rank and spoil the size
            // check.
            size[disk.tag] = n + rank++;
        }
    }
    // Overwrites the ranks given above, so this must come second; the source needs at least n
    // disks.
    for (int i = 0; i < n; ++i) {
        size[start[static_cast<std::size_t>(source)][static_cast<std::size_t>(i)].tag] = i;
    }

    std::vector<Towers> states = {start};
    Towers now = start;
    for (unsigned long move = 1; move < (1UL << n); ++move) {
        // For n = 3, move 4 goes from peg[(4 & 3) % 3] = peg[0], the source, to peg[((4 | 3) + 1)
        // % 3] = peg[2], the destination.
        Contents &from = now[static_cast<std::size_t>(peg[(move & (move - 1)) % 3])];
        Contents &to = now[static_cast<std::size_t>(peg[((move | (move - 1)) + 1) % 3])];
        EXPECT_FALSE(from.empty()) << "move " << move;
        if (from.empty()) {
            return states;
        }
        EXPECT_TRUE(to.empty() || size[to.front().tag] > size[from.front().tag])
            << "move " << move << " puts a disk on a smaller one";
        // Copied before the erase, which destroys the disk that front() refers to.
        to.insert(to.begin(), from.front());
        from.erase(from.begin());
        states.push_back(now);
    }
    return states;
}

namespace {

// The number of disks of a whole tower's 2^n classic states.
int disks_of(const std::vector<Towers> &states)
{
    int n = 0;
    while ((std::size_t{1} << n) < states.size()) {
        ++n;
    }
    return n;
}

}  // namespace

std::vector<ShownMove> shown_moves(const std::vector<Towers> &states)
{
    std::vector<ShownMove> shown;
    if (states.size() < 2) {
        return shown;
    }
    walk_recursion(disks_of(states), [&shown](const ModelShow &show) {
        const bool after = show.calls.back().step == CallStep::After;
        // With 3 moves made, a display before the next move gives {4, false}, one after the last
        // gives {3, true}; display_schedule maps both to state 3.
        shown.push_back({static_cast<std::size_t>(after ? show.moves : show.moves + 1), after});
        return true;
    });
    return shown;
}

std::vector<std::size_t> display_schedule(const std::vector<Towers> &states)
{
    std::vector<std::size_t> shown;
    for (const ShownMove &at : shown_moves(states)) {
        shown.push_back(at.after ? at.move : at.move - 1);
    }
    return shown;
}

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
