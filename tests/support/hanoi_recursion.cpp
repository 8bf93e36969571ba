// The model of hanoi_recursion.h: move_tower as the program writes it,
// with a show where the program shows the towers.
#include "hanoi_recursion.h"

namespace {

// The walk's own state is the display it hands on: `now.calls` is the
// stack of active calls, `now.towers` the towers. `moved`, when given, is
// handed the state after each move, its maker's step After; the walk stops
// when either visitor returns false.
struct Walk {
    ModelShow now;
    // Held by reference, so the function object must outlive the walk; calls_of_move names its two
    // lambdas as locals for that reason.
    const std::function<bool(const ModelShow &)> &visit;
    const std::function<bool(const ModelShow &)> *moved = nullptr;
    bool going = true;
};

void show(Walk &walk, CallStep step)
{
    walk.now.calls.back().step = step;
    // The short circuit keeps a visitor that has returned false from being called again. Calls
    // still unwinding go on to make their own move, so whatever a visitor wants to keep it must
    // copy before it returns.
    walk.going = walk.going && walk.visit(walk.now);
}

void move_disk(Walk &walk, int from, int to)
{
    std::vector<int> &source = walk.now.towers[static_cast<std::size_t>(from)];
    std::vector<int> &destination = walk.now.towers[static_cast<std::size_t>(to)];
    // The front of a tower's vector is its top disk, so a move takes from the front and puts at
    // the front. The source must hold a disk.
    const int disk = source.front();
    source.erase(source.begin());
    destination.insert(destination.begin(), disk);
    // Counted before the move is recorded, so the first move gets number 1 and 0 stays free to
    // mean none.
    ++walk.now.moves;
    walk.now.last = {walk.now.moves, disk, from, to};
    if (walk.moved != nullptr) {
        // The step is still First or Before here, and `moved` is promised After.
        walk.now.calls.back().step = CallStep::After;
        walk.going = walk.going && (*walk.moved)(walk.now);
    }
}

bool empty(const Walk &walk, int tower)
{
    return walk.now.towers[static_cast<std::size_t>(tower)].empty();
}

void move_tower(Walk &walk, int n, int source, int destination, int spare)
{
    if (!walk.going) {
        return;
    }
    walk.now.calls.push_back({n, source, destination, spare, CallStep::First});
    if (n == 1) {
        // A single-disk call shows the towers only when it fills an empty tower or empties its
        // source. With n = 2, the first such call shows Before only, the outer call shows both,
        // and the last shows After only: 4 displays.
        if (empty(walk, destination)) {
            show(walk, CallStep::Before);
        }
        move_disk(walk, source, destination);
        if (empty(walk, source)) {
            show(walk, CallStep::After);
        }
    } else {
        move_tower(walk, n - 1, source, spare, destination);
        show(walk, CallStep::Before);
        move_disk(walk, source, destination);
        show(walk, CallStep::After);
        // Set before the recursion, so that displays inside it find this call marked Second.
        walk.now.calls.back().step = CallStep::Second;
        move_tower(walk, n - 1, spare, destination, source);
    }
    walk.now.calls.pop_back();
}

}  // namespace

void walk_recursion(int n, const std::function<bool(const ModelShow &)> &visit)
{
    Walk walk{{}, visit};
    for (int disk = 0; disk < n; ++disk) {
        walk.now.towers[0].push_back(disk);
    }
    // The recursion ends at n == 1, so a smaller n must not enter it.
    if (n > 0) {
        move_tower(walk, n, 0, 2, 1);
    }
}

std::vector<Call> calls_of_move(int n, std::uint64_t move)
{
    std::vector<Call> found;
    const std::function<bool(const ModelShow &)> shows = [](const ModelShow &) { return true; };
    const std::function<bool(const ModelShow &)> moved = [&](const ModelShow &now) {
        // The calls are copied at the wanted move, before unwinding pops them. For n = 3 and move
        // 2 the result is the call of 3 at First and the call of 2 at After.
        if (now.moves < move) {
            return true;
        }
        found = now.calls;
        return false;
    };
    Walk walk{{}, shows, &moved};
    for (int disk = 0; disk < n; ++disk) {
        walk.now.towers[0].push_back(disk);
    }
    // Move 0 has to be kept out: the count is already 1 at the first move, so its calls would be
    // returned.
    if (n > 0 && move > 0) {
        move_tower(walk, n, 0, 2, 1);
    }
    return found;
}

std::vector<ModelShow> recursion_shows(int n)
{
    std::vector<ModelShow> shows;
    walk_recursion(n, [&shows](const ModelShow &show) {
        shows.push_back(show);
        return true;
    });
    return shows;
}

ModelShow recursion_show(int n, std::uint64_t display)
{
    ModelShow found;
    std::uint64_t seen = 0;
    walk_recursion(n, [&](const ModelShow &show) {
        if (++seen < display) {
            return true;
        }
        found = show;
        return false;
    });
    return found;
}

std::string calls_record(const ModelShow &show)
{
    std::string text;
    for (const Call &call : show.calls) {
        text += std::to_string(call.n) + ":" + std::to_string(call.source + 1) + ">" +
                std::to_string(call.destination + 1) + " ";
    }
    // Reads the innermost call, so the show must have at least one; the empty show that
    // recursion_show returns past the last display must not come here.
    return text + (show.calls.back().step == CallStep::Before ? "before" : "after");
}

std::string towers_record(const RankTowers &towers)
{
    std::string text;
    for (std::size_t t = 0; t < towers.size(); ++t) {
        text += t == 0 ? "" : "|";
        for (std::size_t i = 0; i < towers[t].size(); ++i) {
            text += (i == 0 ? "" : " ") + std::to_string(towers[t][i]);
        }
    }
    return text;
}
