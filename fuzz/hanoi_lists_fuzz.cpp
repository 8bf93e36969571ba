// Fuzz target: read_hanoi_lists over a text in memory, then the run's size
// from what it read, as read-output size computes it. A reading that takes
// the lists has read no more than the text, both lists of the same nodes,
// and a sort of one comparison a pair; the size counts at least the lists.
#include "display_format.h"
#include "fuzz_checks.h"
#include "hanoi_output.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text = as_text(data, size);
    TextInput input = memory_input(text);
    HanoiLists lists;
    ReadError error;
    if (!read_hanoi_lists(input, lists, error)) {
        check_refusal(error, lines_of(text));
        return 0;
    }
    require(lists.bytes <= text.size() + 1, "the lists are no more than the text");
    const std::size_t nodes = lists.sorted.size();
    require(lists.generated.size() == nodes, "the two lists hold the same nodes");
    require(lists.sort_steps.size() == nodes * (nodes - (nodes > 0 ? 1 : 0)) / 2,
            "the sort compares each pair once");
    const int disks = static_cast<int>(nodes);
    const std::uint64_t list_bytes = lists.bytes + (disks == 0 ? text_size(kNoList) : 0);
    const RunSize run = run_size(list_bytes, lists.cell_bytes, disks, lists.wide_address);
    require(std::isfinite(run.bytes) && run.bytes >= static_cast<long double>(list_bytes),
            "a run is at least its lists");
    require(!display_count_text(disks).empty(), "a run's displays are counted");
    return 0;
}
