/*
 * Runs the tower recursion on disk counts alone, keeping a copy of its call stack in step with the
 * real one; each show snapshots that copy with the move total, and calls_record turns a snapshot
 * into text.
 */
#include "recursion_model.h"

namespace {

constexpr int kFirst = 0;
constexpr int kBefore = 1;
constexpr int kAfter = 2;
constexpr int kSecond = 3;

struct Walk {
    std::array<int, 3> count{};
    std::vector<NotedCall> stack;
    std::uint64_t moves = 0;
    std::vector<Noted> shows;
};

void show(Walk &walk)
{
    walk.shows.push_back({walk.stack, walk.moves});
}

void move_disk(Walk &walk, int from, int to)
{
    --walk.count[static_cast<std::size_t>(from)];
    ++walk.count[static_cast<std::size_t>(to)];
    ++walk.moves;
}

void move_tower(Walk &walk, int n, int s, int d, int p)
{
    walk.stack.push_back({n, s, d, kBefore});
    if (n == 1) {
        // A one-disk call shows only if its destination starts empty or its source ends empty, so
        // n = 2 notes four shows in all, at 0, 1, 2 and 3 moves.
        if (walk.count[static_cast<std::size_t>(d)] == 0) {
            show(walk);
        }
        move_disk(walk, s, d);
        walk.stack.back()[3] = kAfter;
        if (walk.count[static_cast<std::size_t>(s)] == 0) {
            show(walk);
        }
    } else {
        // Reached through back() each time, because pushes in the recursion may reallocate the
        // vector.
        walk.stack.back()[3] = kFirst;
        move_tower(walk, n - 1, s, p, d);
        walk.stack.back()[3] = kBefore;
        show(walk);
        move_disk(walk, s, d);
        walk.stack.back()[3] = kAfter;
        show(walk);
        walk.stack.back()[3] = kSecond;
        move_tower(walk, n - 1, p, d, s);
    }
    walk.stack.pop_back();
}

}  // namespace

std::vector<Noted> noted_shows(int n)
{
    Walk walk;
    walk.count[0] = n;
    if (n > 0) {
        move_tower(walk, n, 0, 2, 1);
    }
    return walk.shows;
}

std::string calls_record(const Noted &noted)
{
    std::string text;
    for (const NotedCall &call : noted.calls) {
        text += std::to_string(call[0]) + ":" + std::to_string(call[1] + 1) + ">" +
                std::to_string(call[2] + 1) + " ";
    }
    // Needs at least one call; show guarantees it by running only between push and pop.
    return text + (noted.calls.back()[3] == kBefore ? "before" : "after");
}
