// The reading of list_hanoi's output of hanoi_output.h: the lists line by
// line, then each display, checked fast against the cells that the reader
// keeps for the disks (each rendered once, and again only for the disk that
// a move gave a new node), and read again cell by cell, without the run's
// schedule, only to say what a display that does not fit shows instead.
#include "hanoi_output.h"

#include "display_format.h"
#include "text_scan.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Both bounds are accepted values of a list node; read_list refuses -1 and 75.
constexpr std::int64_t kLowestValue = 0;
constexpr std::int64_t kHighestValue = 74;

// Towers are numbered from 0 in the code and from 1 in messages, so tower 0 is "Tower 1".
std::string tower_name(int tower)
{
    return "Tower " + std::to_string(tower + 1);
}

// Reads blanks and then a pointer as "%p" prints it, "(nil)" or "0x" and
// hex digits, at `at`; the caller compares the line rendered again.
bool read_pointer(std::string_view text, std::size_t &at, std::uint64_t &address)
{
    // The work is done on a copy of the position, so `at` stays where it was when no pointer is
    // found.
    std::size_t next = skip_blanks(text, at);
    if (starts(text, next, kNullPointer)) {
        at = next + text_size(kNullPointer);
        address = 0;
        return true;
    }
    if (!read_hex_address(text, next, address)) {
        return false;
    }
    at = next;
    return true;
}

// Accepts any number of blanks before the number and leaves `at` unmoved on failure. A field of
// the wrong width therefore passes here and is caught when read_list compares the line rendered
// again.
bool read_value(std::string_view text, std::size_t &at, std::int64_t &value)
{
    std::size_t next = skip_blanks(text, at);
    if (!read_decimal(text, next, value)) {
        return false;
    }
    at = next;
    return true;
}

// The fields of a list line; false when its pieces are not there. Whether
// the line is exactly what printf writes for them the caller checks.
bool read_list_fields(std::string_view line, ListLine &node)
{
    // `at` moves past one piece at a time, in the order prev, self, next, value, tag, and each
    // literal piece must stand exactly where the field before it ended.
    std::size_t at = 0;
    if (!starts(line, at, kLinkOpen)) {
        return false;
    }
    at += text_size(kLinkOpen);
    if (!read_pointer(line, at, node.prev) || !starts(line, at, kPrevArrow)) {
        return false;
    }
    at += text_size(kPrevArrow);
    if (!read_pointer(line, at, node.self) || !starts(line, at, kNextArrow)) {
        return false;
    }
    at += text_size(kNextArrow);
    if (!read_pointer(line, at, node.next) || !starts(line, at, kDataLabel)) {
        return false;
    }
    at += text_size(kDataLabel);
    if (!read_value(line, at, node.data) || !starts(line, at, kTagLabel)) {
        return false;
    }
    at += text_size(kTagLabel);
    // The last bracket must be the line's last character, so a bracket inside the tag does not end
    // it early; such a tag is left for is_drawn_tag to refuse. `close < at` keeps the length taken
    // below from wrapping around.
    const std::size_t close = line.rfind(']');
    if (close == std::string_view::npos || close < at || close + 1 != line.size()) {
        return false;
    }
    node.tag.assign(line.substr(at, close - at));
    return true;
}

// The line that printf writes for a node's fields, a tag of at most
// kTagSize bytes.
std::string list_line_text(const ListLine &node)
{
    char line[kMaxListText];
    const char *end = render_list_line(line, node.prev, node.self, node.next, node.data, node.tag);
    return {line, static_cast<std::size_t>(end - line)};
}

// The length is checked as well as the letters, since all_of alone would accept an empty tag.
bool is_drawn_tag(std::string_view tag)
{
    return tag.size() == kTagLetters && std::all_of(tag.begin(), tag.end(), [](char c) {
               return c >= kFirstTagLetter && c <= kLastTagLetter;
           });
}

