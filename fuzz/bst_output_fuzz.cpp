// Fuzz target: read_bst_output over a whole text. A reading that takes it
// holds the script's four lines and its steps replayed.
#include "bst_output.h"
#include "fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text = as_text(data, size);
    BstOutput output;
    ReadError error;
    if (!read_bst_output(text, output, error)) {
        check_refusal(error, lines_of(text));
        return 0;
    }
    require(output.lines.size() == kScriptLines, "the output is the script's four lines");
    require(output.steps.size() == replay_bst_script().size(), "every step is replayed");
    return 0;
}
