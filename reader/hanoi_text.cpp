// The display reader of hanoi_text.h.
#include "hanoi_text.h"

#include "display_format.h"
#include "text_scan.h"

namespace {

std::string end_of_text_found()
{
    return "the end of the input";
}

// Columns are byte offsets counted from 1 in messages, so offset 0 reads "at column 1".
std::string line_and_column(std::size_t at)
{
    return "at column " + std::to_string(at + 1);
}

}  // namespace

std::string cell_text(const ShownDisk *disk)
{
    if (disk == nullptr) {
        return kFiller;
    }
    char cell[kMaxCellSize];
    // The renderer returns the end of what it wrote, so the string is built from the range of the
    // buffer between the two pointers and needs no terminating zero.
    return {cell, render_cell(cell, disk->address, disk->data, disk->tag)};
}

std::string pointer_text(std::uint64_t address)
{
    char text[kMaxAddressSize];
    return {text, render_pointer(text, address, 0)};
}

std::size_t footer_columns()
{
    return text_size(kFooterRule);
}

// Parsing runs on a copy of the offset. `at` and `disk` are written only once the whole cell has
// passed, so a caller's values stay as they were on none, and `disk` also on filler.
CellKind read_cell(std::string_view line, std::size_t &at, ShownDisk &disk, std::string &why)
{
    if (starts(line, at, kFiller)) {
        at += text_size(kFiller);
        return CellKind::filler;
    }
    std::size_t next = at;
    if (!starts(line, next, kCellOpen)) {
        why = "neither a node cell nor the filler cell " + line_and_column(at);
        return CellKind::none;
    }
    // Padding of any width is skipped here; whether it is the right amount is settled by the
    // comparison with the rendered cell below.
    next = skip_blanks(line, next + text_size(kCellOpen));
    std::uint64_t address = 0;
    std::int64_t data = 0;
    if (!read_hex_address(line, next, address) || address == 0) {
        why = "a node cell without an address " + line_and_column(at);
        return CellKind::none;
    }
    if (!starts(line, next, kDataLabel)) {
        why = "a node cell without \"] data: [\" after its address " + line_and_column(at);
        return CellKind::none;
    }
    next = skip_blanks(line, next + text_size(kDataLabel));
    if (!read_decimal(line, next, data)) {
        why = "a node cell without a value " + line_and_column(at);
        return CellKind::none;
    }
    if (!starts(line, next, kTagLabel)) {
        why = "a node cell without \"] s[\" after its value " + line_and_column(at);
        return CellKind::none;
    }
    next += text_size(kTagLabel);
    const std::size_t tag_at = next;
    // The scan may take one byte more than kTagSize, which tells a full tag from one too long:
    // with a limit of 10, a tag of 10 stops at its bracket with a length of 10, while a longer one
    // stops at 11 and is refused.
    while (next < line.size() && line[next] != ']' && next - tag_at <= kTagSize) {
        ++next;
    }
    if (next - tag_at > kTagSize || !starts(line, next, kCellClose)) {
        why =
            "a node cell whose tag is not at most 10 bytes closed by \"]|\" " + line_and_column(at);
        return CellKind::none;
    }
    next += text_size(kCellClose);
    const std::string_view tag = line.substr(tag_at, next - text_size(kCellClose) - tag_at);
    // The tag's length has been checked by now, which matters because the cell is rendered into a
    // buffer of fixed size.
    char again[kMaxCellSize];
    const std::string_view rendered(
        again, static_cast<std::size_t>(render_cell(again, address, data, tag) - again));
    // The parse above is lenient about how blanks and numbers are written; this comparison is what
    // makes the reader strict.
    if (rendered != line.substr(at, next - at)) {
        why = "a node cell " + line_and_column(at) + " that is not as printf writes it, " +
              quoted(std::string(rendered));
        return CellKind::none;
    }
    disk.address = address;
    disk.data = data;
    disk.tag.assign(tag);
    at = next;
    return CellKind::node;
}

