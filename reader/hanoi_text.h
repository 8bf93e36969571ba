// The text of list_hanoi's lists and displays, both ways: rendered by
// list_hanoi/display_text.h, the one renderer of a cell and a list line,
// and read by a strict reader of displays that knows nothing of the run,
// which reads each cell, renders it again and compares the two byte for
// byte. The format's pieces come from list_hanoi/display_format.h.
// Nothing here prints or ends the process.
#pragma once

#include "display_text.h"
#include "read_error.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A node as a cell or a list line shows it: its address (0 for null), its
// value and its tag.
struct ShownDisk {
    std::uint64_t address = 0;
    std::int64_t data = 0;
    std::string tag;
    bool operator==(const ShownDisk &) const = default;
};
using ShownTower = std::vector<ShownDisk>;  // head (top) first
using ShownTowers = std::array<ShownTower, 3>;

// ---- Rendering ----------------------------------------------------------------

// The renderer of a cell and a list line is list_hanoi's display_text.h
// (render_pointer, render_value, render_cell, render_list_line), with the
// buffer sizes that its callers here use (kMaxAddressSize, kMaxCellSize,
// kMaxListText).

// The same as a string; the filler cell for a null `disk`.
std::string cell_text(const ShownDisk *disk);

// `address` as "%p" prints it, "0x55d0c2b1e2a0" or "(nil)".
std::string pointer_text(std::uint64_t address);

// The footer's columns: its rule's width.
std::size_t footer_columns();

// ---- Reading ------------------------------------------------------------------

// What is at a place of a row line.
enum class CellKind { filler, node, none };

// Reads the cell that starts at `at` of `line`: the filler cell, or a node
// cell that reads as an address (not null), a value and a tag of at most
// 10 bytes (a tag field without its zero byte shows all 10) and whose text is exactly what
// render_cell makes of them. Moves `at` past a cell; for none leaves it and says why in `why`.
CellKind read_cell(std::string_view line, std::size_t &at, ShownDisk &disk, std::string &why);

// Reads the displays of `text`, each the towers it shows, in column order:
// every row line three cells and nothing more, every row line equal to its
// cells rendered again, each tower bottom-aligned (no filler below a node),
// the tallest tower filling every row line, and the footer exact. Lines are
// numbered from `first_line`. `rest`, when given, gets the offset of what
// follows the last display's footer; without it, text after the last
// display fails. False, with `error`, at the first line that does not fit.
bool read_displays(std::string_view text, std::vector<ShownTowers> &displays, ReadError &error,
                   std::size_t *rest = nullptr, long long first_line = 1);

// Reads the row lines of one display, top line first, into the towers that
// they show (the footer is not among them); `first_line` numbers the first.
bool read_rows(const std::vector<std::string> &rows, long long first_line, ShownTowers &towers,
               ReadError &error);

// A tower's disks as a message shows them: "5 ABCDEFGHI, 7 QRSTUVWXY", or
// "no disk".
std::string tower_text(const ShownTower &tower);
