// Fuzz target: read_xor_output over a whole text. A reading that takes it
// holds three texts in each list and the lookups that replay_xor_find makes.
#include "fuzz_checks.h"
#include "xor_output.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text = as_text(data, size);
    XorOutput output;
    ReadError error;
    if (!read_xor_output(text, output, error)) {
        check_refusal(error, lines_of(text));
        return 0;
    }
    require(output.a.size() == 3 && output.b.size() == 3, "each list holds three texts");
    require(output.lookups.size() == replay_xor_find(output.a, output.b).size(),
            "the lookups are those of the replay");
    return 0;
}