// Padding sets a least width, not a limit: "0x55d0c2b1e2a0" has 14 characters and just fills the
// field, while one more hex digit would widen the line.
bool wider_than_padded(std::uint64_t address)
{
    return pointer_text(address).size() > kAddressWidth;
}

// The next line, which must have its line end; false, with `error`, at the
// end of the input or at a last line without one. `expected` makes the
// message's expected part, only when one is due.
template <typename Expected>
bool line_of(TextInput &input, std::string_view &line, const Expected &expected, ReadError &error)
{
    bool ended = false;
    // No line was read here, so the error names the line after the last one counted; below, the
    // unfinished line has been read and is named itself.
    if (!next_line(input, line, ended)) {
        return failed(error, input.line + 1, expected(), end_of_input(input));
    }
    if (!ended) {
        return failed(error, input.line, expected() + " and its line end",
                      quoted(line) + " with no line end, at the end of the input");
    }
    return true;
}

// For a message that is already a string. Overload resolution prefers this function to the
// template for a std::string, and a lambda, which does not convert to one, goes to the template.
bool line_of(TextInput &input, std::string_view &line, const std::string &expected,
             ReadError &error)
{
    return line_of(
        input, line, [&expected] { return expected; }, error);
}

// A list as pr prints it, after its title line, into `nodes` and `lines`.
// `same`, for the sorted list, holds the generated list, whose nodes and
// links the sorted list must have line for line.
bool read_list(TextInput &input, const char *name, const std::vector<ListLine> *same,
               std::vector<ListLine> &nodes, std::vector<std::string> &lines, HanoiLists &lists,
               ReadError &error)
{
    const std::string list = std::string("the ") + name + " list";
    std::string_view line;
    for (;;) {
        const std::size_t count = nodes.size();
        std::string expected;
        if (same != nullptr && count == same->size()) {
            expected = same->empty()
                           ? std::string("the empty list's line \"") + kEmptyListLine + "\""
                           : std::string("the line \"") + kListRule + "\" after " +
                                 std::to_string(count) + " nodes, as in the generated list";
        } else {
            expected = "node line " + std::to_string(count + 1) + " of " + list +
                       " (\"[%14p]<-[%14p]->[%14p] data: [%4ld] s[%s]\")";
            if (same == nullptr) {
                expected +=
                    count == 0
                        ? std::string(", or the empty list's line \"") + kEmptyListLine + "\""
                        : std::string(", or the line \"") + kListRule + "\" after the last";
            }
        }
        if (!line_of(input, line, expected, error)) {
            return false;
        }
        const long long number = input.line;
        lines.emplace_back(line);
        lists.bytes += line.size() + 1;
        const bool may_end = same == nullptr || count == same->size();
        if (may_end && count == 0 && line == kEmptyListLine) {
            return true;
        }
        if (may_end && count > 0 && line == kListRule) {
            if (nodes.back().next != 0) {
                return failed(error, number,
                              "node line " + std::to_string(count + 1) + " of " + list +
                                  ", for the node " + pointer_text(nodes.back().next) +
                                  " that the line before gives as its next",
                              quoted(line));
            }
            return true;
        }
        ListLine node;
        if (same != nullptr && count >= same->size()) {
            return failed(error, number, expected, quoted(line));
        }
        if (same == nullptr && count == kMostListNodes) {
            return failed(error, number,
                          std::string("the line \"") + kListRule + "\" after at most " +
                              std::to_string(kMostListNodes) + " nodes, the most that it reads",
                          quoted(line));
        }
        if (!read_list_fields(line, node)) {
            return failed(error, number, expected, quoted(line));
        }
        // The fields are checked before the line is rendered from them.
        if (!is_drawn_tag(node.tag)) {
            return failed(error, number, "a tag of nine letters from A to Y", quoted(node.tag));
        }
        if (node.data < kLowestValue || node.data > kHighestValue) {
            return failed(error, number, "a value from 0 to 74", std::to_string(node.data));
        }
        const std::string rendered = list_line_text(node);
        if (rendered != line) {
            return failed(error, number,
                          "the line as printf writes its fields, " + quoted(rendered),
                          quoted(line));
        }
        if (node.self == 0) {
            return failed(error, number, "a node's own address, not null", quoted(line));
        }
        if (same != nullptr) {
            const ListLine &was = (*same)[count];
            if (node.prev != was.prev || node.self != was.self || node.next != was.next) {
                return failed(error, number,
                              "the generated list's node " + std::to_string(count + 1) + " " +
                                  pointer_text(was.self) + " with the same links",
                              "the node " + pointer_text(node.self) + " with prev " +
                                  pointer_text(node.prev) + " and next " + pointer_text(node.next));
            }
        }
        const std::uint64_t prev = count == 0 ? 0 : nodes.back().self;
        if (node.prev != prev) {
            return failed(
                error, number,
                "the prev " + pointer_text(prev) +
                    (count == 0 ? std::string(" of the head") : ", the node of the line before"),
                pointer_text(node.prev));
        }
        if (count > 0 && nodes.back().next != node.self) {
            return failed(error, number,
                          "the node " + pointer_text(nodes.back().next) +
                              " that the line before gives as its next",
                          pointer_text(node.self));
        }
        for (const ListLine &earlier : nodes) {
            if (earlier.self == node.self) {
                return failed(error, number, "a node that no line before shows",
                              "the node " + pointer_text(node.self) + " again");
            }
        }
        lists.wide_address = lists.wide_address || wider_than_padded(node.prev) ||
                             wider_than_padded(node.self) || wider_than_padded(node.next);
        nodes.push_back(std::move(node));
    }
}

