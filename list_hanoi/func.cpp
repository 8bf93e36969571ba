#include "tagged_list.h"

#include <bit>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// ---- Display texts ----------------------------------------------------------

// Copies a literal without its zero byte and returns the end.
template <std::size_t Size> char *put_text(char *out, const char (&text)[Size])
{
    std::memcpy(out, text, Size - 1);
    return out + Size - 1;
}

template <std::size_t Size> constexpr std::size_t text_size(const char (&/*text*/)[Size])
{
    return Size - 1;
}

// The filler cell: 33 asterisks and a bar.
constexpr char kFiller[] = "*********************************|";

// The footer of every display: rule, title line, rule, and the empty line
// that the last rule's own line end makes.
constexpr char kFooter[] = "-----------------------------------------------------------------------"
                           "-----------------------------------\n"
                           "Tower 1                           |Tower 2                           "
                           "|Tower 3                           |\n"
                           "-----------------------------------------------------------------------"
                           "-----------------------------------\n"
                           "\n";

// The fixed parts of a node cell, around its address, value and tag.
constexpr char kCellOpen[] = "[";
constexpr char kDataLabel[] = "] data: [";
constexpr char kTagLabel[] = "] s[";
constexpr char kCellClose[] = "]|";

// "%14p" pads the address to 14 characters and "%4ld" the value to 4;
// neither cuts a wider one.
constexpr std::size_t kAddressWidth = 14;
constexpr std::size_t kValueWidth = 4;

// The widest fields: 0x and a hex digit for every 4 bits of an address; a
// sign and 19 digits of a 64-bit value; the whole tag when no zero byte
// ends it early.
constexpr std::size_t kHexPrefixSize = 2;
constexpr std::size_t kMaxAddressSize = kHexPrefixSize + 2 * sizeof(std::uintptr_t);
constexpr std::size_t kMaxValueSize = 20;
constexpr std::size_t kTagSize = sizeof(TaggedNode::s);
static_assert(kMaxAddressSize >= kAddressWidth && kMaxValueSize >= kValueWidth);

constexpr std::size_t kMaxCellSize = text_size(kCellOpen) + kMaxAddressSize +
                                     text_size(kDataLabel) + kMaxValueSize + text_size(kTagLabel) +
                                     kTagSize + text_size(kCellClose);
constexpr std::size_t kCellsPerRow = 3;
constexpr std::size_t kMaxRowSize = kCellsPerRow * kMaxCellSize + 1;

char *put_padding(char *out, std::size_t used, std::size_t width)
{
    for (; used < width; ++used) {
        *out++ = ' ';
    }
    return out;
}

// The number of hex digits of `node`'s address (a node's address is never
// null, which printf would show otherwise).
std::size_t address_digits(const TaggedNode *node)
{
    const auto address = reinterpret_cast<std::uintptr_t>(node);
    return static_cast<std::size_t>(address == 0 ? 1 : (std::bit_width(address) + 3) / 4);
}

// The 8 lowercase hex digits of `value`, the most significant in the first
// byte of memory: each nibble spread to a byte of its own, then raised to
// its digit, all 8 at once.
std::uint64_t hex_digits(std::uint32_t value)
{
    std::uint64_t spread = value;
    spread = ((spread & 0xffff0000U) << 16U) | (spread & 0xffffU);
    spread = ((spread & 0x0000ff000000ff00U) << 8U) | (spread & 0x000000ff000000ffU);
    spread = ((spread & 0x00f000f000f000f0U) << 4U) | (spread & 0x000f000f000f000fU);
    const std::uint64_t letters = ((spread + 0x0606060606060606U) >> 4U) & 0x0101010101010101U;
    spread += 0x3030303030303030U + letters * ('a' - '0' - 10);
    // The lowest nibble is in the lowest byte; memory wants it last.
    return std::endian::native == std::endian::little ? __builtin_bswap64(spread) : spread;
}

// The address as "%14p" shows it: 0x and its lowercase hex digits,
// right-aligned.
char *put_address(char *out, const TaggedNode *node)
{
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(node));
    const std::size_t digit_count = address_digits(node);
    out = put_padding(out, kHexPrefixSize + digit_count, kAddressWidth);
    out = put_text(out, "0x");
    std::uint64_t digits[2] = {hex_digits(static_cast<std::uint32_t>(address >> 32U)),
                               hex_digits(static_cast<std::uint32_t>(address))};
    const char *first = reinterpret_cast<const char *>(digits) + sizeof digits - digit_count;
    if (digit_count >= 8) {
        // Two moves of 8 that overlap for fewer than 16 digits.
        std::memcpy(out, first, 8);
        std::memcpy(out + digit_count - 8, first + digit_count - 8, 8);
    } else {
        std::memcpy(out, first, digit_count);
    }
    return out + digit_count;
}

