// The parsers of the three programs' output.
#include "pictures.h"

#include <algorithm>
#include <regex>
#include <sstream>
#include <string_view>

namespace {

std::vector<std::string> lines_of(const std::string &text)
{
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
    std::vector<std::string> out;
    for (const std::string &text : from) {
        if (!holds(other, text)) {
            out.push_back(text);
        }
    }
    return out;
}

// The texts that a list and a display are made of, built on first use.
const std::regex &list_line()
{
    static const std::regex line(
        R"(\[ *([^\]]+)\]<-\[ *([^\]]+)\]->\[ *([^\]]+)\] data: \[ *(-?[0-9]+)\] s\[([A-Z]*)\])");
    return line;
}

const std::regex &node_cell()
{
    static const std::regex cell(R"(\[ *([^\]]+)\] data: \[ *(-?[0-9]+)\] s\[([A-Z]*)\]\|)");
    return cell;
}

constexpr std::string_view filler_cell = "*********************************|";
constexpr std::string_view rule = "----------------------------------------------------------"
                                  "------------------------------------------------";
constexpr std::string_view title_line = "Tower 1                           |"
                                        "Tower 2                           |"
                                        "Tower 3                           |";

bool next_line(std::istream &in, std::string &line, std::vector<std::string> &kept)
{
    if (!std::getline(in, line)) {
        return false;
    }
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

// One row line of a display into the three columns, top row first.
bool read_row(const std::string &line, std::array<std::vector<Disk>, 3> &columns)
{
    std::size_t at = 0;
    for (auto &column : columns) {
        if (line.compare(at, filler_cell.size(), filler_cell) == 0) {
            at += filler_cell.size();
            continue;
        }
        std::smatch m;
        const std::string rest = line.substr(at);
        if (!std::regex_search(rest, m, node_cell(), std::regex_constants::match_continuous)) {
            return false;
        }
        column.push_back({m[1], std::stoll(m[2]), m[3]});
        at += static_cast<std::size_t>(m.length(0));
    }
    return at == line.size();
}

bool read_displays(std::istream &in, HanoiRun &run, std::string &error)
{
    std::string line;
    Display display;
    std::array<std::vector<Disk>, 3> rows;  // top row first
    while (next_line(in, line, display.lines)) {
        if (line != rule) {
            if (!read_row(line, rows)) {
                error = "not a row of a display: " + line;
                return false;
            }
            continue;
        }
        std::string title;
        std::string closing;
        std::string empty;
        if (!next_line(in, title, display.lines) || title != title_line ||
            !next_line(in, closing, display.lines) || closing != rule ||
            !next_line(in, empty, display.lines) || !empty.empty()) {
            error = "a display whose footer is cut or changed";
            return false;
        }
        for (std::size_t t = 0; t < 3; ++t) {
            display.towers[t].assign(rows[t].rbegin(), rows[t].rend());
            rows[t].clear();
        }
        run.displays.push_back(display);
        display = Display{};
    }
    if (!display.lines.empty()) {
        error = "the output ends inside a display";
        return false;
    }
    if (run.displays.empty()) {
        error = "a run with no display";
        return false;
    }
    return true;
}

bool same_state(const Display &a, const Display &b)
{
    for (std::size_t t = 0; t < 3; ++t) {
        if (a.towers[t].size() != b.towers[t].size()) {
            return false;
        }
        for (std::size_t i = 0; i < a.towers[t].size(); ++i) {
            if (a.towers[t][i].data != b.towers[t][i].data ||
                a.towers[t][i].tag != b.towers[t][i].tag) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

bool parse_xor(const std::string &text, XorRun &run, std::string &error)
{
    run = XorRun{};
    run.lines = lines_of(text);
    const auto &lines = run.lines;
    const auto final_at = std::find(lines.begin(), lines.end(), "Final array:");
    if (lines.empty() || lines.front() != "Begin arrays:" || final_at == lines.end() ||
        !(final_at - 1)->empty()) {
        error = "list_xor's output lacks its Begin arrays: and Final array: lines";
        return false;
    }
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
    std::vector<std::string> expected = lacked(run.a, run.b);
    const std::vector<std::string> of_b = lacked(run.b, run.a);
    expected.insert(expected.end(), of_b.begin(), of_b.end());
    if (run.result != expected) {
        error = "list_xor's result is not the texts that only one of its lists holds";
        return false;
    }
    return true;
}

bool read_hanoi(std::istream &in, int limit, HanoiRun &run, std::string &error)
{
    run = HanoiRun{};
    std::string line;
    if (!next_line(in, line, run.generated_lines) ||
        line != "Generated linked list (method of head)" ||
        !read_list(in, run.generated, run.generated_lines, error)) {
        error = error.empty() ? "list_hanoi's output does not start with its list" : error;
        return false;
    }
    const std::string length_text =
        "Length of linked list is: " + std::to_string(run.generated.size());
    if (!next_line(in, line, run.generated_lines) || line != length_text ||
        !next_line(in, line, run.sorted_lines) || line != "Sorted linked list" ||
        !read_list(in, run.sorted, run.sorted_lines, error) ||
        run.sorted.size() != run.generated.size()) {
        error = error.empty() ? "list_hanoi's length line or sorted list does not fit" : error;
        return false;
    }
    run.length = static_cast<int>(run.generated.size());
    if (run.length == 0) {
        const std::string rest(std::istreambuf_iterator<char>(in), {});
        if (rest != "No linked list") {
            error = "an empty list not followed by No linked list";
            return false;
        }
        return true;
    }
    if (run.length > limit) {
        return true;
    }
    run.run_read = true;
    return read_displays(in, run, error);
}

std::string display_event(const std::vector<Display> &displays, std::size_t index, int &move)
{
    if (index == 0) {
        return "the start: every disk on Tower 1";
    }
    const Display &before = displays[index - 1];
    const Display &now = displays[index];
    if (same_state(before, now)) {
        return "the state of the display before, shown a second time: the schedule shows "
               "a step's state before and after its move";
    }
    int from = -1;
    int to = -1;
    for (int t = 0; t < 3; ++t) {
        const auto size_before = before.towers[static_cast<std::size_t>(t)].size();
        const auto size_now = now.towers[static_cast<std::size_t>(t)].size();
        if (size_now + 1 == size_before) {
            from = t;
        } else if (size_now == size_before + 1) {
            to = t;
        }
    }
    ++move;
    if (from < 0 || to < 0) {
        return "move " + std::to_string(move) + ": not one disk moved";
    }
    const Disk &disk = now.towers[static_cast<std::size_t>(to)].front();
    return "move " + std::to_string(move) + ": " + std::to_string(disk.data) + " " + disk.tag +
           " from Tower " + std::to_string(from + 1) + " to Tower " + std::to_string(to + 1);
}

bool parse_bst(const std::string &text, BstRun &run, std::string &error)
{
    run = BstRun{};
    run.lines = lines_of(text);
    if (run.lines.size() != 4) {
        error = "bst_demo's output is not four lines";
        return false;
    }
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

DrawnTree tree_of(const std::vector<int> &keys)
{
    DrawnTree tree;
    for (const int key : keys) {
        DrawnNode node;
        node.key = key;
        if (!tree.empty()) {
            int at = 0;
            for (;;) {
                DrawnNode &here = tree[static_cast<std::size_t>(at)];
                const bool left = key < here.key;
                int &link = left ? here.left : here.right;
                if (link < 0) {
                    node.parent = at;
                    node.path = here.path + (left ? "L" : "R");
                    link = static_cast<int>(tree.size());
                    break;
                }
                at = link;
            }
        }
        tree.push_back(node);
    }
    return tree;
}