// The cell of a sorted list's node, as wide as the run counts it (its
// address padded to 14) and as wide as it is.
void count_cell(const ListLine &node, std::string_view line, HanoiLists &lists)
{
    const std::size_t data_at = line.find(kDataLabel);
    lists.cell_bytes += text_size(kCellOpen) + kAddressWidth + (line.size() - data_at) + 1;
    char cell[kMaxCellSize];
    lists.widest_cell = std::max(
        lists.widest_cell,
        static_cast<std::size_t>(render_cell(cell, node.self, node.data, node.tag) - cell));
}

// The towers as a message shows them, "Tower 1: 5 ABCDEFGHI, 7 QRSTUVWXY;
// Tower 2: no disk; ...", a tag that is not nine letters quoted.
std::string state_text(const ShownTowers &towers)
{
    std::string text;
    for (std::size_t t = 0; t < 3; ++t) {
        text += (t == 0 ? "" : "; ") + tower_name(static_cast<int>(t)) + ": ";
        if (towers[t].empty()) {
            text += "no disk";
        }
        for (std::size_t d = 0; d < towers[t].size(); ++d) {
            const ShownDisk &disk = towers[t][d];
            text += (d == 0 ? "" : ", ") + std::to_string(disk.data) + " ";
            text += is_drawn_tag(disk.tag) ? disk.tag : quoted(disk.tag);
        }
    }
    return text;
}

// The towers by rank as a display shows them, with the disks' addresses;
// `unknown` (a disk, or -1) is the one whose new node is not known yet.
ShownTowers shown_towers(const HanoiReader &reader, int unknown)
{
    ShownTowers shown;
    for (std::size_t t = 0; t < 3; ++t) {
        for (const int disk : reader.towers[t]) {
            // A disk is numbered by its position in the sorted list, which gives its value and tag
            // for the whole run; its address changes with every move and comes from the reader's
            // table instead.
            const ListLine &node = reader.lists.sorted[static_cast<std::size_t>(disk)];
            shown[t].push_back(
                {disk == unknown ? 0 : reader.disk_address[static_cast<std::size_t>(disk)],
                 node.data, node.tag});
        }
    }
    return shown;
}