// The value as "%4ld" shows it: a minus sign for a negative value and its
// decimal digits, right-aligned.
char *put_value(char *out, std::int64_t value)
{
    // The magnitude in unsigned arithmetic, so that the lowest value has one.
    std::uint64_t magnitude = static_cast<std::uint64_t>(value);
    std::size_t sign_size = 0;
    if (value < 0) {
        magnitude = std::uint64_t{0} - magnitude;
        sign_size = 1;
    }
    std::size_t digit_count = 1;
    for (std::uint64_t rest = magnitude / 10; rest != 0; rest /= 10) {
        ++digit_count;
    }
    out = put_padding(out, sign_size + digit_count, kValueWidth);
    if (sign_size != 0) {
        *out++ = '-';
    }
    std::uint64_t rest = magnitude;
    for (std::size_t i = digit_count; i > 0; --i) {
        out[i - 1] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    }
    return out + digit_count;
}

// The tag as "%s" shows it: its bytes up to the zero byte, read no further
// than its 10 bytes.
char *put_tag(char *out, const char *tag)
{
    for (std::size_t i = 0; i < kTagSize && tag[i] != '\0'; ++i) {
        *out++ = tag[i];
    }
    return out;
}

// Writes the node cell of `node` at `out`, byte for byte what
// printf("[%14p] data: [%4ld] s[%s]|") writes for it, and returns the end;
// at most kMaxCellSize bytes.
char *put_node_cell(char *out, const TaggedNode *node)
{
    out = put_text(out, kCellOpen);
    out = put_address(out, node);
    out = put_text(out, kDataLabel);
    out = put_value(out, node->data);
    out = put_text(out, kTagLabel);
    out = put_tag(out, node->s);
    return put_text(out, kCellClose);
}

// ---- Cells and row lines ----------------------------------------------------

// The text of one cell of a display and its size. The text lies in a slot
// of kMaxCellSize bytes that holds a line end right after it, when there is
// room for one: a cell that ends a row line brings the line end along.
struct CellText {
    const char *text;
    std::size_t size;
};

// Renders the cell of `node` into the slot at `text`, with the line end
// after it.
CellText render_cell(char *text, const TaggedNode *node)
{
    const auto size = static_cast<std::size_t>(put_node_cell(text, node) - text);
    if (size < kMaxCellSize) {
        text[size] = '\n';
    }
    return {text, size};
}

// The filler cell in a slot as large as any cell, so that a cell's bytes
// can be copied in fixed-size moves that read past its end.
constexpr char kFillerSlot[kMaxCellSize] = "*********************************|\n";
static_assert(sizeof kFiller < sizeof kFillerSlot);
constexpr CellText kFillerCell = {kFillerSlot, text_size(kFiller)};

// Copies a cell's text in fixed-size moves, no library call for a few
// dozen bytes: the first kCellCopy bytes, which hold the whole of every
// cell that this program shows, then the rest of a wider one. The moves
// may write up to kMaxCellSize bytes at `out` and read as many at the
// cell's text; what they write past the cell's end is written over by the
// text that follows it.
constexpr std::size_t kCellCopy = 48;
constexpr std::size_t kMinCellSize = text_size(kCellOpen) + kAddressWidth + text_size(kDataLabel) +
                                     kValueWidth + text_size(kTagLabel) + text_size(kCellClose);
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

// The last cell of a row line and the line end, which the first kCellCopy
// bytes of a narrower cell's slot hold already: one store fewer a line.
char *put_last_cell_text(char *out, CellText cell)
{
    std::memcpy(out, cell.text, kCellCopy);
    if (cell.size >= kCellCopy) {
        std::memcpy(out + kCellCopy, cell.text + kCellCopy, kMaxCellSize - kCellCopy);
        out[cell.size] = '\n';
    }
    return out + cell.size + 1;
}

