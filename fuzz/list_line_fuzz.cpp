// Fuzz target: read_list_line over one line. A line it takes holds a tag
// of at most a tag field's bytes.
#include "display_format.h"
#include "fuzz_checks.h"
#include "hanoi_output.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    ListLine node;
    if (read_list_line(as_text(data, size), node)) {
        require(node.tag.size() <= kTagSize, "a list line's tag fits its field");
    }
    return 0;
}