// Before the first move there is no move to name. A display that repeats a state still carries the
// latest move and is described by it with "again".
std::string what_it_shows(const HanoiReader &reader, const HanoiDisplay &display)
{
    if (display.spot.moves == 0) {
        return "the start, every disk on Tower 1";
    }
    const std::string move = move_text(display.move, reader.disks);
    return display.moved ? "the state after " + move : "the state after " + move + " again";
}

// A tower runs from its head down, so values must not fall along it: 3, 5, 5 is in order and 5, 3
// is not.
bool in_order(const ShownTower &tower)
{
    for (std::size_t i = 1; i < tower.size(); ++i) {
        if (tower[i].data < tower[i - 1].data) {
            return false;
        }
    }
    return true;
}

// Says why a display's rows, which the fast check refused, do not fit: the
// first row line that is no row line of three cells, or the state that the
// display shows instead of the schedule's, or the first address that
// differs.
bool refuse_display(const HanoiReader &reader, const HanoiDisplay &display, int unknown,
                    ReadError &error)
{
    ShownTowers found;
    // read_rows has filled `error` when it fails, so its message is passed on as it is.
    if (!read_rows(display.rows, display.first_line, found, error)) {
        return false;
    }
    const ShownTowers expected = shown_towers(reader, unknown);
    // Strips the addresses, so that a disk in the wrong place is told apart from the right disk at
    // a wrong address, which is reported below on its own line.
    const auto contents = [](const ShownTowers &towers) {
        std::array<std::vector<std::pair<std::int64_t, std::string>>, 3> kept;
        for (std::size_t t = 0; t < 3; ++t) {
            for (const ShownDisk &disk : towers[t]) {
                kept[t].emplace_back(disk.data, disk.tag);
            }
        }
        return kept;
    };
    const std::string place =
        "display " + std::to_string(display.index) + " of " + std::to_string(reader.displays);
    if (contents(found) != contents(expected)) {
        std::string shows = state_text(found);
        for (std::size_t t = 0; t < 3; ++t) {
            // Points out an arrangement that breaks the rule of the puzzle, beyond merely
            // differing from the schedule.
            if (!in_order(found[t])) {
                shows += " (a disk on a smaller one in " + tower_name(static_cast<int>(t)) + ")";
            }
        }
        return failed(error, display.first_line,
                      place + " to show " + what_it_shows(reader, display) + ": " +
                          state_text(expected),
                      shows);
    }
    // The same disks in the same places: an address differs. Rows run from
    // a tower's tail, on the top line, to its head, on the last.
    const std::size_t rows = display.rows.size();
    for (std::size_t t = 0; t < 3; ++t) {
        for (std::size_t i = 0; i < found[t].size(); ++i) {
            const ShownDisk &is = found[t][i];
            const ShownDisk &was = expected[t][i];
            const long long line = display.first_line + static_cast<long long>(rows - 1 - i);
            const std::string disk = std::to_string(is.data) + " " + is.tag;
            // An expected address of 0 marks the disk just moved, whose node is not known, so this
            // comparison is for the other disks.
            if (was.address != 0 && is.address != was.address) {
                return failed(error, line,
                              "disk " + disk + " in " + tower_name(static_cast<int>(t)) +
                                  " at the address of its node, " + pointer_text(was.address),
                              pointer_text(is.address));
            }
            if (was.address == 0) {
                return failed(error, line,
                              "disk " + disk + ", just moved, at the address of a new node, not " +
                                  pointer_text(display.move.freed_address) +
                                  " (its node before the move) nor that of another disk",
                              pointer_text(is.address));
            }
        }
    }
    // Disks and addresses all agree, so what differs is the text of a row; the first row is
    // quoted, with an empty text in its place when there is none, as front() needs an element.
    return failed(error, display.first_line, place + " as its cells are rendered",
                  quoted(display.rows.empty() ? std::string_view() : display.rows.front()));
}

