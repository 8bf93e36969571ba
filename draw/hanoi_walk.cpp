// The displays of a Hanoi run read one at a time and checked against the
// recursion of move_tower, run here on the sorted list's disks: each display
// is rendered again from the model, with the addresses seen so far, and
// compared with what the program printed, cell by cell.
#include "pictures.h"

#include <algorithm>
#include <map>
#include <string_view>

namespace {

constexpr std::string_view kFiller = "*********************************|";
constexpr std::string_view kTitle = "Tower 1                           |"
                                    "Tower 2                           |"
                                    "Tower 3                           |";
const std::string kRule(106, '-');

// The right-aligned text of at least `width` characters, as printf's %Ns.
std::string padded(const std::string &text, std::size_t width)
{
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// The model's towers: each a stack of disk numbers (0 the smallest), the
// head at the back; each disk's current address, -1 until it is seen.
struct Walk {
    std::istream &in;
    const std::vector<ListNode> &disks;
    PlayedRun &run;
    std::string &error;
    std::array<std::vector<int>, 3> towers;
    std::vector<long> address;  // index into run.addresses, by disk
    std::map<std::string, std::uint32_t> known;
    int pending = -1;  // the disk of the last move until a display shows its new node
};

std::uint32_t interned(Walk &walk, const std::string &address)
{
    const auto [at, added] =
        walk.known.emplace(address, static_cast<std::uint32_t>(walk.run.addresses.size()));
    if (added) {
        walk.run.addresses.push_back(address);
    }
    return at->second;
}

bool failed(Walk &walk, const std::string &what)
{
    walk.error = "display " + std::to_string(walk.run.displays + 1) + ": " + what;
    return false;
}

// One node cell of `disk` at `at` in `line`; its address is learnt when the
// disk has none yet (its new node after a move), and checked otherwise.
bool read_cell(Walk &walk, const std::string &line, std::size_t &at, int disk)
{
    const ListNode &node = walk.disks[static_cast<std::size_t>(disk)];
    const std::size_t open = at;
    const std::size_t close = line.find(']', open);
    if (close == std::string::npos || line[open] != '[') {
        return failed(walk, "expected the node cell of " + node.tag + " at column " +
                                std::to_string(open + 1) + ", found " + line.substr(open));
    }
    std::string address = line.substr(open + 1, close - open - 1);
    address.erase(0, address.find_first_not_of(' '));
    const std::string expected = "[" + padded(address, 14) + "] data: [" +
                                 padded(std::to_string(node.data), 4) + "] s[" + node.tag + "]|";
    if (line.compare(open, expected.size(), expected) != 0) {
        return failed(walk, "expected " + expected + ", found " + line.substr(open));
    }
    const std::uint32_t index = interned(walk, address);
    long &current = walk.address[static_cast<std::size_t>(disk)];
    if (current < 0) {
        current = index;
    } else if (current != static_cast<long>(index)) {
        return failed(walk, node.tag + " at " + address + ", not at " +
                                walk.run.addresses[static_cast<std::size_t>(current)] +
                                " where the last display showed it");
    }
    at += expected.size();
    return true;
}

// Reads the next display and checks it against the model's towers.
bool show_towers(Walk &walk)
{
    std::size_t rows = 0;
    for (const auto &tower : walk.towers) {
        rows = std::max(rows, tower.size());
    }
    std::string line;
    for (std::size_t row = rows; row >= 1; --row) {
        if (!std::getline(walk.in, line)) {
            return failed(walk, "the output ends before the display");
        }
        std::size_t at = 0;
        for (const auto &tower : walk.towers) {
            if (tower.size() >= row) {
                if (!read_cell(walk, line, at, tower[tower.size() - row])) {
                    return false;
                }
            } else if (line.compare(at, kFiller.size(), kFiller) != 0) {
                return failed(walk, "expected a filler cell at column " + std::to_string(at + 1) +
                                        ", found " + line.substr(at));
            } else {
                at += kFiller.size();
            }
        }
        if (at != line.size()) {
            return failed(walk, "the row line goes on after its three cells: " + line.substr(at));
        }
    }
    for (const std::string_view expected :
         {std::string_view(kRule), kTitle, std::string_view(kRule), std::string_view()}) {
        if (!std::getline(walk.in, line) || line != expected) {
            return failed(walk, "expected the footer line \"" + std::string(expected) +
                                    "\", found \"" + line + "\"");
        }
    }
    ++walk.run.displays;
    if (walk.pending >= 0) {
        walk.run.moved_to.push_back(
            static_cast<std::uint32_t>(walk.address[static_cast<std::size_t>(walk.pending)]));
        walk.pending = -1;
    }
    return true;
}

// A move as move_head makes it: the disk gets a new node, whose address the
// next display shows.
void move_head(Walk &walk, int source, int destination)
{
    auto &from = walk.towers[static_cast<std::size_t>(source)];
    const int disk = from.back();
    from.pop_back();
    walk.towers[static_cast<std::size_t>(destination)].push_back(disk);
    walk.address[static_cast<std::size_t>(disk)] = -1;
    walk.pending = disk;
}

// move_tower's recursion, with its shows and moves.
bool move_tower(Walk &walk, int n, int source, int destination, int spare)
{
    auto empty = [&walk](int tower) { return walk.towers[static_cast<std::size_t>(tower)].empty(); };
    if (n == 1) {
        if (empty(destination) && !show_towers(walk)) {
            return false;
        }
        move_head(walk, source, destination);
        // Every state is shown: when the source keeps disks, the step of
        // the caller shows this one before its own move.
        return !empty(source) || show_towers(walk);
    }
    if (!move_tower(walk, n - 1, source, spare, destination) || !show_towers(walk)) {
        return false;
    }
    move_head(walk, source, destination);
    return show_towers(walk) &&
           move_tower(walk, n - 1, spare, destination, source);
}

}  // namespace

bool walk_displays(std::istream &in, const std::vector<ListNode> &sorted, PlayedRun &run,
                   std::string &error)
{
    run = PlayedRun{};
    Walk walk{in, sorted, run, error, {}, {}, {}, -1};
    const int n = static_cast<int>(sorted.size());
    for (int disk = n - 1; disk >= 0; --disk) {
        walk.towers[0].push_back(disk);
    }
    for (const ListNode &node : sorted) {
        walk.address.push_back(interned(walk, node.self));
    }
    if (n == 0 || !move_tower(walk, n, 0, 2, 1)) {
        error = n == 0 ? "no disk to move" : error;
        return false;
    }
    if (in.peek() != std::char_traits<char>::eof()) {
        return failed(walk, "the output goes on after the last display");
    }
    return true;
}
