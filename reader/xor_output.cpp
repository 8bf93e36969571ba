// The reading of list_xor's output of xor_output.h.
#include "xor_output.h"

#include <cstddef>

namespace {

constexpr char kBegin[] = "Begin arrays:";
constexpr char kFinal[] = "Final array:";
constexpr std::size_t kTexts = 3;

bool is_text(const std::string &line)
{
    // The size test comes first, so that the two indexings stay inside the line.
    return line.size() == 2 && (line[0] == 'a' || line[0] == 'b') &&
           (line[1] == 'a' || line[1] == 'b');
}

// The lines of `text`; false when its last line has no line end.
bool split_lines(std::string_view text, std::vector<std::string> &lines)
{
    std::size_t at = 0;
    // A line end closes a line and does not open another: "aa\n" gives one line and true, "aa\n\n"
    // gives two, the second empty, and "aa\nb" gives two and false. An empty text gives no lines
    // and true.
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(at));
            return false;
        }
        lines.emplace_back(text.substr(at, end - at));
        at = end + 1;
    }
    return true;
}

// The number of the line at `index` (from 0) of the output.
long long line_number(std::size_t index)
{
    return static_cast<long long>(index) + 1;
}

std::string found_line(const std::vector<std::string> &lines, std::size_t index)
{
    // An index past the last line is a normal case here: it is how an output that stops too early
    // is reported.
    return index < lines.size() ? quoted(lines[index]) : "the end of the input";
}

// Reads one list of three texts at line `index` (from 0) of `lines`.
bool read_texts(const std::vector<std::string> &lines, std::size_t index, const char *name,
                std::vector<std::string> &texts, ReadError &error)
{
    // Texts are appended as they are accepted, so after a failure at the third one the first two
    // remain in `texts`.
    for (std::size_t i = 0; i < kTexts; ++i) {
        if (index + i >= lines.size() || !is_text(lines[index + i])) {
            return failed(error, line_number(index + i),
                          "text " + std::to_string(i + 1) + " of " + name +
                              ", two letters each a or b",
                          found_line(lines, index + i));
        }
        texts.push_back(lines[index + i]);
    }
    return true;
}

bool read_exact(const std::vector<std::string> &lines, std::size_t index, const std::string &line,
                const std::string &what, ReadError &error)
{
    if (index >= lines.size() || lines[index] != line) {
        return failed(error, line_number(index), what, found_line(lines, index));
    }
    return true;
}

}  // namespace

std::vector<XorLookup> replay_xor_find(const std::vector<std::string> &a,
                                       const std::vector<std::string> &b)
{
    std::vector<XorLookup> lookups;
    // The order of the passes is part of the result: read_xor_output compares the printed lines
    // with the kept texts in just this order.
    for (const bool of_a : {true, false}) {
        const std::vector<std::string> &own = of_a ? a : b;
        const std::vector<std::string> &other = of_a ? b : a;
        for (std::size_t i = 0; i < own.size(); ++i) {
            XorLookup lookup{of_a, static_cast<int>(i), own[i], {}, false};
            // The scan runs to the end of the other list, past a match.
            for (std::size_t j = 0; j < other.size(); ++j) {
                // Only the other list is searched, so a text repeated within its own list is
                // looked up, and perhaps kept, once for each place. With A = aa, ab, ab and B =
                // ab, ba, bb, both ab of A are found at 0 and the ab of B at 1 and 2; aa, ba and
                // bb are kept.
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

bool read_xor_output(std::string_view text, XorOutput &output, ReadError &error)
{
    output = XorOutput{};
    const bool ended = split_lines(text, output.lines);
    const std::vector<std::string> &lines = output.lines;
    const std::size_t a_at = 1;
    const std::size_t b_at = a_at + kTexts + 1;
    const std::size_t final_at = b_at + kTexts + 1;
    // The checks run from the top down and stop at the first that fails, so `error` tells of the
    // earliest line that does not fit. The replay below relies on both lists being complete by
    // then.
    if (!read_exact(lines, 0, kBegin, "the line \"Begin arrays:\"", error) ||
        !read_texts(lines, a_at, "A", output.a, error) ||
        !read_exact(lines, a_at + kTexts, "", "the empty line after A", error) ||
        !read_texts(lines, b_at, "B", output.b, error) ||
        !read_exact(lines, b_at + kTexts, "", "the empty line after B", error) ||
        !read_exact(lines, final_at, kFinal, "the line \"Final array:\"", error)) {
        return false;
    }
    output.a_line = line_number(a_at);
    output.b_line = line_number(b_at);
    output.result_line = line_number(final_at + 1);
    output.lookups = replay_xor_find(output.a, output.b);
    std::vector<std::string> kept;
    for (const XorLookup &lookup : output.lookups) {
        if (lookup.kept) {
            kept.push_back(lookup.text);
        }
    }
    // The result: the kept texts, or the empty head's one empty line.
    const std::size_t result_at = final_at + 1;
    const std::size_t shown = kept.empty() ? 1 : kept.size();
    for (std::size_t i = 0; i < shown; ++i) {
        const std::string expected = kept.empty() ? "" : kept[i];
        const std::string what =
            kept.empty() ? "the empty line of the result's empty head (every text of each list is "
                           "in the other)"
                         : "the result's text " + std::to_string(i + 1) + " of " +
                               std::to_string(kept.size()) + ", " + quoted(expected);
        if (!read_exact(lines, result_at + i, expected, what, error)) {
            return false;
        }
    }
    // Even an empty extra line is refused, since split_lines keeps it as a line of its own.
    if (lines.size() > result_at + shown) {
        return failed(error, line_number(result_at + shown),
                      "the end of the input after the result",
                      found_line(lines, result_at + shown));
    }
    // This comes last, so a wrong text is reported before a missing line end. At least 11 lines
    // have been matched by now, so the size is the number of the last line.
    if (!ended) {
        return failed(error, static_cast<long long>(lines.size()), "a line end after the last line",
                      "the end of the input");
    }
    // The result is filled in only once the whole output fits; the lines, lists and lookups may
    // already be set when the reading fails.
    output.result = kept;
    return true;
}
