// The display of tower_display.h: row lines and the footer copied in fixed
// moves, a display drawn whole, and the run's kept cells.
#include "tower_display.h"

#include <cstring>
#include <sys/mman.h>
#include <utility>

namespace {

// The text of one cell and its size, in a slot of kMaxCellSize readable
// bytes.
struct CellText {
    const char *text;
    std::size_t size;
};

// A literal without its zero byte at the start of a zeroed slot of `Room`
// bytes, so that fixed-size moves may read the whole slot.
template <std::size_t Room> struct Slot {
    char text[Room];
};
template <std::size_t Room, std::size_t Size> constexpr Slot<Room> slot_of(const char (&text)[Size])
{
    static_assert(Size - 1 <= Room);
    Slot<Room> slot{};
    for (std::size_t i = 0; i < Size - 1; ++i) {
        slot.text[i] = text[i];
    }
    return slot;
}

// The filler cell in a slot as large as any cell, so that it is copied by
// the same moves as a node's.
constexpr Slot<kMaxCellSize> kFillerSlot = slot_of<kMaxCellSize>(kFiller);
constexpr CellText kFillerCell = {kFillerSlot.text, text_size(kFiller)};

// Copies a cell in fixed-size moves, no library call for a few dozen
// bytes: the first kCellCopy bytes, then the rest of a wider cell, fewer
// instructions than a copy of the cell's own size. It relies on every
// cell's slot holding kMaxCellSize readable bytes; the moves may write up to kMaxCellSize
// bytes at `out`, and what they write past the cell's end is written over
// by the text after it.
static_assert(kMinCellSize <= kCellCopy && text_size(kFiller) <= kCellCopy &&
              kMaxCellSize == kCellCopy + 16);
char *put_cell_text(char *out, CellText cell)
{
    std::memcpy(out, cell.text, kCellCopy);
    if (cell.size > kCellCopy) {
        std::memcpy(out + kCellCopy, cell.text + kCellCopy, kMaxCellSize - kCellCopy);
    }
    return out + cell.size;
}

// The line writer: the three cells of a row line, in column order, and the
// line end. Every row line of a display is written here; at most
// kMaxRowSize bytes.
char *put_line(char *out, CellText first, CellText second, CellText third)
{
    out = put_cell_text(out, first);
    out = put_cell_text(out, second);
    out = put_cell_text(out, third);
    *out = '\n';
    return out + 1;
}

// The footer in a slot of whole kCellCopy-byte moves, written by unrolled
// moves, where one copy of its 321 bytes compiles to a string move
// instruction (rep movsq), which costs more. The moves may write up to
// kFooterRoom bytes.
constexpr std::size_t kFooterMoves = kFooterRoom / kCellCopy;
constexpr Slot<kFooterRoom> kFooterSlot = slot_of<kFooterRoom>(kFooter);

template <std::size_t... Move>
char *put_footer_moves(char *out, std::index_sequence<Move...> /*moves*/)
{
    (std::memcpy(out + Move * kCellCopy, kFooterSlot.text + Move * kCellCopy, kCellCopy), ...);
    return out + text_size(kFooter);
}

char *put_footer(char *out)
{
    return put_footer_moves(out, std::make_index_sequence<kFooterMoves>{});
}

// One tower walked for a display drawn whole: its count, its cursor and
// room for the cell of the row being written.
struct TowerWalk {
    std::int32_t count;
    TaggedNode *cursor;
    char text[kMaxCellSize];
};

TowerWalk start_walk(TaggedNode *tower)
{
    TowerWalk walk{length(tower), end(tower), {}};
    return walk;
}

CellText walk_cell(TowerWalk &walk, std::int32_t row)
{
    const TaggedNode *node = cell_node(&walk.cursor, walk.count, row);
    if (node == nullptr) {
        return kFillerCell;
    }
    return {walk.text, static_cast<std::size_t>(put_node_cell(walk.text, node) - walk.text)};
}

CellText text_of(const KeptCell &cell)
{
    return {cell.text, cell.size};
}

// Renders the cell of `node`, now the head of `tower`, into `slot` and
// puts it on the tower's stack.
void push_cell(TowerCells &tower, const TaggedNode *node, char *slot)
{
    tower.shown[kRunNodes + tower.count] = {
        slot, static_cast<std::size_t>(put_node_cell(slot, node) - slot)};
    ++tower.count;
}

}  // namespace

