// hanoi-recursion N: the tests' model of a run of N disks
// (hanoi_recursion.h), one line a display, for the scripts' tests. Each
// line holds five fields separated by tabs: the display's number; the
// moves made before it; the move just made, "NUMBER DISK FROM TO" with the
// towers from 1 to 3, or "-" before the first; the active calls as the
// watch records give them; the towers, each one's disk ranks from the top,
// "|" between two towers. Status 2 with a usage line for a missing or bad
// N (0 to 20); 1 when the output cannot be written.
#include "hanoi_recursion.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char **argv)
{
    char *end = nullptr;
    const long n = argc == 2 ? std::strtol(argv[1], &end, 10) : -1;
    if (argc != 2 || end == argv[1] || *end != '\0' || n < 0 || n > 20) {
        std::fputs("usage: hanoi-recursion N (0 to 20)\n", stderr);
        return 2;
    }
    std::uint64_t display = 0;
    walk_recursion(static_cast<int>(n), [&display](const ModelShow &show) {
        const std::string move =
            show.last.number == 0
                ? "-"
                : std::to_string(show.last.number) + " " + std::to_string(show.last.disk) + " " +
                      std::to_string(show.last.from + 1) + " " + std::to_string(show.last.to + 1);
        std::printf("%llu\t%llu\t%s\t%s\t%s\n", static_cast<unsigned long long>(++display),
                    static_cast<unsigned long long>(show.moves), move.c_str(),
                    calls_record(show).c_str(), towers_record(show.towers).c_str());
        return true;
    });
    return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : 1;
}
