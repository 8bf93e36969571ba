/*
 * Builds and checks tagged lists, and turns captured display text back into towers that can be
 * compared with a computed Hanoi solution. parse_displays cuts the text at each footer and passes
 * the row lines to parse_row, which renders every line again through cell_text, the function
 * behind node_cell, so reading and rendering share one format. without_addresses then reduces the
 * parsed towers to the type that classic_states returns. The text readers share a cursor that
 * moves only on success, so a caller can try another form at the same position.
 */
#include "hanoi_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <ostream>
#include <unistd.h>

// ---- Death tests ------------------------------------------------------------

std::string fresh_output_path()
{
    // The process id keeps concurrent test processes apart and the counter keeps calls within one
    // process apart: the third call gives a name ending in "_3.out".
    static long number = 0;
    return ::testing::TempDir() + "list_hanoi_death_" + std::to_string(getpid()) + "_" +
           std::to_string(++number) + ".out";
}

void reopen_stdout(const std::string &path)
{
    if (std::freopen(path.c_str(), "w", stdout) == nullptr) {
        // _Exit ends the child at once, without atexit handlers or static destructors, so nothing
        // more runs with standard output lost.
        std::_Exit(125);
    }
}

std::string file_text(const std::string &path)
{
    std::string text;
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        // The text names the path, so a missing file can't pass for a child that printed nothing.
        return "(no file " + path + ")";
    }
    char chunk[4096];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        text.append(chunk, got);
    }
    std::fclose(file);
    // Reading consumes the file: a second call with the same path returns the "(no file" text.
    std::remove(path.c_str());
    return text;
}

// ---- Lists -----------------------------------------------------------------

std::ostream &operator<<(std::ostream &out, const Disk &disk)
{
    return out << disk.data << "/" << disk.tag;
}

TaggedNode *make_list(const Contents &contents)
{
    TaggedNode *list = nullptr;
    // Each node is added in front of the earlier ones, so going backwards leaves the first disk at
    // the head.
    for (auto disk = contents.rbegin(); disk != contents.rend(); ++disk) {
        char tag[10] = {};
        // At most 9 characters go into the zeroed 10 bytes, so the last byte stays zero and a
        // longer tag is cut.
        std::strncpy(tag, disk->tag.c_str(), 9);
        list = adv_add_head(list, 0, tag);
        list->data = disk->data;  // the full 64 bits, beyond adv_add_head's 32
    }
    return list;
}

Contents contents_of(const TaggedNode *list)
{
    Contents out;
    for (const TaggedNode *node = list; node != nullptr; node = node->next) {
        // strnlen stops at the end of the array, so a tag without a zero byte gives 10 characters
        // instead of a read beyond the field.
        out.push_back({node->data, std::string(node->s, strnlen(node->s, sizeof node->s))});
    }
    return out;
}

std::vector<TaggedNode *> nodes_of(TaggedNode *list)
{
    std::vector<TaggedNode *> out;
    for (TaggedNode *node = list; node != nullptr; node = node->next) {
        out.push_back(node);
    }
    return out;
}

void free_list(TaggedNode *list)
{
    while (list != nullptr) {
        // del_head hands back the new head, which must be taken before the next step. The check
        // walks all remaining nodes each time, so freeing takes quadratic time in the list's
        // length.
        list = del_head(list);
        EXPECT_TRUE(links_ok(list));
    }
}

::testing::AssertionResult links_ok(const TaggedNode *head)
{
    if (head == nullptr) {
        return ::testing::AssertionSuccess();
    }
    if (head->prev != nullptr) {
        return ::testing::AssertionFailure() << "the head's prev is not null";
    }
    long position = 0;
    for (const TaggedNode *node = head; node != nullptr; node = node->next, ++position) {
        if (std::memchr(node->s, '\0', sizeof node->s) == nullptr) {
            return ::testing::AssertionFailure()
                   << "tag of node " << position << " has no zero byte";
        }
        // The tail is exempt because it has no successor. A next pointer leading back into the
        // list fails here too, since a node's prev can match only one predecessor.
        if (node->next != nullptr && node->next->prev != node) {
            return ::testing::AssertionFailure()
                   << "prev of node " << position + 1 << " does not link back";
        }
        // Positions count from 0, so 100001 nodes still pass and one more fails.
        if (position > 100000) {
            return ::testing::AssertionFailure() << "no tail within 100000 nodes";
        }
    }
    return ::testing::AssertionSuccess();
}

