// The parsers of the three programs' output.
#include "pictures.h"

#include <algorithm>
#include <regex>
#include <sstream>
#include <string_view>

namespace {

std::vector<std::string> lines_of(const std::string &text)
{
    // A line end closes a line and does not open another: "a\n\nb\n" gives "a", "" and "b", and an
    // empty text gives no lines at all.
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

bool holds(const std::vector<std::string> &list, const std::string &text)
{
    return std::find(list.begin(), list.end(), text) != list.end();
}

// The texts of `from` that `other` lacks, in order.
std::vector<std::string> lacked(const std::vector<std::string> &from,
                                const std::vector<std::string> &other)
{
    // Repeats are kept: a text that stands twice in `from` and not in `other` comes out twice.
    std::vector<std::string> out;
    for (const std::string &text : from) {
        if (!holds(other, text)) {
            out.push_back(text);
        }
    }
    return out;
}

// The text of a list's line, built on first use.
const std::regex &list_line()
{
    // The five groups are the prev, self and next addresses, the data and the tag, with the
    // padding spaces left out. From "[ 0x10]<-[ 0x20]->[ (nil)] data: [ 7] s[AB]" come 0x10, 0x20,
    // (nil), 7 and AB.
    static const std::regex line(
        R"(\[ *([^\]]+)\]<-\[ *([^\]]+)\]->\[ *([^\]]+)\] data: \[ *(-?[0-9]+)\] s\[([A-Z]*)\])");
    return line;
}

bool next_line(std::istream &in, std::string &line, std::vector<std::string> &kept)
{
    if (!std::getline(in, line)) {
        return false;
    }
    // The line is kept before the caller checks it, so on a failure the kept lines end with the
    // one that did not fit.
    kept.push_back(line);
    return true;
}

// A list as pr prints it, after its title line: node lines and the closing
// hyphens, or the one line of the empty list.
bool read_list(std::istream &in, std::vector<ListNode> &list, std::vector<std::string> &kept,
               std::string &error)
{
    std::string line;
    while (next_line(in, line, kept)) {
        std::smatch m;
        // Each ending counts only in its own case: the nil line before any node, the hyphens after
        // at least one. Elsewhere they fall through to the pattern, fail it and are reported.
        if (line == "[(nil)]" && list.empty()) {
            return true;
        }
        if (line == "-------------" && !list.empty()) {
            return true;
        }
        if (!std::regex_match(line, m, list_line())) {
            error = "not a line of a list: " + line;
            return false;
        }
        list.push_back({m[1], m[2], m[3], std::stoll(m[4]), m[5]});
    }
    error = "the output ends inside a list";
    return false;
}

}  // namespace

bool parse_xor(const std::string &text, XorRun &run, std::string &error)
{
    run = XorRun{};
    run.lines = lines_of(text);
    const auto &lines = run.lines;
    // The order of the tests below matters: once the first line is known to be Begin arrays: and
    // Final array: is found, the latter has a line before it, so final_at - 1 can be read.
    const auto final_at = std::find(lines.begin(), lines.end(), "Final array:");
    if (lines.empty() || lines.front() != "Begin arrays:" || final_at == lines.end() ||
        !(final_at - 1)->empty()) {
        error = "list_xor's output lacks its Begin arrays: and Final array: lines";
        return false;
    }
    // The search stops short of the empty line before Final array:, so that one cannot pass for
    // the gap between the lists. For the lines Begin arrays:, p, q, "", q, r, "", Final array:, a
    // becomes p, q and b becomes q, r.
    const auto gap = std::find(lines.begin() + 1, final_at - 1, "");
    if (gap == final_at - 1) {
        error = "list_xor's output lacks the empty line between its lists";
        return false;
    }
    run.a.assign(lines.begin() + 1, gap);
    run.b.assign(gap + 1, final_at - 1);
    run.result.assign(final_at + 1, lines.end());
    if (run.result == std::vector<std::string>{""}) {
        run.result.clear();  // the result's empty head
    }
    // The order is part of the check: first what only a holds, then what only b holds, each in
    // list order. Lists p, q and q, r must give p, r.
    std::vector<std::string> expected = lacked(run.a, run.b);
    const std::vector<std::string> of_b = lacked(run.b, run.a);
    expected.insert(expected.end(), of_b.begin(), of_b.end());
    if (run.result != expected) {
        error = "list_xor's result is not the texts that only one of its lists holds";
        return false;
    }
    return true;
}

bool read_hanoi(std::istream &in, HanoiRun &run, std::string &error)
{
    run = HanoiRun{};
    std::string line;
    // Each condition reads further in the stream, so their order is the order of the output and
    // the first misfit stops the reading.
    if (!next_line(in, line, run.generated_lines) ||
        line != "Generated linked list (method of head)" ||
        !read_list(in, run.generated, run.generated_lines, error)) {
        // A message from read_list is more exact and is kept; the general one is used only if
        // error is still empty, so the caller should pass error in empty.
        error = error.empty() ? "list_hanoi's output does not start with its list" : error;
        return false;
    }
    const std::string length_text =
        "Length of linked list is: " + std::to_string(run.generated.size());
    // The length line is stored with the generated list's lines, and the second title begins the
    // sorted list's. The equal sizes checked last make the indexing in the loop below valid.
    if (!next_line(in, line, run.generated_lines) || line != length_text ||
        !next_line(in, line, run.sorted_lines) || line != "Sorted linked list" ||
        !read_list(in, run.sorted, run.sorted_lines, error) ||
        run.sorted.size() != run.generated.size()) {
        error = error.empty() ? "list_hanoi's length line or sorted list does not fit" : error;
        return false;
    }
    // Only the addresses are compared, place by place: the sort may change which data and tag a
    // node holds, but not the nodes or their links.
    for (std::size_t i = 0; i < run.sorted.size(); ++i) {
        const ListNode &before = run.generated[i];
        const ListNode &after = run.sorted[i];
        if (before.prev != after.prev || before.self != after.self || before.next != after.next) {
            error = "the sorted list's node " + std::to_string(i + 1) +
                    " is not the generated list's node at its place with its links";
            return false;
        }
    }
    run.length = static_cast<int>(run.generated.size());
    if (run.length == 0) {
        // An empty list must be followed by exactly this text up to the end, without a line end.
        // For other lists the stream is left right after the sorted list, its remaining output
        // unread.
        const std::string rest(std::istreambuf_iterator<char>(in), {});
        if (rest != "No linked list") {
            error = "an empty list not followed by No linked list";
            return false;
        }
    }
    return true;
}

bool parse_bst(const std::string &text, BstRun &run, std::string &error)
{
    run = BstRun{};
    run.lines = lines_of(text);
    if (run.lines.size() != 4) {
        error = "bst_demo's output is not four lines";
        return false;
    }
    // Each key must be followed by a space: "5 3 " fits and "5 3" does not. An empty line fits as
    // well and gives no keys.
    const std::regex keys_line(R"((-?[0-9]+ )*)");
    for (std::size_t i = 0; i < 4; ++i) {
        if (!std::regex_match(run.lines[i], keys_line)) {
            error = "not a line of keys: " + run.lines[i];
            return false;
        }
        std::istringstream keys(run.lines[i]);
        for (int key = 0; keys >> key;) {
            run.keys[i].push_back(key);
        }
    }
    return true;
}
