// Fuzz target: read_displays over a text, asked for the place of what
// follows the last display (first byte odd) or not (even). The place given
// back is within the text, and a reading that takes the whole text as
// displays takes it with or without that place asked for.
#include "fuzz_checks.h"
#include "hanoi_text.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const std::string_view text = as_text(data + 1, size - 1);
    std::vector<ShownTowers> displays;
    ReadError error;
    if (data[0] % 2 == 0) {
        if (!read_displays(text, displays, error)) {
            check_refusal(error, lines_of(text));
        }
        return 0;
    }
    std::size_t rest = 0;
    if (!read_displays(text, displays, error, &rest, 7)) {
        check_refusal(error, lines_of(text) + 6);
        return 0;
    }
    require(rest <= text.size(), "what follows the displays is within the text");
    std::vector<ShownTowers> whole;
    ReadError whole_error;
    const bool fits = read_displays(text.substr(0, rest), whole, whole_error);
    require(fits && whole == displays, "the displays before the rest read as the same displays");
    return 0;
}