// No rows at all is valid and gives three empty towers. On failure `towers` may be partly filled.
bool read_rows(const std::vector<std::string> &rows, long long first_line, ShownTowers &towers,
               ReadError &error)
{
    for (ShownTower &tower : towers) {
        tower.clear();
    }
    // Per tower, whether a node has been seen in a row line above. Once set it stays set, so
    // filler is accepted only over a tower's top disk.
    std::array<bool, 3> started = {false, false, false};
    ShownDisk disk;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::string_view line = rows[r];
        const long long number = first_line + static_cast<long long>(r);
        std::size_t at = 0;
        for (std::size_t column = 0; column < 3; ++column) {
            std::string why;
            const CellKind kind = read_cell(line, at, disk, why);
            const std::string place = "the cell of Tower " + std::to_string(column + 1);
            if (kind == CellKind::none) {
                return failed(error, number, place + " (a node cell or the filler cell)",
                              why + ": " + quoted(line));
            }
            if (kind == CellKind::filler && started[column]) {
                return failed(error, number, place + ", a node below the node above it",
                              "filler below a node: " + quoted(line));
            }
            if (kind == CellKind::node) {
                started[column] = true;
                // Rows run from the tail down to the head.
                towers[column].insert(towers[column].begin(), disk);
            }
        }
        if (at != line.size()) {
            return failed(error, number, "the line's end after its three cells",
                          "more text " + line_and_column(at) + ": " + quoted(line));
        }
        // Checking the first row line is enough: a tower that starts there may not have filler
        // further down, so it has a node in every row line.
        if (r == 0 && !started[0] && !started[1] && !started[2]) {
            return failed(error, number,
                          "a node cell on the first row line (the tallest tower fills every row "
                          "line)",
                          "three filler cells: " + quoted(line));
        }
    }
    return true;
}

// On failure `displays` keeps the displays read before the faulty one. Empty text succeeds with
// none.
bool read_displays(std::string_view text, std::vector<ShownTowers> &displays, ReadError &error,
                   std::size_t *rest, long long first_line)
{
    displays.clear();
    const std::string_view footer = kFooter;
    const std::string_view rule = kFooterRule;
    std::size_t at = 0;
    long long line = first_line;
    std::vector<std::string> rows;
    while (at < text.size()) {
        // A display's row lines come before its footer's first rule.
        rows.clear();
        const long long display_line = line;
        std::size_t rows_end = at;
        bool footer_found = false;
        while (rows_end < text.size()) {
            const std::size_t end = text.find('\n', rows_end);
            const std::string_view row = text.substr(
                rows_end, end == std::string_view::npos ? text.size() - rows_end : end - rows_end);
            // The rule is tested before the missing line end, so a rule cut off at the end of the
            // text still counts as the footer's start, and the footer check below reports it.
            if (row == rule) {
                footer_found = true;
                break;
            }
            if (end == std::string_view::npos) {
                break;
            }
            rows.emplace_back(row);
            rows_end = end + 1;
        }
        if (!footer_found) {
            // With `rest`, a tail without a rule ends the reading, and `at` still marks the tail's
            // start because it moves only after a whole display. If no display has been read yet
            // but full lines were collected, it is an error all the same.
            if (rest != nullptr && (!displays.empty() || rows.empty())) {
                break;
            }
            return failed(error, line + static_cast<long long>(rows.size()),
                          "the footer's rule of display " + std::to_string(displays.size() + 1),
                          rows_end < text.size()
                              ? "a last line without a line end: " + quoted(text.substr(rows_end))
                              : end_of_text_found());
        }
        ShownTowers towers;
        if (!read_rows(rows, display_line, towers, error)) {
            return false;
        }
        line += static_cast<long long>(rows.size());
        // Near the end of the text substr returns fewer characters, so a truncated footer compares
        // as different.
        if (text.substr(rows_end, footer.size()) != footer) {
            // Name the first of the footer's lines that differs.
            const std::array<std::string_view, 4> lines = {kFooterRule, kTitleLine, kFooterRule,
                                                           ""};
            std::size_t from = rows_end;
            for (const std::string_view expected : lines) {
                const std::size_t end = text.find('\n', from);
                const std::string_view found = text.substr(
                    from, end == std::string_view::npos ? text.size() - from : end - from);
                // A line that matches but lacks its line end is a mismatch too. This also keeps
                // `from` within the text, as it moves on only past a line end that was found.
                if (found != expected || end == std::string_view::npos) {
                    return failed(error, line, "the footer's line " + quoted(expected),
                                  from >= text.size() ? end_of_text_found() : quoted(found));
                }
                from = end + 1;
                ++line;
            }
        }
        // The footer's four lines: rule, title, rule and an empty line. The rows were added to
        // `line` before the footer check so that its errors carry the right number.
        line += 4;
        at = rows_end + footer.size();
        displays.push_back(std::move(towers));
    }
    if (rest != nullptr) {
        *rest = at;
    }
    return true;
}

std::string tower_text(const ShownTower &tower)
{
    if (tower.empty()) {
        return "no disk";
    }
    std::string text;
    for (const ShownDisk &disk : tower) {
        text += (text.empty() ? "" : ", ") + std::to_string(disk.data) + " " + disk.tag;
    }
    return text;
}