// Whether `address`, a new node's, may be the moved disk's: no other
// disk's node has it, nor `freed`, the disk's own node before the move,
// which was freed only after the new one was made.
bool new_node_address(const HanoiReader &reader, std::uint64_t freed, std::uint64_t address)
{
    // The caller has already set the moved disk's entry to 0, so its old address is no longer in
    // the table and has to be passed as `freed`. That same 0 entry makes the search find, and so
    // refuse, a null address.
    return address != freed && std::find(reader.disk_address.begin(), reader.disk_address.end(),
                                         address) == reader.disk_address.end();
}

// Checks the rows against the kept cells of the towers; the cell of
// `unknown`, the disk just moved, is read and, when it fits, kept.
bool rows_fit(HanoiReader &reader, const std::vector<std::string> &rows, int unknown,
              std::uint64_t freed)
{
    std::size_t tallest = 0;
    for (const std::vector<int> &tower : reader.towers) {
        tallest = std::max(tallest, tower.size());
    }
    // The tallest tower sets the number of row lines, so one line more or less is refused before
    // any cell is compared.
    if (rows.size() != tallest) {
        return false;
    }
    for (std::size_t r = 0; r < tallest; ++r) {
        const std::string &line = rows[r];
        std::size_t at = 0;
        for (const std::vector<int> &tower : reader.towers) {
            // Line r shows the disk tallest - 1 - r places below the head,
            // or filler above a shorter tower.
            const std::size_t below_head = tallest - 1 - r;
            // With towers of 3, 1 and 0 disks, the top line has below_head 2 and shows the first
            // tower's tail beside two fillers; the last line has below_head 0 and shows the heads
            // of the first two towers beside one filler.
            if (below_head >= tower.size()) {
                // compare takes no more than what is left of the line, so a line that ends early
                // counts as different.
                if (line.compare(at, text_size(kFiller), kFiller) != 0) {
                    return false;
                }
                at += text_size(kFiller);
                continue;
            }
            const int disk = tower[below_head];
            const auto rank = static_cast<std::size_t>(disk);
            if (disk == unknown) {
                ShownDisk read;
                std::string why;
                const ListLine &node = reader.lists.sorted[rank];
                // The value and tag are known from the sorted list; the address is the one new
                // thing in the cell and has to pass new_node_address.
                if (read_cell(line, at, read, why) != CellKind::node || read.data != node.data ||
                    read.tag != node.tag || !new_node_address(reader, freed, read.address)) {
                    return false;
                }
                // From here on the disk is checked like the others: its cell is rendered with the
                // new address, and later displays compare that text until the disk moves again.
                reader.disk_address[rank] = read.address;
                reader.disk_cell[rank] = cell_text(&read);
                continue;
            }
            const std::string &cell = reader.disk_cell[rank];
            if (line.compare(at, cell.size(), cell) != 0) {
                return false;
            }
            // Cells need not be equally wide, since a long address widens its own, so the position
            // advances by the length of this cell and not by a fixed column.
            at += cell.size();
        }
        // Text after the third cell makes the row unfit.
        if (at != line.size()) {
            return false;
        }
    }
    return true;
}

// Each node of `list` at its address with its contents.
std::vector<ShownDisk> contents_of(const std::vector<ListLine> &list)
{
    std::vector<ShownDisk> contents;
    contents.reserve(list.size());
    for (const ListLine &node : list) {
        contents.push_back({node.self, node.data, node.tag});
    }
    return contents;
}

// The exchange sort on `list` in place: for each position i and each later
// j, the contents exchanged when the value at j is strictly less than the
// value at i; each node keeps its address. Each comparison is appended to
// `steps` when given.
void exchange_sort(std::vector<ShownDisk> &list, std::vector<SortStep> *steps)
{
    const int n = static_cast<int>(list.size());
    if (steps != nullptr) {
        steps->reserve(steps->size() + (list.empty() ? 0 : list.size() * (list.size() - 1) / 2));
    }
    for (int i = 0; i + 1 < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            ShownDisk &at_i = list[static_cast<std::size_t>(i)];
            ShownDisk &at_j = list[static_cast<std::size_t>(j)];
            const bool exchanged = at_j.data < at_i.data;
            if (exchanged) {
                std::swap(at_i.data, at_j.data);
                std::swap(at_i.tag, at_j.tag);
            }
            if (steps != nullptr) {
                steps->push_back({i, j, exchanged});
            }
        }
    }
}