// The line writer: the three cells of a row line, in column order, and the
// line end. Every row line of every display is written here.
char *put_line(char *out, CellText first, CellText second, CellText third)
{
    out = put_cell_text(out, first);
    out = put_cell_text(out, second);
    return put_last_cell_text(out, third);
}

// The footer in a slot of whole kCellCopy-byte moves, written by such
// moves as cells are (a string copy of 300 bytes would be inlined as a
// slow string move). They may write up to kFooterRoom bytes.
constexpr std::size_t kFooterMoves = (text_size(kFooter) + kCellCopy - 1) / kCellCopy;
constexpr std::size_t kFooterRoom = kFooterMoves * kCellCopy;
struct FooterSlot {
    char text[kFooterRoom];
};
constexpr FooterSlot footer_slot()
{
    FooterSlot slot{};
    for (std::size_t i = 0; i + 1 < sizeof kFooter; ++i) {
        slot.text[i] = kFooter[i];
    }
    return slot;
}
constexpr FooterSlot kFooterSlot = footer_slot();

// The moves written out one after the other, with no loop around them.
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

// Bottom alignment: a tower of `count` nodes shows a node in rows 1 to
// `count`, numbered from the last row line up, its head in row 1 and its
// tail in row `count`; every other row of its column is filler. A display
// rendered whole asks this for each cell (cell_node); a run's kept cells
// are laid out by the same rule (TowerCells), so that they need not ask.
bool shows_node(std::int32_t count, std::int32_t row)
{
    return count >= row && count != 0;
}

// The node of a tower's cell in row `row`, or null for filler; moves the
// tower's cursor, which walks from the tail along prev, past a node.
const TaggedNode *cell_node(TaggedNode **cursor, std::int32_t count, std::int32_t row)
{
    if (!shows_node(count, row)) {
        return nullptr;
    }
    const TaggedNode *node = *cursor;
    *cursor = node->prev;
    return node;
}

// One tower walked for a display rendered whole: its count, its cursor and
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
    return render_cell(walk.text, node);
}

// ---- The output buffer ------------------------------------------------------

// Display text gathers in a buffer. During a run it goes to descriptor 1 in
// large writes, after whatever stdout's stream holds; outside a run it is
// handed to stdout's stream. The bytes before `sent` were written already
// (a run keeps its last display there), those from `sent` to `used` are
// pending.
struct Output {
    char *bytes;           // the buffer
    std::size_t size;      // the most bytes that may be pending at once
    std::size_t sent;      // where the pending text starts
    std::size_t used;      // where it ends
    std::size_t capacity;  // pending bytes that may gather before the next write
    bool terminal;         // standard output is a terminal: each display is written at once
    bool stream;           // handed to stdout's stream with fwrite, not written
};

// How much gathers before a write depends on what standard output is: a
// whole buffer for a file or a device, a pipe's default capacity for a pipe
// or a socket, whose reader keeps pace best with writes of that size, and a
// terminal's user sees every display once it is complete. Asked once a run.
void size_for_stdout(Output &output)
{
    struct stat status {};
    output.terminal = false;
    output.capacity = kDisplayPipeWrite;
    if (fstat(STDOUT_FILENO, &status) == 0 && !S_ISFIFO(status.st_mode) &&
        !S_ISSOCK(status.st_mode)) {
        if (S_ISCHR(status.st_mode) && isatty(STDOUT_FILENO) != 0) {
            output.terminal = true;
            output.capacity = kDisplayStreamWrite;
        } else {
            output.capacity = kDisplayFileWrite;
        }
    }
    if (output.capacity > output.size) {
        output.capacity = output.size;
    }
}

// Ends the process with `status` after the line that tells a failed write
// of standard output, with the description of `error` when there is one.
[[noreturn]] void write_failed(int error, int status)
{
    if (error > 0) {
        std::fprintf(stderr, "list_hanoi: write error: %s\n", std::strerror(error));
    } else {
        std::fputs("list_hanoi: write error\n", stderr);
    }
    std::exit(status);
}

