/*
 * Replays in process the rand draws of a run seeded with a given second, which drawn_case puts
 * into words and the two searches test second by second against a wanted list.
 */
#include "drawn_list.h"

#include "second_scan.h"

#include <cstdlib>

Generation generation(long long second)
{
    // Reseeding restarts the process-wide rand sequence, so a caller's own draws do not carry on
    // across this call.
    std::srand(static_cast<unsigned>(second));
    Generation out;
    int value = std::rand() % 100;
    for (; value < 75; value = std::rand() % 100) {
        std::string tag;
        for (int i = 0; i < 9; ++i) {
            // The remainder runs from 0 to 24, so tags hold 'A' to 'Y' and never 'Z'.
            tag += static_cast<char>('A' + std::rand() % 25);
        }
        out.list.insert(out.list.begin(), {value, tag});
    }
    out.stop = value;
    return out;
}

std::string drawn_case(long long second)
{
    const Generation drawn = generation(second);
    return "second " + std::to_string(second) + ": " + std::to_string(drawn.list.size()) +
           " nodes, stop draw " + std::to_string(drawn.stop);
}

long long second_where(const std::string &what,
                       const std::function<bool(const Generation &)> &wanted)
{
    return first_second_that_draws(what, [&wanted](long long t) { return wanted(generation(t)); });
}

long long second_with_nodes(std::size_t nodes)
{
    return second_where(std::to_string(nodes) + " nodes",
                        [nodes](const Generation &drawn) { return drawn.list.size() == nodes; });
}
