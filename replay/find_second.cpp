// find_second: the first second in a range at which list_hanoi draws a list
// of a wanted length, found by making the program's own draws with the C
// library's srand and rand, without running it.
// usage: find_second FIRST LAST LEAST MOST
// Prints the first second from FIRST to LAST (seconds since the epoch) whose
// list has LEAST to MOST nodes, and exits 0; exits 1, printing nothing, when
// no second of the range draws such a list, 2 for arguments that are not
// that and 3 when the second could not be written.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// The number of nodes that list_hanoi draws when its clock reads `second`,
// counted up to `most + 1`: it seeds rand with the second, then draws a
// value; a value under 75 makes a node, whose tag takes nine more draws,
// and the next value follows; the first value of 75 or more ends the list.
long long nodes_drawn(std::time_t second, long long most)
{
    std::srand(static_cast<unsigned>(second));
    long long nodes = 0;
    while (std::rand() % 100 < 75) {
        if (++nodes > most) {
            return nodes;
        }
        for (int i = 0; i < 9; ++i) {
            std::rand();
        }
    }
    return nodes;
}

// The decimal number at `text` into `value`: false unless the whole text is
// a number from 0 to 999,999,999,999,999,999.
bool read_number(const char *text, long long &value)
{
    char *end = nullptr;
    errno = 0;
    value = std::strtoll(text, &end, 10);
    return *text >= '0' && *text <= '9' && *end == '\0' && errno == 0 &&
           value <= 999'999'999'999'999'999LL;
}

}  // namespace

int main(int argc, char **argv)
{
    long long first = 0;
    long long last = 0;
    long long least = 0;
    long long most = 0;
    if (argc != 5 || !read_number(argv[1], first) || !read_number(argv[2], last) ||
        !read_number(argv[3], least) || !read_number(argv[4], most)) {
        std::fputs("usage: find_second FIRST LAST LEAST MOST\n", stderr);
        return 2;
    }
    for (long long second = first; second <= last; ++second) {
        const long long nodes = nodes_drawn(static_cast<std::time_t>(second), most);
        if (nodes >= least && nodes <= most) {
            std::printf("%lld\n", second);
            return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : 3;
        }
    }
    return 1;
}
