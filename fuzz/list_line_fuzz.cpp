// Fuzz target: read_list_line over one line (first byte even), or over
// the line that printf writes for fields drawn from the rest (odd), which
// it must read back as those fields whenever the tag fits its field. A
// line it takes holds a tag of at most a tag field's bytes.
#include "display_format.h"
#include "fuzz_checks.h"
#include "hanoi_output.h"
#include "printf_fields.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const std::string_view text = as_text(data + 1, size - 1);
    ListLine node;
    if (data[0] % 2 == 0) {
        if (read_list_line(text, node)) {
            require(node.tag.size() <= kTagSize, "a list line's tag fits its field");
        }
        return 0;
    }
    const PrintedFields fields = fields_of(text);
    const bool fits = fields.tag.size() <= kTagSize;
    require(read_list_line(printed_list_line(fields), node) == fits,
            "a line that printf writes reads when its tag fits");
    if (fits) {
        require(node.prev == fields.prev && node.self == fields.self && node.next == fields.next &&
                    node.data == fields.data && node.tag == fields.tag,
                "a line that printf writes reads as its fields");
    }
    return 0;
}
