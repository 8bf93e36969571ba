// list_hanoi: a random tagged list, printed, sorted, printed again, then moved
// node by node from Tower 1 to Tower 3 by the Towers of Hanoi procedure with
// the three towers shown along the way. The run depends only on the clock's
// second at start.
#include "display_format.h"
#include "list_output.h"
#include "tagged_list.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

int main()
{
    TaggedNode *tower1 = nullptr;
    TaggedNode *tower2 = nullptr;
    TaggedNode *tower3 = nullptr;

    // The lists' text. What is pending is written before each step that
    // may end the process at an allocation site of its own, a failure held
    // until the lists are complete; a failed write ends the process with
    // status 4 (on a terminal at once), or 6 for an empty list, whatever
    // becomes of its text. What reached the output is a prefix of the whole.
    char bytes[kListBufferSize];
    Output lists = stdout_output(bytes, sizeof bytes);

    std::srand(static_cast<unsigned>(std::time(nullptr)));
    put_line(lists, kHeaderLine);
    write_pending_or_hold(lists);

    // Values 0 to 74 are kept; the first draw of 75 or more ends the list.
    std::int32_t value = std::rand() % 100;
    while (value < 75) {
        tower1 = add_head(tower1, value);
        value = std::rand() % 100;
    }
    put_list(lists, tower1);
    // "Length of linked list is: %d\n"
    char line[64];
    const int size =
        std::snprintf(line, sizeof line, "%s%d\n", kLengthLabel, static_cast<int>(length(tower1)));
    put_bytes(lists, line, static_cast<std::size_t>(size));
    put_line(lists, kSortedTitle);
    write_pending_or_hold(lists);

    sort(tower1);
    put_list(lists, tower1);
    write_pending_or_exit(lists, tower1 == nullptr ? 6 : 4);

    // Tower 1 is the source, Tower 3 the destination, Tower 2 the spare; the
    // final towers stay allocated until the process ends.
    hanoi_tower(length(tower1), &tower1, &tower3, &tower2, &tower1, &tower2, &tower3);
    return 0;
}
