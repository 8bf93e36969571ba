// A caller of the display functions and of hanoi_tower for the tests that
// need a process of its own (a write injector preloaded): each argument is
// one step, taken in order on a one-node Tower 1 and two empty towers.
//   unbuffered  stdout's stream writes each call at once (setvbuf _IONBF)
//   text        writes the marker line "<k>\n", k counting the markers from 1
//   flush       flushes stdout's stream, its result left to the stream's
//               error state
//   noerrno     sets errno to 0
//   extra       printextra of Tower 1's head as a node cell
//   tof         printftof of the three towers
//   hanoi       hanoi_tower of Tower 1's one node onto Tower 3
// Returns 0 once every step is taken; 64 for a step it does not know.
#include "tagged_list.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    char tag[sizeof(TaggedNode::s)] = "ONE";
    TaggedNode *tower1 = adv_add_head(nullptr, 1, tag);
    TaggedNode *tower2 = nullptr;
    TaggedNode *tower3 = nullptr;
    int markers = 0;
    for (int i = 1; i < argc; ++i) {
        const char *step = argv[i];
        if (std::strcmp(step, "unbuffered") == 0) {
            std::setvbuf(stdout, nullptr, _IONBF, 0);
        } else if (std::strcmp(step, "text") == 0) {
            std::printf("<%d>\n", ++markers);
        } else if (std::strcmp(step, "flush") == 0) {
            std::fflush(stdout);
        } else if (std::strcmp(step, "noerrno") == 0) {
            errno = 0;
        } else if (std::strcmp(step, "extra") == 0) {
            printextra(tower1, 1, 1);
        } else if (std::strcmp(step, "tof") == 0) {
            printftof(tower1, tower2, tower3);
        } else if (std::strcmp(step, "hanoi") == 0) {
            hanoi_tower(length(tower1), &tower1, &tower3, &tower2, &tower1, &tower2, &tower3);
        } else {
            std::fprintf(stderr, "library_calls: no step %s\n", step);
            return 64;
        }
    }
    return 0;
}
