// The display of three towers: the line writer, the footer, a display
// drawn whole from the towers, and the cells a Hanoi run keeps rendered so
// that its displays need not render them again.
#pragma once

#include "cell_text.h"
#include "display_format.h"
#include "stdout_output.h"
#include "tagged_list.h"

#include <cstddef>
#include <cstdint>

constexpr std::size_t kTowers = 3;
constexpr std::size_t kMaxRowSize = kTowers * kMaxCellSize + 1;

// Cells and the footer are copied in moves of kCellCopy bytes, which hold
// the whole of every cell that the program shows: writing the footer takes
// kFooterRoom bytes, a whole number of moves.
constexpr std::size_t kCellCopy = 48;
constexpr std::size_t kFooterRoom = (text_size(kFooter) + kCellCopy - 1) / kCellCopy * kCellCopy;

// The most bytes of a display of `rows` row lines.
constexpr std::size_t max_display_size(std::size_t rows)
{
    return rows * kMaxRowSize + kFooterRoom;
}

// Bottom alignment: a tower of `count` nodes shows a node in rows 1 to
// `count`, numbered from the last row line up, its head in row 1 and its
// tail in row `count`; every other row of its column is filler. Returns the
// node of the tower's cell in row `row`, or null for filler, and moves the
// tower's cursor, which walks from the tail along prev, past a node.
const TaggedNode *cell_node(TaggedNode **cursor, std::int32_t count, std::int32_t row);

// The cell of `node`, or the filler cell for null; at most kMaxCellSize
// bytes.
char *put_cell(char *out, const TaggedNode *node);

// One display of three towers given by their heads (each may be null),
// every cell rendered anew, as printftof writes it, into `output` in
// pieces of a row line (status 4 when a write fails on the way).
void put_display(Output &output, TaggedNode *tower1, TaggedNode *tower2, TaggedNode *tower3);

// ---- The cells a run keeps ----------------------------------------------

// Each node's cell is rendered once as the run starts, and its slot goes
// along with the node from tower to tower, so that a display copies cells
// and renders none (bench/README.md gives what each of these ways saves).
// The most nodes that the three towers of a run may hold for their cells
// to be kept; a run with more draws every display whole.
constexpr std::int32_t kRunNodes = 64;

// The head of a node cell: the opening bracket, an address field of the
// padded width and the bracket after it.
constexpr std::size_t kCellHead = text_size(kCellOpen) + kAddressWidth + 1;

// A kept cell: its text in a slot of kMaxCellSize bytes of the run's.
struct KeptCell {
    char *text;
    std::size_t size;
};

// One tower's kept cells, a stack. Positions count from the tail, the
// cell of position j at shown[kRunNodes + j], filler below:
//
//   shown: [0] ... [kRunNodes-1] [kRunNodes] ... [kRunNodes+count-1]
//          filler     filler     tail's cell      head's cell
//                          ^ the top row line of a display of `rows` row
//                            lines reads shown[kRunNodes + count - rows],
//                            each line below the next one up
//
// A slot (kMaxCellSize = 64 bytes), whose first kCellHead bytes a move
// rewrites:
//
//   [    0x55d0c2b1e2a0] data: [  12] s[ABCDEFGHI]|...
//   |<-- head, 16 -->|
//   |<-------- the cell, 43 bytes ------------->|
struct TowerCells {
    std::int32_t count;  // nodes on the tower
    KeptCell shown[kRunNodes + kRunNodes];
};

// The cells of a run's three shown towers, in column order, their slots,
// and the node that the last move freed, with its cell's head.
struct KeptCells {
    TowerCells column[kTowers];
    char slots[kRunNodes][kMaxCellSize];
    char filler[kMaxCellSize];   // the filler cell, read by the same moves as a node's
    const TaggedNode *freed;     // null when its address field is wider than padded
    char freed_head[kCellHead];  // the head of its cell
};

// What a run keeps in a mapping of its own: its cells and its buffer.
struct RunSpace {
    KeptCells kept;
    char bytes[kDisplayFileWrite];
};

// ---- The displays of a run ----------------------------------------------

// Where a Hanoi run's displays go: its output, in the run's space when one
// could be mapped (kDisplay...Write at a time), else in `fallback`, a few
// row lines; and the cells kept for them, or none (every display drawn
// whole) when the space is missing or the towers do not allow it. Set up
// by start_run_display and used in place until end_run_display.
struct RunDisplay {
    Output output;
    KeptCells *kept;  // null: every display drawn whole
    RunSpace *space;  // the run's mapping, or null
    char fallback[4 * kMaxRowSize];
};

// Sets up the displays of a run that moves disks among `source`,
// `destination` and `spare` and shows the towers `shown`: maps the run's
// space, and keeps the towers' cells when the three moved are the three
// shown, each given by its head (or empty), with at most kRunNodes nodes in
// all. Can't fail: without a mapping the displays are drawn whole.
void start_run_display(RunDisplay &display, TaggedNode **const shown[kTowers], TaggedNode **source,
                       TaggedNode **destination, TaggedNode **spare);

// One display of the towers `shown`, from the kept cells or drawn whole, as
// one piece of the run's output (on a terminal written at once; status 4
// when a write fails).
void show_run_display(RunDisplay &display, TaggedNode **const shown[kTowers]);

// The kept cells, if any, follow a move of `disk`, the head of the tower
// *source, to the head of *destination as the node `moved`, a copy of its
// tag and the low 32 bits of its value; `disk` is freed after this.
void follow_run_move(RunDisplay &display, TaggedNode **const shown[kTowers], TaggedNode **source,
                     TaggedNode **destination, const TaggedNode *disk, const TaggedNode *moved);

// Writes what the run's output holds (status 4 when that fails) and gives
// the run's space back.
void end_run_display(RunDisplay &display);