const TaggedNode *cell_node(TaggedNode **cursor, std::int32_t count, std::int32_t row)
{
    if (count < row || count == 0) {
        return nullptr;
    }
    const TaggedNode *node = *cursor;
    *cursor = node->prev;
    return node;
}

char *put_cell(char *out, const TaggedNode *node)
{
    return node != nullptr ? put_node_cell(out, node) : put_cell_text(out, kFillerCell);
}

void put_display(Output &output, TaggedNode *tower1, TaggedNode *tower2, TaggedNode *tower3)
{
    TowerWalk walk1 = start_walk(tower1);
    TowerWalk walk2 = start_walk(tower2);
    TowerWalk walk3 = start_walk(tower3);
    const std::int32_t rows = max(max(walk1.count, walk2.count), walk3.count);
    for (std::int32_t row = rows; row >= 1; --row) {
        char *out = room_for(output, kMaxRowSize);
        commit(output,
               put_line(out, walk_cell(walk1, row), walk_cell(walk2, row), walk_cell(walk3, row)));
    }
    commit(output, put_footer(room_for(output, kFooterRoom)));
}

namespace {

// The column of `shown` (the three towers shown, in column order) that
// shows `tower`; kTowers when none does.
std::size_t column_of(TaggedNode **const shown[kTowers], TaggedNode *const *tower)
{
    std::size_t column = 0;
    while (column < kTowers && shown[column] != tower) {
        ++column;
    }
    return column;
}

// A run's space: an anonymous mapping, off the stack and the heap, so that
// neither a small stack nor the heap's allocations feel it; null when none
// could be made. unmap_run_space gives it back.
RunSpace *map_run_space()
{
    void *space =
        mmap(nullptr, sizeof(RunSpace), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return space == MAP_FAILED ? nullptr : static_cast<RunSpace *>(space);
}

void unmap_run_space(RunSpace *space)
{
    munmap(space, sizeof(RunSpace));
}

// Whether a run that moves disks among `source`, `destination` and `spare`
// may keep the cells of the towers `shown`: the three moved are the three
// shown, each given by its head (or empty), with at most kRunNodes nodes in
// all.
bool cells_can_be_kept(TaggedNode **const shown[kTowers], TaggedNode **source,
                       TaggedNode **destination, TaggedNode **spare)
{
    if (shown[0] == shown[1] || shown[0] == shown[2] || shown[1] == shown[2] ||
        source == destination || source == spare || destination == spare ||
        column_of(shown, source) == kTowers || column_of(shown, destination) == kTowers ||
        column_of(shown, spare) == kTowers) {
        return false;
    }
    std::int32_t nodes = 0;
    for (std::size_t column = 0; column < kTowers; ++column) {
        const TaggedNode *head = *shown[column];
        if (head != nullptr && head->prev != nullptr) {
            return false;
        }
        for (const TaggedNode *node = head; node != nullptr && nodes <= kRunNodes;
             node = node->next) {
            ++nodes;
        }
    }
    return nodes <= kRunNodes;
}

// Renders the cells of the towers `shown` into `kept`, each from its tail.
void start_kept_cells(KeptCells &kept, TaggedNode **const shown[kTowers])
{
    std::memcpy(kept.filler, kFillerSlot.text, sizeof kept.filler);
    std::size_t slot = 0;
    for (std::size_t column = 0; column < kTowers; ++column) {
        TowerCells &tower = kept.column[column];
        tower.count = 0;
        for (KeptCell &filler : tower.shown) {
            filler = {kept.filler, text_size(kFiller)};
        }
        for (const TaggedNode *node = end(*shown[column]); node != nullptr; node = node->prev) {
            push_cell(tower, node, kept.slots[slot++]);
        }
    }
    kept.freed = nullptr;
}

// One display drawn from the kept cells: the bytes of put_display for the
// towers they show, as one piece of `output` (status 4 when a write fails).
void put_kept_display(Output &output, const KeptCells &kept)
{
    const TowerCells &column1 = kept.column[0];
    const TowerCells &column2 = kept.column[1];
    const TowerCells &column3 = kept.column[2];
    const std::int32_t rows = max(max(column1.count, column2.count), column3.count);
    char *out = room_for(output, max_display_size(static_cast<std::size_t>(rows)));
    const KeptCell *cell1 = column1.shown + kRunNodes + column1.count - rows;
    const KeptCell *cell2 = column2.shown + kRunNodes + column2.count - rows;
    const KeptCell *cell3 = column3.shown + kRunNodes + column3.count - rows;
    for (std::int32_t line = 0; line < rows; ++line) {
        out = put_line(out, text_of(cell1[line]), text_of(cell2[line]), text_of(cell3[line]));
    }
    commit(output, put_footer(out));
}

// The cells follow a move of `disk`, the head of column `from`, to the head
// of column `to` as the node `moved`, a copy of its tag and the low 32 bits
// of its value; `disk` is freed after this.
void follow_move(KeptCells &kept, std::size_t from, std::size_t to, const TaggedNode *disk,
                 const TaggedNode *moved)
{
    TowerCells &source = kept.column[from];
    TowerCells &destination = kept.column[to];
    --source.count;
    // The moved disk's cell is the one it leaves, in its own slot: a node's
    // address, value and tag are all that its cell shows, and the copy has
    // the disk's tag and, but for a value beyond 32 bits, its value. Only
    // the address is rewritten, unless the value or the width of the
    // address changed.
    const KeptCell left = source.shown[kRunNodes + source.count];
    if (moved->data != disk->data ||
        address_digits(address_of(moved)) != address_digits(address_of(disk))) {
        push_cell(destination, moved, left.text);
        kept.freed = nullptr;
        return;
    }
    // The freed cell head: the allocator mostly hands back the block just
    // freed, so the new node mostly has the address of the node that the
    // move before freed, whose cell's head is kept; the head is then one
    // 16-byte move, not an address rendered anew. Where the allocator
    // hands back another block, the address is rendered and the cell stays
    // exact. The head is kept only for an address field of the
    // padded width, where the head is kCellHead bytes.
    static_assert(kCellHead == 16);
    char head[kCellHead];
    std::memcpy(head, left.text, kCellHead);
    if (moved == kept.freed) {
        std::memcpy(left.text, kept.freed_head, kCellHead);
    } else {
        put_address(left.text + text_size(kCellOpen), moved);
    }
    destination.shown[kRunNodes + destination.count] = left;
    ++destination.count;
    kept.freed =
        kHexPrefixSize + address_digits(address_of(disk)) <= kAddressWidth ? disk : nullptr;
    std::memcpy(kept.freed_head, head, kCellHead);
}

}  // namespace

void start_run_display(RunDisplay &display, TaggedNode **const shown[kTowers], TaggedNode **source,
                       TaggedNode **destination, TaggedNode **spare)
{
    display.space = map_run_space();
    display.kept = nullptr;
    if (display.space == nullptr) {
        display.output = stdout_output(display.fallback, sizeof display.fallback);
        return;
    }
    display.output = stdout_output(display.space->bytes, sizeof display.space->bytes);
    if (cells_can_be_kept(shown, source, destination, spare)) {
        display.kept = &display.space->kept;
        start_kept_cells(*display.kept, shown);
    }
}

void show_run_display(RunDisplay &display, TaggedNode **const shown[kTowers])
{
    if (display.kept != nullptr) {
        put_kept_display(display.output, *display.kept);
    } else {
        put_display(display.output, *shown[0], *shown[1], *shown[2]);
    }
    end_piece(display.output);
}

void follow_run_move(RunDisplay &display, TaggedNode **const shown[kTowers], TaggedNode **source,
                     TaggedNode **destination, const TaggedNode *disk, const TaggedNode *moved)
{
    if (display.kept != nullptr) {
        follow_move(*display.kept, column_of(shown, source), column_of(shown, destination), disk,
                    moved);
    }
}

void end_run_display(RunDisplay &display)
{
    write_pending_or_exit(display.output, 4);
    if (display.space != nullptr) {
        unmap_run_space(display.space);
    }
}
