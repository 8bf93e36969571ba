// list_hanoi: a random tagged list, printed, sorted, printed again, then moved
// node by node from Tower 1 to Tower 3 by the Towers of Hanoi procedure with
// the three towers shown along the way. The run depends only on the clock's
// second at start.
#include "tagged_list.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// Once a write of standard output has failed, nothing more is computed or
// written: the run ends with status 4 and the error of that write
// (flush_output), so what reached the output is a prefix of the whole.
void stop_if_output_failed()
{
    if (std::ferror(stdout) != 0) {
        flush_output();
    }
}

}  // namespace

int main()
{
    TaggedNode *tower1 = nullptr;
    TaggedNode *tower2 = nullptr;
    TaggedNode *tower3 = nullptr;

    std::srand(static_cast<unsigned>(std::time(nullptr)));
    std::puts("Generated linked list (method of head)");
    stop_if_output_failed();

    // Values 0 to 74 are kept; the first draw of 75 or more ends the list.
    std::int32_t value = std::rand() % 100;
    while (value < 75) {
        tower1 = add_head(tower1, value);
        value = std::rand() % 100;
    }
    pr(tower1);
    stop_if_output_failed();
    std::printf("Length of linked list is: %d\n", length(tower1));
    stop_if_output_failed();
    std::puts("Sorted linked list");
    stop_if_output_failed();

    sort(tower1);
    pr(tower1);
    stop_if_output_failed();

    // Tower 1 is the source, Tower 3 the destination, Tower 2 the spare; the
    // final towers stay allocated until the process ends.
    hanoi_tower(length(tower1), &tower1, &tower3, &tower2, &tower1, &tower2, &tower3);

    // Text lost to a full device or a closed descriptor fails the run with
    // status 4 instead of passing for success.
    flush_output();
    return 0;
}
