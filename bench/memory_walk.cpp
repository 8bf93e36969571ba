// The machine's memory speed as the page's benchmark sees it: a walk of
// random steps through 32 MiB (each step a load that the cache seldom
// holds), timed, printed as nanoseconds a step. The player page's work a
// step moves with it: a browser's style, layout and paint walk much of
// their memory cold.
//
// usage: memory_walk
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <random>
#include <vector>

int main()
{
    constexpr std::size_t slots = std::size_t{4} << 20;  // 32 MiB of indices
    constexpr long steps = 20'000'000;
    // One cycle through every slot (Sattolo's shuffle), so that the walk
    // never settles into a short loop that the cache would hold.
    std::vector<std::size_t> next(slots);
    for (std::size_t i = 0; i < slots; ++i) {
        next[i] = i;
    }
    std::mt19937_64 draw(1);
    for (std::size_t i = slots - 1; i > 0; --i) {
        const std::size_t j = std::uniform_int_distribution<std::size_t>(0, i - 1)(draw);
        std::swap(next[i], next[j]);
    }
    const auto started = std::chrono::steady_clock::now();
    std::size_t at = 0;
    for (long i = 0; i < steps; ++i) {
        at = next[at];
    }
    const std::chrono::duration<double, std::nano> took =
        std::chrono::steady_clock::now() - started;
    // The last slot printed too, so that the walk cannot be left out.
    std::printf("%.1f ns a step (at slot %zu)\n", took.count() / steps, at);
    return 0;
}