long indexed_exchange_sort(Contents &items)
{
    long exchanges = 0;
    const std::size_t n = items.size();
    // Written as i + 1 < n because n is unsigned: n - 1 would wrap to a huge value for an empty
    // vector.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            // items[i] changes during the inner loop, so the comparison always uses the smallest
            // value so far. {3, 2, 1} becomes {2, 3, 1}, {1, 3, 2}, then {1, 2, 3}: 3 exchanges.
            // Equal values are not exchanged directly, but an exchange with a third item can still
            // reverse their order.
            if (items[j].data < items[i].data) {
                std::swap(items[i], items[j]);
                ++exchanges;
            }
        }
    }
    return exchanges;
}

// ---- Display texts -----------------------------------------------------------

namespace {

std::string cell_text(const void *address, std::int64_t data, const char *tag)
{
    char cell[128];
    // The widths are minimums. With an empty tag, an address of up to 14 characters and a value of
    // up to 4, the cell takes 34 characters, the same as filler_cell; each tag character widens it
    // by one.
    std::snprintf(cell, sizeof cell, "[%14p] data: [%4ld] s[%s]|", address, static_cast<long>(data),
                  tag);
    return cell;
}

}  // namespace

std::string node_cell(const TaggedNode *node)
{
    const std::string tag(node->s, strnlen(node->s, sizeof node->s));
    return cell_text(node, node->data, tag.c_str());
}

std::string filler_cell()
{
    return std::string(33, '*') + "|";
}

std::string footer()
{
    const std::string rule(106, '-');
    std::string title;
    for (const char *name : {"Tower 1", "Tower 2", "Tower 3"}) {
        // Each title takes 7 + 27 + 1 = 35 characters, so the title line has 105, one fewer than
        // the rule.
        title += name + std::string(27, ' ') + "|";
    }
    return rule + "\n" + title + "\n" + rule + "\n\n";
}

// ---- Text reading ----------------------------------------------------------

bool read_bracketed(const std::string &text, std::size_t &at, std::size_t &blanks,
                    std::string &field)
{
    if (at >= text.size() || text[at] != '[') {
        return false;
    }
    // The scan runs on a local index, and the outputs are written only after the closing bracket
    // is found.
    std::size_t next = at + 1;
    const std::size_t first = next;
    while (next < text.size() && text[next] == ' ') {
        ++next;
    }
    const std::size_t start = next;
    while (next < text.size() && text[next] != ']' && text[next] != ' ') {
        ++next;
    }
    // An empty or all-blank field fails, as does a blank after the text. "[  12]" gives blanks 2
    // and field "12", and moves `at` by 6.
    if (next == start || next >= text.size() || text[next] != ']') {
        return false;
    }
    blanks = start - first;
    field = text.substr(start, next - start);
    at = next + 1;
    return true;
}

bool read_literal(const std::string &text, std::size_t &at, const std::string &literal)
{
    // compare throws if `at` is beyond the end of the text, but `at` equal to its size is fine and
    // just fails to match a non-empty literal.
    if (text.compare(at, literal.size(), literal) != 0) {
        return false;
    }
    at += literal.size();
    return true;
}

bool is_address(const std::string &field)
{
    // The size test comes first so that field[2] exists. "0x7f" passes, while "0x" and "0x0" do
    // not.
    if (field.size() < 3 || field.compare(0, 2, "0x") != 0 || field[2] == '0') {
        return false;
    }
    return field.find_first_not_of("0123456789abcdef", 2) == std::string::npos;
}

// ---- Display parser ------------------------------------------------------------