// Waits until descriptor 1 takes more bytes: a non-blocking standard output
// whose reader has not caught up. Returns 0, or the error of poll.
int wait_writable()
{
    pollfd descriptor{STDOUT_FILENO, POLLOUT, 0};
    while (poll(&descriptor, 1, -1) < 0) {
        if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

// Writes the bytes from `next` to `stop` to descriptor 1: a short write
// goes on where it stopped, an interrupted one is made again, and one that
// would block waits until it can go on. Returns 0 or the error of the
// write that failed.
int write_all(const char *next, const char *stop)
{
    while (next < stop) {
        const ssize_t written = write(STDOUT_FILENO, next, static_cast<std::size_t>(stop - next));
        if (written >= 0) {
            next += written;
            continue;
        }
        const int error = errno;
        if (error == EAGAIN || error == EWOULDBLOCK) {
            const int poll_error = wait_writable();
            if (poll_error != 0) {
                return poll_error;
            }
        } else if (error != EINTR) {
            return error;
        }
    }
    return 0;
}

// Flushes stdout's stream and writes the pending text after it. Returns 0
// when all of it was written, otherwise the error of the failed write (-1
// for an earlier failure of the stream that left no description); the
// pending text is dropped either way.
int write_pending(Output &output)
{
    const char *const next = output.bytes + output.sent;
    const std::size_t size = output.used - output.sent;
    output.used = output.sent;
    // A write of the stream that failed already left its error in errno,
    // which no call since has set again.
    if (std::ferror(stdout) != 0) {
        const int error = errno;
        return error != 0 ? error : -1;
    }
    errno = 0;
    if (output.stream) {
        if (size != 0 && std::fwrite(next, 1, size, stdout) != size) {
            return errno != 0 ? errno : -1;
        }
        return 0;
    }
    if (std::fflush(stdout) != 0) {
        return errno != 0 ? errno : -1;
    }
    return write_all(next, next + size);
}

// Writes the pending text; a failed write ends the process with `status`,
// 4 unless a site has a status of its own.
void write_pending_or_exit(Output &output, int status = 4)
{
    const int error = write_pending(output);
    if (error != 0) {
        write_failed(error, status);
    }
}

// Whether `size` more bytes fit beside the pending text (always when none
// is pending).
bool fits(const Output &output, std::size_t size)
{
    return output.used == output.sent || output.capacity - (output.used - output.sent) >= size;
}

// Room for `size` more bytes of pending text: the pending text is written
// first when they would not fit. Returns where they go.
char *room_for(Output &output, std::size_t size)
{
    if (!fits(output, size)) {
        write_pending_or_exit(output);
    }
    return output.bytes + output.used;
}

void commit(Output &output, const char *end)
{
    output.used = static_cast<std::size_t>(end - output.bytes);
}

// The row lines of a display: as many as the tallest tower has nodes.
std::int32_t display_rows(std::int32_t count1, std::int32_t count2, std::int32_t count3)
{
    const std::int32_t taller = count1 >= count2 ? count1 : count2;
    return taller >= count3 ? taller : count3;
}

// Writes one display of three towers into `output`, every cell rendered
// anew: each tower is walked from its tail along prev, row by row from the
// top row line down, then the footer.
void put_display(Output &output, TaggedNode *tower1, TaggedNode *tower2, TaggedNode *tower3)
{
    TowerWalk walk1 = start_walk(tower1);
    TowerWalk walk2 = start_walk(tower2);
    TowerWalk walk3 = start_walk(tower3);
    const std::int32_t rows = display_rows(walk1.count, walk2.count, walk3.count);
    for (std::int32_t row = rows; row >= 1; --row) {
        char *out = room_for(output, kMaxRowSize);
        commit(output,
               put_line(out, walk_cell(walk1, row), walk_cell(walk2, row), walk_cell(walk3, row)));
    }
    commit(output, put_footer(room_for(output, kFooterRoom)));
}

// ---- A Hanoi run ------------------------------------------------------------

// The most nodes that the three towers of a run may hold for their cells to
// be rendered once and kept; a run with more renders every display whole.
constexpr std::int32_t kRunNodes = 64;
constexpr std::size_t kTowers = 3;
static_assert(kTowers == kCellsPerRow);

// One tower's rendered cells, kept as a stack. Each node's cell is
// rendered into a slot of the run's (RunSpace::cells) as the run starts,
// and the slot goes along with the node from tower to tower: the node that
// a move makes in its place has the same tag and, but for a value beyond
// 32 bits, the same value, so mostly only the address is rewritten. A cell
// stays exact, since a node's address, value and tag are all that it
// shows, and during a run nothing but the run's own moves changes the
// towers. Positions count from the tail; `shown` holds the cell of
// position j at kRunNodes + j and the filler below, so that the row lines
// above a shorter tower read the filler: by bottom alignment (shows_node)
// the top line of a display of `rows` row lines shows position count -
// rows, each line below the next.
struct TowerCells {
    std::int32_t count;                     // nodes on the tower
    CellText shown[kRunNodes + kRunNodes];  // filler, then the cell of each position
};

// The cell that the top row line of a display of `rows` row lines shows in
// the column of `tower`; the lines below show the cells after it.
const CellText *top_cell(const TowerCells &tower, std::int32_t rows)
{
    return tower.shown + kRunNodes + tower.count - rows;
}

// The most bytes of a display of `rows` row lines.
constexpr std::size_t max_display_size(std::size_t rows)
{
    return rows * kMaxRowSize + kFooterRoom;
}
constexpr std::size_t kMaxRunDisplay = max_display_size(kRunNodes);
static_assert(kDisplayStreamWrite >= kMaxRunDisplay && kDisplayPipeWrite >= kMaxRunDisplay);

// What a run keeps in its mapping: the towers' cells and the buffer, with
// room before the pending text for the last display written out.
struct RunSpace {
    TowerCells column[kTowers];
    char cells[kRunNodes * kMaxCellSize];  // a slot for the cell of each node
    char bytes[kMaxRunDisplay + kDisplayFileWrite];
};

// The head of a node cell: the opening bracket, an address field of the
// padded width and the bracket after it, in one 16-byte move.
constexpr std::size_t kCellHead = text_size(kCellOpen) + kAddressWidth + 1;
static_assert(kCellHead == 16);

// The state of a Hanoi run, handed down its recursion. With kept cells, a
// display is made from the one before it (`last`): the move between them
// changed the cells of its two towers only, and only up to the height
// they reached, so the row lines above that height, all filler but for
// the towers that did not move, are the same bytes in both and are copied
// in one piece, their size summed from the cells they show; the lines
// below are written from the kept cells. A display that follows no move is
// the one before copied whole.
struct HanoiRun {
    TaggedNode **tower[kTowers];  // the towers shown, in column order
    Output output;
    TowerCells *column;      // the kept cells of each column, or null to render every cell anew
    char *cells;             // their slots, RunSpace::cells
    const char *last;        // the last display's first byte in the buffer, or null
    std::int32_t last_rows;  // its row lines
    std::size_t last_size;   // its size
    // The most nodes that a tower a move took from or put on held since the
    // last display; 0 when no move came since.
    std::int32_t reached;
    // The node that the last move freed, when its address field has the
    // padded width, and the head of its cell: the head of the next node's
    // cell when it has the same address.
    const TaggedNode *freed;
    char freed_head[kCellHead];
};

// Writes the pending text of a run. The last display stays in the buffer,
// moved to its start, for the display after it to copy from.
void write_run(HanoiRun &run)
{
    write_pending_or_exit(run.output);
    if (run.last != nullptr) {
        std::memmove(run.output.bytes, run.last, run.last_size);
        run.last = run.output.bytes;
        run.output.sent = run.output.used = run.last_size;
    }
}

// Room for `size` more bytes of the run's text.
char *run_room(HanoiRun &run, std::size_t size)
{
    if (!fits(run.output, size)) {
        write_run(run);
    }
    return run.output.bytes + run.output.used;
}

// The column that shows `tower`; kTowers when none does.
std::size_t column_of(const HanoiRun &run, TaggedNode *const *tower)
{
    std::size_t column = 0;
    while (column < kTowers && run.tower[column] != tower) {
        ++column;
    }
    return column;
}

// Renders the cell of `node`, now the head of `tower`, into `slot` and puts
// it on the tower's stack.
void push_cell(TowerCells &tower, const TaggedNode *node, char *slot)
{
    tower.shown[kRunNodes + tower.count] = render_cell(slot, node);
    ++tower.count;
}

// The slot that holds a kept node cell, writable.
char *slot_of(const HanoiRun &run, CellText cell)
{
    return run.cells + (cell.text - run.cells);
}

// Whether a run that moves disks among `source`, `destination` and `spare`
// may keep the cells of the towers it shows: the three moved are the three
// shown, each given by its head (or empty), with at most kRunNodes nodes in
// all.
bool cells_can_be_kept(const HanoiRun &run, TaggedNode **source, TaggedNode **destination,
                       TaggedNode **spare)
{
    if (run.tower[0] == run.tower[1] || run.tower[0] == run.tower[2] ||
        run.tower[1] == run.tower[2] || source == destination || source == spare ||
        destination == spare || column_of(run, source) == kTowers ||
        column_of(run, destination) == kTowers || column_of(run, spare) == kTowers) {
        return false;
    }
    std::int32_t nodes = 0;
    for (TaggedNode *const *tower : run.tower) {
        if (*tower != nullptr && (*tower)->prev != nullptr) {
            return false;
        }
        for (const TaggedNode *node = *tower; node != nullptr && nodes <= kRunNodes;
             node = node->next) {
            ++nodes;
        }
    }
    return nodes <= kRunNodes;
}

// Renders the cells of the towers as the run starts, each from its tail.
void start_cells(HanoiRun &run)
{
    char *slot = run.cells;
    for (std::size_t column = 0; column < kTowers; ++column) {
        TowerCells &tower = run.column[column];
        tower.count = 0;
        for (CellText &filler : tower.shown) {
            filler = kFillerCell;
        }
        for (const TaggedNode *node = end(*run.tower[column]); node != nullptr; node = node->prev) {
            push_cell(tower, node, slot);
            slot += kMaxCellSize;
        }
    }
}

// Writes one display of the run's towers from their kept cells: the same
// bytes as put_display, made from the display before it where they agree.
void put_kept_display(HanoiRun &run)
{
    TowerCells &tower1 = run.column[0];
    TowerCells &tower2 = run.column[1];
    TowerCells &tower3 = run.column[2];
    const std::int32_t rows = display_rows(tower1.count, tower2.count, tower3.count);
    char *const start = run_room(run, max_display_size(static_cast<std::size_t>(rows)));
    char *out = start;
    std::int32_t row = rows;
    const CellText *cell1 = top_cell(tower1, rows);
    const CellText *cell2 = top_cell(tower2, rows);
    const CellText *cell3 = top_cell(tower3, rows);
    if (run.last != nullptr && run.last_rows == rows) {
        if (run.reached == 0) {
            std::memcpy(start, run.last, run.last_size);
            commit(run.output, start + run.last_size);
            run.last = start;
            return;
        }
        if (run.reached < rows) {
            std::size_t same = 0;
            for (std::int32_t line = 0; line < rows - run.reached; ++line) {
                same += cell1[line].size + cell2[line].size + cell3[line].size + 1;
            }
            std::memcpy(out, run.last, same);
            out += same;
            row = run.reached;
        }
    }
    for (std::int32_t line = rows - row; line < rows; ++line) {
        out = put_line(out, cell1[line], cell2[line], cell3[line]);
    }
    out = put_footer(out);
    commit(run.output, out);
    run.last = start;
    run.last_rows = rows;
    run.last_size = static_cast<std::size_t>(out - start);
    run.reached = 0;
}

// Writes a display of the run's towers; on a terminal, at once.
void show_towers(HanoiRun &run)
{
    if (run.column != nullptr) {
        put_kept_display(run);
    } else {
        put_display(run.output, *run.tower[0], *run.tower[1], *run.tower[2]);
    }
    if (run.output.terminal) {
        write_run(run);
    }
}

TaggedNode *alloc_node_or_exit(Output *pending)
{
    auto *node = static_cast<TaggedNode *>(std::malloc(sizeof(TaggedNode)));
    if (node == nullptr) {
        if (pending != nullptr) {
            // What was shown before the failure stays shown; the site keeps
            // its own message and status whatever becomes of this write, and
            // its message describes the error of now.
            const int error = errno;
            write_pending(*pending);
            errno = error;
        }
        std::perror("malloc: NULL");
        std::exit(2);
    }
    return node;
}

// Fills `node` with `value` and the 10 bytes at `tag` and links it in front
// of `list`; returns it as the new head.
TaggedNode *put_at_head(TaggedNode *node, TaggedNode *list, std::int32_t value, const char *tag)
{
    node->data = value;
    std::memcpy(node->s, tag, sizeof node->s);
    node->prev = nullptr;
    node->next = list;
    if (list != nullptr) {
        list->prev = node;
    }
    return node;
}

// Puts a copy of the source's head on the destination, then frees the old
// head, so both are live for a moment; the kept cells follow the move.
void move_head(HanoiRun &run, TaggedNode **source, TaggedNode **destination)
{
    TaggedNode *disk = *source;
    const auto value = static_cast<std::int32_t>(disk->data);
    TaggedNode *moved = put_at_head(alloc_node_or_exit(&run.output), *destination, value, disk->s);
    *destination = moved;
    if (run.column != nullptr) {
        TowerCells &from = run.column[column_of(run, source)];
        TowerCells &to = run.column[column_of(run, destination)];
        run.reached = from.count > run.reached ? from.count : run.reached;
        --from.count;
        // The moved disk's cell is the one it leaves, in its own slot, with
        // its address rewritten, unless its value or the width of its
        // address changed.
        const CellText left = from.shown[kRunNodes + from.count];
        char *slot = slot_of(run, left);
        if (value == disk->data && address_digits(moved) == address_digits(disk)) {
            // The new node often has the address of the node that the move
            // before freed, whose cell's head is kept when its address field
            // has the padded width: the head is written in one move, the
            // width that the display's moves read it by.
            char head[kCellHead];
            std::memcpy(head, slot, kCellHead);
            if (moved == run.freed) {
                std::memcpy(slot, run.freed_head, kCellHead);
            } else {
                put_address(slot + text_size(kCellOpen), moved);
            }
            to.shown[kRunNodes + to.count] = {slot, left.size};
            ++to.count;
            run.freed = kHexPrefixSize + address_digits(disk) <= kAddressWidth ? disk : nullptr;
            std::memcpy(run.freed_head, head, kCellHead);
        } else {
            push_cell(to, moved, slot);
            run.freed = nullptr;
        }
        run.reached = to.count > run.reached ? to.count : run.reached;
    }
    *source = del_head(disk);
}

// The recursive Towers of Hanoi procedure of hanoi_tower for n >= 1.
void move_tower(HanoiRun &run, std::int32_t n, TaggedNode **source, TaggedNode **destination,
                TaggedNode **spare)
{
    if (n == 1) {
        if (*destination == nullptr) {
            show_towers(run);
        }
        move_head(run, source, destination);
        if (*source == nullptr) {
            show_towers(run);
        }
        return;
    }
    move_tower(run, n - 1, source, spare, destination);
    show_towers(run);
    move_head(run, source, destination);
    show_towers(run);
    move_tower(run, n - 1, spare, destination, source);
}

// A run's space: an anonymous mapping, off the stack and the heap, so that
// neither a small stack nor the heap's allocations feel it; null when none
// could be made.
RunSpace *map_run_space()
{
    void *space =
        mmap(nullptr, sizeof(RunSpace), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return space == MAP_FAILED ? nullptr : static_cast<RunSpace *>(space);
}

}  // namespace

TaggedNode *add_head(TaggedNode *list, std::int32_t value)
{
    char tag[sizeof(TaggedNode::s)];
    for (std::size_t i = 0; i < 9; ++i) {
        tag[i] = static_cast<char>('A' + std::rand() % 25);
    }
    tag[9] = '\0';
    return adv_add_head(list, value, tag);
}

TaggedNode *adv_add_head(TaggedNode *list, std::int32_t value, const char *tag)
{
    return put_at_head(alloc_node_or_exit(nullptr), list, value, tag);
}

TaggedNode *del_head(TaggedNode *list)
{
    if (list == nullptr) {
        return nullptr;
    }
    TaggedNode *second = list->next;
    if (second != nullptr) {
        second->prev = nullptr;
    }
    std::free(list);
    return second;
}

std::int32_t length(const TaggedNode *node)
{
    if (node == nullptr) {
        return 0;
    }
    while (node->prev != nullptr) {
        node = node->prev;
    }
    std::int32_t count = 0;
    for (; node != nullptr; node = node->next) {
        ++count;
    }
    return count;
}

TaggedNode *get(TaggedNode *list, std::int32_t index)
{
    if (index >= length(list)) {
        std::exit(3);
    }
    TaggedNode *node = list;
    for (std::int32_t step = 0; step < index && node != nullptr; ++step) {
        node = node->next;
    }
    return node;
}

TaggedNode *end(TaggedNode *node)
{
    if (node == nullptr) {
        return nullptr;
    }
    while (node->next != nullptr) {
        node = node->next;
    }
    return node;
}

void pr(const TaggedNode *node)
{
    if (node == nullptr) {
        std::printf("[%p]\n", static_cast<const void *>(node));
        return;
    }
    for (; node != nullptr; node = node->next) {
        std::printf("[%14p]<-[%14p]->[%14p] ", static_cast<const void *>(node->prev),
                    static_cast<const void *>(node), static_cast<const void *>(node->next));
        // The tag is read no further than its 10 bytes, terminated or not.
        std::printf("data: [%4ld] s[%.*s]\n", static_cast<long>(node->data),
                    static_cast<int>(sizeof node->s), node->s);
        // Where each line is a write of its own (a terminal), the first
        // that fails is the last: what was printed is a prefix.
        if (std::ferror(stdout) != 0) {
            flush_output();
        }
    }
    std::puts("-------------");
}

void swap(TaggedNode *a, TaggedNode *b)
{
    auto *scratch = static_cast<TaggedNode *>(std::malloc(sizeof(TaggedNode)));
    if (scratch == nullptr) {
        std::exit(1);
    }
    scratch->data = a->data;
    a->data = b->data;
    b->data = scratch->data;
    std::memcpy(scratch->s, a->s, sizeof scratch->s);
    std::memcpy(a->s, b->s, sizeof a->s);
    std::memcpy(b->s, scratch->s, sizeof b->s);
    std::free(scratch);
}

TaggedNode *sort(TaggedNode *list)
{
    if (list == nullptr || list->next == nullptr) {
        return list;
    }
    // Position i is `low`, position j runs over the nodes after it: the same
    // comparisons and exchanges as indexing every position from the head,
    // without walking to each one. No exchange moves a node.
    for (TaggedNode *low = list; low->next != nullptr; low = low->next) {
        for (TaggedNode *later = low->next; later != nullptr; later = later->next) {
            if (later->data < low->data) {
                swap(low, later);
            }
        }
    }
    return list;
}

std::int32_t max(std::int32_t first, std::int32_t second)
{
    return first >= second ? first : second;
}

TaggedNode *printextra(TaggedNode *cursor, std::int32_t count, std::int32_t row)
{
    char bytes[kMaxCellSize];
    Output output{bytes, sizeof bytes, 0, 0, sizeof bytes, false, true};
    const TaggedNode *node = cell_node(&cursor, count, row);
    char *out = room_for(output, kMaxCellSize);
    commit(output, node != nullptr ? put_node_cell(out, node) : put_cell_text(out, kFillerCell));
    write_pending_or_exit(output);
    return cursor;
}

void printftof(TaggedNode *tower1, TaggedNode *tower2, TaggedNode *tower3)
{
    char bytes[kDisplayStreamWrite];
    Output output{bytes, sizeof bytes, 0, 0, sizeof bytes, false, true};
    put_display(output, tower1, tower2, tower3);
    write_pending_or_exit(output);
}

void flush_output()
{
    Output output{nullptr, 0, 0, 0, 0, false, false};
    write_pending_or_exit(output);
}

void hanoi_tower(std::int32_t n, TaggedNode **source, TaggedNode **destination, TaggedNode **spare,
                 TaggedNode **tower1, TaggedNode **tower2, TaggedNode **tower3)
{
    if (n < 0) {
        return;
    }
    if (n == 0) {
        std::printf("No linked list");
        // The status is the empty list's whatever becomes of its text; text
        // that could not be written is told on standard error.
        Output stream_only{nullptr, 0, 0, 0, 0, false, false};
        write_pending_or_exit(stream_only, 6);
        std::exit(6);
    }
    HanoiRun run{};
    run.tower[0] = tower1;
    run.tower[1] = tower2;
    run.tower[2] = tower3;
    RunSpace *space = map_run_space();
    // Without a mapping the displays are rendered whole through a buffer of
    // a few row lines.
    char fallback[4 * kMaxRowSize];
    run.output = {fallback, sizeof fallback, 0, 0, 0, false, false};
    if (space != nullptr) {
        run.output.bytes = space->bytes;
        run.output.size = sizeof space->bytes - kMaxRunDisplay;
        if (cells_can_be_kept(run, source, destination, spare)) {
            run.column = space->column;
            run.cells = space->cells;
            start_cells(run);
        }
    }
    size_for_stdout(run.output);
    move_tower(run, n, source, destination, spare);
    write_pending_or_exit(run.output);
    if (space != nullptr) {
        munmap(space, sizeof(RunSpace));
    }
}