// Records the error and gives the failed step in one expression, for read_next_display to return.
HanoiStep refused(ReadError &error, long long line, std::string expected, std::string found)
{
    failed(error, line, std::move(expected), std::move(found));
    return HanoiStep::failed;
}

}  // namespace

bool read_list_line(std::string_view line, ListLine &node)
{
    return read_list_fields(line, node) && node.tag.size() <= kTagSize &&
           list_line_text(node) == line;
}

std::vector<SortStep> replay_exchange_sort(const std::vector<ListLine> &generated)
{
    std::vector<SortStep> steps;
    std::vector<ShownDisk> list = contents_of(generated);
    exchange_sort(list, &steps);
    return steps;
}

std::vector<ShownDisk> exchange_sorted(const std::vector<ListLine> &generated)
{
    std::vector<ShownDisk> list = contents_of(generated);
    exchange_sort(list, nullptr);
    return list;
}

bool read_hanoi_lists(TextInput &input, HanoiLists &lists, ReadError &error)
{
    lists = HanoiLists{};
    std::string_view line;
    if (!line_of(input, line, std::string("the header line \"") + kHeaderLine + "\"", error)) {
        return false;
    }
    lists.generated_lines.emplace_back(line);
    lists.bytes += line.size() + 1;
    if (line != kHeaderLine) {
        return failed(error, input.line, std::string("the header line \"") + kHeaderLine + "\"",
                      quoted(line));
    }
    if (!read_list(input, "generated", nullptr, lists.generated, lists.generated_lines, lists,
                   error)) {
        return false;
    }
    const std::string length_line = kLengthLabel + std::to_string(lists.generated.size());
    if (!line_of(input, line, "the length line " + quoted(length_line), error)) {
        return false;
    }
    lists.generated_lines.emplace_back(line);
    lists.bytes += line.size() + 1;
    if (line != length_line) {
        return failed(error, input.line, "the length line " + quoted(length_line), quoted(line));
    }
    const std::string title = std::string("the title \"") + kSortedTitle + "\"";
    if (!line_of(input, line, title, error)) {
        return false;
    }
    lists.sorted_lines.emplace_back(line);
    lists.bytes += line.size() + 1;
    if (line != kSortedTitle) {
        return failed(error, input.line, title, quoted(line));
    }
    const long long first_sorted = input.line + 1;
    if (!read_list(input, "sorted", &lists.generated, lists.sorted, lists.sorted_lines, lists,
                   error)) {
        return false;
    }
    // The sorted list holds what the sort leaves, position by position.
    std::vector<ShownDisk> sorted = contents_of(lists.generated);
    exchange_sort(sorted, &lists.sort_steps);
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const ListLine &node = lists.sorted[i];
        if (node.data != sorted[i].data || node.tag != sorted[i].tag) {
            return failed(error, first_sorted + static_cast<long long>(i),
                          "value " + std::to_string(sorted[i].data) + " and tag " + sorted[i].tag +
                              ", which the exchange sort leaves at position " +
                              std::to_string(i + 1),
                          "value " + std::to_string(node.data) + " and tag " + node.tag);
        }
        count_cell(node, lists.sorted_lines[i + 1], lists);
    }
    return true;
}

