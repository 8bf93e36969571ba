/*
 * Turns printed tower displays back into lists of disks and builds the same text from nodes, so
 * both directions share one set of formatters. The text is cut at each footer, the rows before it
 * are split into lines, and each line is read as three cells, one per tower. The small readers
 * share a cursor that moves only when a piece matches, so a failed read leaves it at the offending
 * column. Each parsed row is then rendered again and compared with the input, which makes the
 * formatters the final authority on spacing. Failures come back as assertion results carrying a
 * message.
 */
#include "display_parser.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// ---- Display texts ----------------------------------------------------------

namespace {

// With an empty tag and an address that fits its 14 places, the cell is 34 characters wide, the
// same as a filler cell. Longer tags widen it, and snprintf cuts anything beyond 127 characters.
std::string cell_text(const void *address, std::int64_t data, const char *tag)
{
    char cell[128];
    std::snprintf(cell, sizeof cell, "[%14p] data: [%4ld] s[%s]|", address, static_cast<long>(data),
                  tag);
    return cell;
}

}  // namespace

std::string node_cell(const TaggedNode *node)
{
    // The length is bounded by the field size, so a tag that fills the field without a terminator
    // is not read past its end.
    const std::string tag(node->s, strnlen(node->s, sizeof node->s));
    return cell_text(node, node->data, tag.c_str());
}

std::string filler_cell()
{
    return std::string(33, '*') + "|";
}

// Also the delimiter that parse_displays searches for, so a change here alters both the output and
// where displays are split.
std::string footer()
{
    const std::string rule(106, '-');
    std::string title;
    for (const char *name : {"Tower 1", "Tower 2", "Tower 3"}) {
        title += name + std::string(27, ' ') + "|";
    }
    return rule + "\n" + title + "\n" + rule + "\n\n";
}

// ---- Text reading ----------------------------------------------------------

bool read_bracketed(const std::string &text, std::size_t &at, std::size_t &blanks,
                    std::string &field)
{
    // On failure neither the cursor nor the outputs change, which lets a caller try another
    // reading at the same place.
    if (at >= text.size() || text[at] != '[') {
        return false;
    }
    std::size_t next = at + 1;
    const std::size_t first = next;
    while (next < text.size() && text[next] == ' ') {
        ++next;
    }
    const std::size_t start = next;
    while (next < text.size() && text[next] != ']' && text[next] != ' ') {
        ++next;
    }
    // An empty field, a blank after the field and a missing bracket are all refused. For example,
    // "[   7]" gives 3 blanks and field "7" and moves the cursor by 6, while "[]" fails.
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
    // The cursor may equal the text size, where a non-empty literal simply fails to match; beyond
    // that compare would throw.
    if (text.compare(at, literal.size(), literal) != 0) {
        return false;
    }
    at += literal.size();
    return true;
}

bool is_address(const std::string &field)
{
    // Needs at least one digit after the prefix and no leading zero, so "0x0" is refused, as are
    // uppercase digits.
    if (field.size() < 3 || field.compare(0, 2, "0x") != 0 || field[2] == '0') {
        return false;
    }
    return field.find_first_not_of("0123456789abcdef", 2) == std::string::npos;
}

// ---- Display parser ---------------------------------------------------------

namespace {

struct Cell {
    bool filler = true;
    ShownDisk disk{};
};

::testing::AssertionResult parse_row(const std::string &line, std::array<Cell, 3> &cells)
{
    const std::string filler = filler_cell();
    std::size_t at = 0;
    for (Cell &cell : cells) {
        // Filler is tried first because it has no brackets for the field readers to find.
        if (line.compare(at, filler.size(), filler) == 0) {
            cell = Cell{};
            at += filler.size();
            continue;
        }
        std::size_t blanks = 0;
        std::string address;
        std::string value;
        std::string tag;
        // The chain stops at the first piece that does not match. "[]" is tried before the bracket
        // reader because that one refuses empty fields; the tag then stays empty.
        const bool read = read_bracketed(line, at, blanks, address) && is_address(address) &&
                          read_literal(line, at, " data: ") &&
                          read_bracketed(line, at, blanks, value) && read_literal(line, at, " s") &&
                          (read_literal(line, at, "[]") || read_bracketed(line, at, blanks, tag)) &&
                          read_literal(line, at, "|");
        char *value_end = nullptr;
        cell.filler = false;
        cell.disk.data = std::strtoll(value.c_str(), &value_end, 10);
        // An empty value also leaves value_end on a terminator, so the end check alone would not
        // catch it. This test must come before the address is used, since skipping its "0x" prefix
        // relies on is_address having passed.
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
    for (const Cell &cell : cells) {
        again += cell.filler ? filler_cell()
                             : cell_text(reinterpret_cast<const void *>(cell.disk.address),
                                         cell.disk.data, cell.disk.tag.c_str());
    }
    // Catches what the field readers tolerate: "[007]" reads as 7 but renders as "[   7]", so the
    // row is rejected.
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
    displays.clear();
    const std::string end_of_display = footer();
    std::size_t at = 0;
    // A footer with no rows before it is a valid display of three empty towers.
    for (std::size_t found; (found = text.find(end_of_display, at)) != std::string::npos;) {
        const std::string rows = text.substr(at, found - at);
        at = found + end_of_display.size();
        const long number = static_cast<long>(displays.size()) + 1;

        ShownTowers towers;
        // Set once a column has shown a node; from then on each lower row must hold a node there
        // too, so a tower has no gaps.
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
        if (!towers[0].empty() || !towers[1].empty() || !towers[2].empty()) {
            const std::size_t tallest =
                std::max({towers[0].size(), towers[1].size(), towers[2].size()});
            const std::size_t lines =
                static_cast<std::size_t>(std::count(rows.begin(), rows.end(), '\n'));
            // Columns have no gaps below their first node, so the counts differ only when the top
            // row is all filler. Towers of 3, 1 and 0 disks need exactly 3 lines.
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
    // With rest given, trailing text is handed back, possibly empty; without it, any trailing text
    // is a failure, quoted up to 200 characters. Earlier failures return before rest is written
    // and leave the displays parsed so far in the vector.
    if (rest != nullptr) {
        *rest = text.substr(at);
    } else if (at != text.size()) {
        return ::testing::AssertionFailure()
               << "text after the last display: " << text.substr(at, 200);
    }
    return ::testing::AssertionSuccess();
}