namespace {

// The disk has meaning only when filler is false.
struct Cell {
    bool filler = true;
    ShownDisk disk{};
};

::testing::AssertionResult parse_row(const std::string &line, std::array<Cell, 3> &cells)
{
    const std::string filler = filler_cell();
    std::size_t at = 0;
    for (Cell &cell : cells) {
        if (line.compare(at, filler.size(), filler) == 0) {
            cell = Cell{};
            at += filler.size();
            continue;
        }
        std::size_t blanks = 0;
        std::string address;
        std::string value;
        std::string tag;
        // The chain stops at the first mismatch, leaving `at` there for the failure message. "[]"
        // is tried before read_bracketed because that function rejects an empty field.
        const bool read = read_bracketed(line, at, blanks, address) && is_address(address) &&
                          read_literal(line, at, " data: ") &&
                          read_bracketed(line, at, blanks, value) && read_literal(line, at, " s") &&
                          (read_literal(line, at, "[]") || read_bracketed(line, at, blanks, tag)) &&
                          read_literal(line, at, "|");
        char *value_end = nullptr;
        cell.filler = false;
        // An empty value also leaves value_end on a zero byte, hence the separate test for it. A
        // number out of range is clamped by strtoll and then fails the comparison with the
        // rendered line.
        cell.disk.data = std::strtoll(value.c_str(), &value_end, 10);
        if (!read || value.empty() || *value_end != '\0') {
            return ::testing::AssertionFailure() << "no cell at column " << at << " of: " << line;
        }
        cell.disk.address =
            static_cast<std::uintptr_t>(std::strtoull(address.c_str() + 2, nullptr, 16));
        cell.disk.tag = tag;
    }
    if (at != line.size()) {
        return ::testing::AssertionFailure() << "more than three cells in: " << line;
    }
    // The row again from its fields, through the printf formats.
    std::string again;
    // This catches wrong padding, which the parsed fields don't keep: "[ 12]" reads as 12 but
    // renders as "[  12]".
    for (const Cell &cell : cells) {
        again += cell.filler ? filler_cell()
                             : cell_text(reinterpret_cast<const void *>(cell.disk.address),
                                         cell.disk.data, cell.disk.tag.c_str());
    }
    if (again != line) {
        return ::testing::AssertionFailure()
               << "row line differs from its printf rendering:\n  " << line << "\n  " << again;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

::testing::AssertionResult parse_displays(const std::string &text,
                                          std::vector<ShownTowers> &displays, std::string *rest)
{
    // On failure, `displays` holds the displays completed before the bad one, and `rest` is not
    // written.
    displays.clear();
    const std::string end_of_display = footer();
    std::size_t at = 0;
    for (std::size_t found; (found = text.find(end_of_display, at)) != std::string::npos;) {
        const std::string rows = text.substr(at, found - at);
        at = found + end_of_display.size();
        const long number = static_cast<long>(displays.size()) + 1;

        ShownTowers towers;
        std::array<bool, 3> started = {false, false, false};
        std::size_t line_start = 0;
        while (line_start < rows.size()) {
            const std::size_t line_end = rows.find('\n', line_start);
            if (line_end == std::string::npos) {
                return ::testing::AssertionFailure()
                       << "display " << number << ": unended row line";
            }
            std::array<Cell, 3> cells;
            const ::testing::AssertionResult row =
                parse_row(rows.substr(line_start, line_end - line_start), cells);
            if (!row) {
                return ::testing::AssertionFailure()
                       << "display " << number << ": " << row.message();
            }
            for (std::size_t column = 0; column < 3; ++column) {
                if (cells[column].filler) {
                    // Lines are read from the top, so filler may stand only above a column's first
                    // node.
                    if (started[column]) {
                        return ::testing::AssertionFailure()
                               << "display " << number << ": filler below a node in column "
                               << column + 1;
                    }
                } else {
                    started[column] = true;
                    // Rows run from the tail down to the head.
                    towers[column].insert(towers[column].begin(), cells[column].disk);
                }
            }
            line_start = line_end + 1;
        }
        // Filler-only lines on top pass the column checks, so the line count has to reveal them:
        // towers of 3, 1 and 0 disks need exactly 3 lines. Three empty towers show as a footer
        // alone.
        if (!towers[0].empty() || !towers[1].empty() || !towers[2].empty()) {
            const std::size_t tallest =
                std::max({towers[0].size(), towers[1].size(), towers[2].size()});
            const std::size_t lines =
                static_cast<std::size_t>(std::count(rows.begin(), rows.end(), '\n'));
            if (lines != tallest) {
                return ::testing::AssertionFailure()
                       << "display " << number << ": " << lines
                       << " row lines for a tallest tower of " << tallest;
            }
        } else if (!rows.empty()) {
            return ::testing::AssertionFailure()
                   << "display " << number << ": filler-only row lines";
        }
        displays.push_back(towers);
    }
    // `at` now stands just after the last footer, or at 0 if there was none, in which case the
    // whole text is left over.
    if (rest != nullptr) {
        *rest = text.substr(at);
    } else if (at != text.size()) {
        return ::testing::AssertionFailure()
               << "text after the last display: " << text.substr(at, 200);
    }
    return ::testing::AssertionSuccess();
}

// ---- Hanoi oracle --------------------------------------------------------------

std::vector<Towers> classic_states(const Towers &start, int n, int source, int destination)
{
    // The pegs sum to 3, so source 0 and destination 2 leave 1. Source and destination must
    // differ.
    const int spare = 3 - source - destination;
    // The binary formula moves a tower from peg 0 to peg 2 for odd n and to
    // peg 1 for even n.
    const std::array<int, 3> peg = n % 2 == 1 ? std::array<int, 3>{source, spare, destination}
                                              : std::array<int, 3>{source, destination, spare};
    // Sizes are looked up by tag, so tags must be unique across all three towers.
    std::map<std::string, int> size;  // 0 for the top disk moved, n and more for the rest
    int rank = 0;
    for (const Contents &tower : start) {
        for (const Disk &disk : tower) {
            size[disk.tag] = n + rank++;
        }
    }
    // The top n disks get 0 to n - 1 in place of their first ranks, so every other disk counts as
    // larger. The source tower must hold at least n disks.
    for (int i = 0; i < n; ++i) {
        size[start[static_cast<std::size_t>(source)][static_cast<std::size_t>(i)].tag] = i;
    }

    std::vector<Towers> states = {start};
    Towers now = start;
    for (unsigned long move = 1; move < (1UL << n); ++move) {
        // For n = 2 from 0 to 2, peg is {0, 2, 1}. Move 1 gives indices 0 and 2, so 0 to 1; move 2
        // gives 0 and 1, so 0 to 2; move 3 gives 2 and 1, so 1 to 2.
        Contents &from = now[static_cast<std::size_t>(peg[(move & (move - 1)) % 3])];
        Contents &to = now[static_cast<std::size_t>(peg[((move | (move - 1)) + 1) % 3])];
        EXPECT_FALSE(from.empty()) << "move " << move;
        // EXPECT_FALSE only records the failure, so the function must return before front() is
        // called on an empty vector.
        if (from.empty()) {
            return states;
        }
        EXPECT_TRUE(to.empty() || size[to.front().tag] > size[from.front().tag])
            << "move " << move << " puts a disk on a smaller one";
        to.insert(to.begin(), from.front());
        from.erase(from.begin());
        // A full copy is stored, so states[k] is the position after k moves.
        states.push_back(now);
    }
    return states;
}

Towers without_addresses(const ShownTowers &shown)
{
    Towers towers;
    for (std::size_t column = 0; column < 3; ++column) {
        // Order is kept within each tower, so the result can be compared with a classic_states
        // entry by ==.
        for (const ShownDisk &disk : shown[column]) {
            towers[column].push_back({disk.data, disk.tag});
        }
    }
    return towers;
}

long expected_display_count(int n)
{
    // Integer division rounds up here: n = 3 gives m = 2 and 8 + 4 - 2 = 10, and n = 4 also gives
    // m = 2 and 16 + 4 - 2 = 18.
    const int m = (n + 1) / 2;
    return (1L << n) + (1L << m) - 2;
}