bool start_hanoi_reading(TextInput &input, HanoiReader &reader, ReadError &error)
{
    reader = HanoiReader{};
    if (!read_hanoi_lists(input, reader.lists, error)) {
        return false;
    }
    reader.disks = static_cast<int>(reader.lists.sorted.size());
    reader.schedule = make_schedule(reader.disks);
    reader.displays = scheduled_displays(reader.schedule);
    // Disks are numbered from 0 at the sorted list's head, and all start on the first tower in
    // that order. The front of a tower's vector is therefore its top disk, which is what a move
    // takes.
    for (int disk = 0; disk < reader.disks; ++disk) {
        const ListLine &node = reader.lists.sorted[static_cast<std::size_t>(disk)];
        const ShownDisk shown{node.self, node.data, node.tag};
        reader.disk_address.push_back(node.self);
        reader.disk_cell.push_back(cell_text(&shown));
        reader.towers[0].push_back(disk);
        // The display keeps its own towers, with value, tag and address, for whoever uses it; the
        // reader's towers hold disk numbers alone.
        reader.display.towers[0].push_back(shown);
    }
    return true;
}

HanoiStep read_next_display(TextInput &input, HanoiReader &reader, ReadError &error)
{
    if (reader.ended) {
        return HanoiStep::done;
    }
    std::string_view line;
    bool ended = false;
    if (reader.disks == 0) {
        const std::string expected = std::string("\"") + kNoList + "\" with no line end";
        if (!next_line(input, line, ended)) {
            return refused(error, input.line + 1, expected, end_of_input(input));
        }
        if (line != kNoList || ended) {
            return refused(error, input.line, expected,
                           quoted(line) + (ended ? " and a line end" : ""));
        }
        if (next_line(input, line, ended)) {
            return refused(error, input.line, "the end of the input after \"No linked list\"",
                           quoted(line));
        }
        if (ended_badly(input)) {
            return refused(error, input.line + 1, "the end of the input after \"No linked list\"",
                           end_of_input(input));
        }
        reader.ended = true;
        return HanoiStep::done;
    }
    HanoiDisplay &display = reader.display;
    if (display.index == reader.displays) {
        if (next_line(input, line, ended)) {
            return refused(error, input.line,
                           "the end of the input after the last display, display " +
                               std::to_string(reader.displays),
                           quoted(line));
        }
        if (ended_badly(input)) {
            return refused(error, input.line + 1,
                           "the end of the input after the last display, display " +
                               std::to_string(reader.displays),
                           end_of_input(input));
        }
        reader.ended = true;
        return HanoiStep::done;
    }

    // Where the schedule puts this display, and the move since the one
    // before, which the reader's towers follow.
    std::swap(reader.previous_spot, display.spot);
    ++display.index;
    locate_display(reader.schedule, display.index, display.spot);
    display.moved = display.spot.moves != reader.previous_spot.moves;
    display.repeat = display.index > 1 && !display.moved;
    display.why_repeated =
        display.repeat ? repeat_reason(reader.previous_spot, display.spot) : std::string();
    int unknown = -1;
    if (display.moved) {
        ScheduledMove next;
        scheduled_move(reader.disks, display.spot.moves, next);
        const auto rank = static_cast<std::size_t>(next.disk);
        const ListLine &node = reader.lists.sorted[rank];
        auto &from = reader.towers[static_cast<std::size_t>(next.from)];
        auto &to = reader.towers[static_cast<std::size_t>(next.to)];
        from.erase(from.begin());
        to.insert(to.begin(), next.disk);
        display.move = {display.spot.moves, next.disk, next.from, next.to,
                        node.data,          node.tag,  0,         reader.disk_address[rank]};
        // The old node is freed; the new one is read from this display.
        reader.disk_address[rank] = 0;
        unknown = next.disk;
    }

    // The row lines, up to the footer's rule, and no more than one past
    // the tallest tower's.
    std::size_t tallest = 0;
    for (const std::vector<int> &tower : reader.towers) {
        tallest = std::max(tallest, tower.size());
    }
    display.first_line = input.line + 1;
    std::size_t rows = 0;
    const auto place = [&reader, &display] {
        return "display " + std::to_string(display.index) + " of " +
               std::to_string(reader.displays);
    };
    for (;;) {
        const auto expected = [&] {
            return rows < tallest ? "row line " + std::to_string(rows + 1) + " of " +
                                        std::to_string(tallest) + " of " + place()
                                  : "the footer's rule of " + place();
        };
        if (!line_of(input, line, expected, error)) {
            return HanoiStep::failed;
        }
        if (line == kFooterRule) {
            break;
        }
        if (display.rows.size() <= rows) {
            display.rows.emplace_back();
        }
        display.rows[rows].assign(line);
        if (++rows > tallest) {
            break;
        }
    }
    display.rows.resize(rows);
    if (!rows_fit(reader, display.rows, unknown, display.move.freed_address)) {
        refuse_display(reader, display, unknown, error);
        return HanoiStep::failed;
    }
    for (const char *footer_line : {kTitleLine, kFooterRule, ""}) {
        const auto expected = [&] {
            return footer_line[0] == '\0' ? "the empty line that ends " + place()
                                          : "the footer's line " + quoted(footer_line);
        };
        if (!line_of(input, line, expected, error)) {
            return HanoiStep::failed;
        }
        if (line != footer_line) {
            return refused(error, input.line, expected(), quoted(line));
        }
    }

    // The display's towers follow the move.
    if (display.moved) {
        const auto rank = static_cast<std::size_t>(display.move.disk);
        display.move.new_address = reader.disk_address[rank];
        ShownTower &from = display.towers[static_cast<std::size_t>(display.move.from)];
        ShownTower &to = display.towers[static_cast<std::size_t>(display.move.to)];
        ShownDisk disk = std::move(from.front());
        from.erase(from.begin());
        disk.address = display.move.new_address;
        to.insert(to.begin(), std::move(disk));
    }
    return HanoiStep::display;
}

