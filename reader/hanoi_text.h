// The text of list_hanoi's lists and displays, both ways: a renderer of the
// exact bytes that printf's formats write for a cell and a list line (its
// own, not printf), and a strict reader of displays that knows nothing of
// the run, which reads each cell, renders it again and compares the two
// byte for byte. The format's pieces come from list_hanoi/display_format.h.
// Nothing here prints or ends the process; a renderer writes into memory
// that the caller provides, as many bytes as its comment allows at most.
#pragma once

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

// The most bytes of an address ("0x" and 16 digits), a value (a sign and 19
// digits), a node cell and a list line.
constexpr std::size_t kMostPointerText = 18;
constexpr std::size_t kMostValueText = 20;
constexpr std::size_t kMostCellText = 64;
constexpr std::size_t kMostListLine = 100;

// ---- Rendering ----------------------------------------------------------------

// `address` as "%<width>p" prints it: "0x" and its lowercase hex digits, or
// "(nil)" for 0, right-aligned in `width` (0: no padding). At most
// kMostPointerText bytes past the padding.
char *render_pointer(char *out, std::uint64_t address, std::size_t width);

// `value` as "%4ld" prints it; at most kMostValueText bytes.
char *render_value(char *out, std::int64_t value);

// The node cell "[%14p] data: [%4ld] s[%s]|" of an address, a value and a
// tag of at most 10 bytes; at most kMostCellText bytes.
char *render_cell(char *out, std::uint64_t address, std::int64_t data, std::string_view tag);

// The same as a string; the filler cell for a null `disk`.
std::string cell_text(const ShownDisk *disk);

// A list line "[%14p]<-[%14p]->[%14p] data: [%4ld] s[%s]", without its
// line end; at most kMostListLine bytes.
char *render_list_line(char *out, std::uint64_t prev, std::uint64_t self, std::uint64_t next,
                       std::int64_t data, std::string_view tag);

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
