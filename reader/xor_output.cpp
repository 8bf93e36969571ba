// The reading of list_xor's output of xor_output.h.
#include "xor_output.h"

#include <cstddef>

namespace {

constexpr char kBegin[] = "Begin arrays:";
constexpr char kFinal[] = "Final array:";
constexpr std::size_t kTexts = 3;

bool is_text(std::string_view line)
{
    // The size test comes first so that both indexes stay inside the line: "ab" fits, while "",
    // "a" and "ab " do not.
    return line.size() == 2 && (line[0] == 'a' || line[0] == 'b') &&
           (line[1] == 'a' || line[1] == 'b');
}

// Reads the next line into `lines` when `fits` takes it; false, with
// `error` naming the line by its number and `what` it should be, when the
// input has ended there or the line does not fit.
template <typename Fits>
bool take_line(TextInput &input, XorOutput &output, const std::string &what, const Fits &fits,
               ReadError &error)
{
    std::string_view line;
    bool ended = false;
    if (!next_line(input, line, ended)) {
        return failed(error, input.line + 1, what, end_of_input(input));
    }
    if (!fits(line)) {
        return failed(error, input.line, what, quoted(line));
    }
    // Copied, because the view is valid only until the next call of next_line.
    output.lines.emplace_back(line);
    output.last_ended = ended;
    return true;
}

bool take_exact(TextInput &input, XorOutput &output, std::string_view expected,
                const std::string &what, ReadError &error)
{
    return take_line(
        input, output, what, [expected](std::string_view line) { return line == expected; }, error);
}

// Reads one list of three texts.
bool read_texts(TextInput &input, XorOutput &output, const char *name,
                std::vector<std::string> &texts, ReadError &error)
{
    for (std::size_t i = 0; i < kTexts; ++i) {
        if (!take_line(input, output,
                       "text " + std::to_string(i + 1) + " of " + name +
                           ", two letters each a or b",
                       is_text, error)) {
            return false;
        }
        // take_line has just appended the accepted line, so the last of `lines` is this text.
        texts.push_back(output.lines.back());
    }
    return true;
}

}  // namespace

std::vector<XorLookup> replay_xor_find(const std::vector<std::string> &a,
                                       const std::vector<std::string> &b)
{
    std::vector<XorLookup> lookups;
    // A's texts go first, and the printed result is compared in this order. With A = ab, ba, aa
    // and B = ab, bb, aa, the kept texts are ba, then bb. A text that stands twice in its own list
    // is looked up twice and, if absent from the other, kept twice.
    for (const bool of_a : {true, false}) {
        const std::vector<std::string> &own = of_a ? a : b;
        const std::vector<std::string> &other = of_a ? b : a;
        for (std::size_t i = 0; i < own.size(); ++i) {
            XorLookup lookup{of_a, static_cast<int>(i), own[i], {}, false};
            // The scan runs to the end of the other list, past a match.
            for (std::size_t j = 0; j < other.size(); ++j) {
                if (other[j] == own[i]) {
                    lookup.found_at.push_back(static_cast<int>(j));
                }
            }
            lookup.kept = lookup.found_at.empty();
            lookups.push_back(std::move(lookup));
        }
    }
    return lookups;
}

bool read_xor_output(TextInput &input, XorOutput &output, ReadError &error)
{
    // take_line and read_texts append, so what an earlier reading left has to go first.
    output = XorOutput{};
    if (!take_exact(input, output, kBegin, "the line \"Begin arrays:\"", error)) {
        return false;
    }
    output.a_line = input.line + 1;
    if (!read_texts(input, output, "A", output.a, error) ||
        !take_exact(input, output, "", "the empty line after A", error)) {
        return false;
    }
    output.b_line = input.line + 1;
    if (!read_texts(input, output, "B", output.b, error) ||
        !take_exact(input, output, "", "the empty line after B", error) ||
        !take_exact(input, output, kFinal, "the line \"Final array:\"", error)) {
        return false;
    }
    output.result_line = input.line + 1;
    // Replayed before the result is read, so that each printed line is compared with its own
    // expected text and a mismatch is reported at its line.
    output.lookups = replay_xor_find(output.a, output.b);
    std::vector<std::string> kept;
    for (const XorLookup &lookup : output.lookups) {
        if (lookup.kept) {
            kept.push_back(lookup.text);
        }
    }
    // The result: the kept texts, or the empty head's one empty line.
    const std::size_t shown = kept.empty() ? 1 : kept.size();
    for (std::size_t i = 0; i < shown; ++i) {
        const std::string expected = kept.empty() ? "" : kept[i];
        const std::string what =
            kept.empty() ? "the empty line of the result's empty head (every text of each list is "
                           "in the other)"
                         : "the result's text " + std::to_string(i + 1) + " of " +
                               std::to_string(kept.size()) + ", " + quoted(expected);
        if (!take_exact(input, output, expected, what, error)) {
            return false;
        }
    }
    std::string_view line;
    bool ended = false;
    if (next_line(input, line, ended)) {
        return failed(error, input.line, "the end of the input after the result", quoted(line));
    }
    // next_line also returns false on a read error or an overlong line, which must not pass for
    // the true end.
    if (ended_badly(input)) {
        return failed(error, input.line + 1, "the end of the input after the result",
                      end_of_input(input));
    }
    // Only the input's last line can lack its line end, so the flag left by the last take_line is
    // enough.
    if (!output.last_ended) {
        return failed(error, input.line, "a line end after the last line", "the end of the input");
    }
    // Filled only once every check has passed; after a failure it stays empty, while `lines`, `a`
    // and `b` hold what was read.
    output.result = kept;
    return true;
}

bool read_xor_output(std::string_view text, XorOutput &output, ReadError &error)
{
    TextInput input = memory_input(text);
    return read_xor_output(input, output, error);
}