// Keeps a copy of every display, each with its rows and towers, so memory grows with the length of
// the run; check_hanoi_output does the same reading without keeping them. After a failure in a
// display, the lists and the displays before it are still given.
bool read_hanoi_output(std::string_view text, HanoiOutput &output, ReadError &error)
{
    output = HanoiOutput{};
    TextInput input = memory_input(text);
    HanoiReader reader;
    if (!start_hanoi_reading(input, reader, error)) {
        return false;
    }
    output.disks = reader.disks;
    HanoiStep step;
    while ((step = read_next_display(input, reader, error)) == HanoiStep::display) {
        output.displays.push_back(reader.display);
    }
    // The lists are taken over after the loop, because read_next_display looks up the disks'
    // values and tags in them for every move.
    output.lists = std::move(reader.lists);
    return step == HanoiStep::done;
}

// Reads to the end for the verdict alone. The loop has no body because each call checks its
// display and overwrites the one before.
bool check_hanoi_output(TextInput &input, ReadError &error)
{
    HanoiReader reader;
    if (!start_hanoi_reading(input, reader, error)) {
        return false;
    }
    HanoiStep step;
    while ((step = read_next_display(input, reader, error)) == HanoiStep::display) {
    }
    return step == HanoiStep::done;
}

std::string move_text(const HanoiMove &move, int disks)
{
    // Moving n disks takes 2^n - 1 moves, 7 for three disks. From 64 disks on the shift would be
    // as wide as the type, which is undefined, so the count is written as a formula.
    const std::string all = disks < 64 ? std::to_string((std::uint64_t{1} << disks) - 1)
                                       : "2^" + std::to_string(disks) + " - 1";
    return "move " + std::to_string(move.number) + " of " + all + ": " + std::to_string(move.data) +
           " " + move.tag + " from " + tower_name(move.from) + " to " + tower_name(move.to);
}

std::size_t widest_row(const HanoiLists &lists)
{
    // A row has one cell per tower, so at most three nodes are side by side and fewer when there
    // are fewer disks: two disks give two node cells and one filler. An empty list has no rows and
    // gives 0.
    const std::size_t nodes = std::min<std::size_t>(lists.sorted.size(), 3);
    if (nodes == 0) {
        return 0;
    }
    return nodes * lists.widest_cell + (3 - nodes) * text_size(kFiller);
}
