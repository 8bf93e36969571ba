#include "tagged_list.h"

#include <bit>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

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

// The address as "%14p" shows it: 0x and its lowercase hex digits,
// right-aligned (a node's address is never null, which printf would show
// otherwise).
char *put_address(char *out, const TaggedNode *node)
{
    auto address = reinterpret_cast<std::uintptr_t>(node);
    const auto digit_count =
        static_cast<std::size_t>(address == 0 ? 1 : (std::bit_width(address) + 3) / 4);
    out = put_padding(out, kHexPrefixSize + digit_count, kAddressWidth);
    out = put_text(out, "0x");
    for (std::size_t i = digit_count; i > 0; --i) {
        out[i - 1] = "0123456789abcdef"[address & 0xf];
        address >>= 4;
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

// Copies the `size` bytes of a cell's text, which are at least kCellCopyStep
// and at most twice that many, in two fixed-size moves that may overlap
// within the cell: no library call for a few dozen bytes.
constexpr std::size_t kCellCopyStep = 32;
constexpr std::size_t kMinCellSize = text_size(kCellOpen) + kAddressWidth + text_size(kDataLabel) +
                                     kValueWidth + text_size(kTagLabel) + text_size(kCellClose);
static_assert(kMinCellSize >= kCellCopyStep && kMaxCellSize <= 2 * kCellCopyStep);
static_assert(text_size(kFiller) >= kCellCopyStep && text_size(kFiller) <= 2 * kCellCopyStep);

char *put_cell_text(char *out, const char *text, std::size_t size)
{
    std::memcpy(out, text, kCellCopyStep);
    std::memcpy(out + size - kCellCopyStep, text + size - kCellCopyStep, kCellCopyStep);
    return out + size;
}

// Writes the row line of `nodes` at `out`, its line end included, and
// returns the end. `nodes` holds one node or null (a filler cell) for each
// column.
char *put_row(char *out, const TaggedNode *const (&nodes)[kCellsPerRow])
{
    for (const TaggedNode *node : nodes) {
        out = node != nullptr ? put_node_cell(out, node) : put_text(out, kFiller);
    }
    *out++ = '\n';
    return out;
}

// The node of a tower's cell in row `row`, or null for filler; moves the
// tower's cursor past a node.
const TaggedNode *cell_node(TaggedNode **cursor, std::int32_t count, std::int32_t row)
{
    if (count >= row && count != 0) {
        const TaggedNode *node = *cursor;
        *cursor = node->prev;
        return node;
    }
    return nullptr;
}

// Writes the cell of one tower for row `row` at `out` and moves the tower's
// cursor when a node cell is written; returns the end of the cell.
char *put_cell(char *out, TaggedNode **cursor, std::int32_t count, std::int32_t row)
{
    const TaggedNode *node = cell_node(cursor, count, row);
    return node != nullptr ? put_node_cell(out, node) : put_text(out, kFiller);
}

// ---- The cells of a Hanoi run -----------------------------------------------

// The text of one cell of a display and its size.
struct CellText {
    const char *text;
    std::size_t size;
};

// The most nodes that the three towers of a run may hold for their cells to
// be rendered once and kept; a run with more renders every cell of every
// display anew.
constexpr std::size_t kRunNodes = 64;
constexpr std::size_t kTowers = 3;
static_assert(kTowers == kCellsPerRow);

// One tower's rendered cells, kept as a stack: a node is rendered when it
// comes onto the tower and its cell stays exact while it is there, since a
// node's address, value and tag are all that its cell shows, and during a
// run nothing but the run's own moves changes the towers. Positions count
// from the tail, which stands on top of the display: the node at position
// j of a tower of `count` nodes is shown in row count - j, and the rows
// above a shorter tower read the filler below position 0.
struct TowerCells {
    std::size_t count;                      // nodes on the tower
    CellText shown[kRunNodes + kRunNodes];  // kRunNodes + j: position j; below: filler
    char text[kRunNodes][kMaxCellSize];     // the rendered cell of each position
};

struct RunCells {
    TaggedNode **tower[kTowers];  // the towers shown, in column order
    TowerCells column[kTowers];
};

// Puts the cell of `node`, now the head of column `column`, on its stack.
void push_cell(RunCells &cells, std::size_t column, const TaggedNode *node)
{
    TowerCells &tower = cells.column[column];
    char *text = tower.text[tower.count];
    tower.shown[kRunNodes + tower.count] = {
        text, static_cast<std::size_t>(put_node_cell(text, node) - text)};
    ++tower.count;
}

// The column that shows `tower`; kTowers when none does.
std::size_t column_of(const RunCells &cells, TaggedNode *const *tower)
{
    std::size_t column = 0;
    while (column < kTowers && cells.tower[column] != tower) {
        ++column;
    }
    return column;
}

// Sets up `cells` for a run that moves disks among `source`, `destination`
// and `spare` and shows `tower1` to `tower3`. Returns false, keeping
// nothing, unless the three moved are the three shown, each given by its
// head (or empty), with at most kRunNodes nodes in all.
bool start_run_cells(RunCells &cells, TaggedNode **source, TaggedNode **destination,
                     TaggedNode **spare, TaggedNode **tower1, TaggedNode **tower2,
                     TaggedNode **tower3)
{
    cells.tower[0] = tower1;
    cells.tower[1] = tower2;
    cells.tower[2] = tower3;
    if (tower1 == tower2 || tower1 == tower3 || tower2 == tower3 || source == destination ||
        source == spare || destination == spare || column_of(cells, source) == kTowers ||
        column_of(cells, destination) == kTowers || column_of(cells, spare) == kTowers) {
        return false;
    }
    std::size_t nodes = 0;
    for (TaggedNode *const *tower : cells.tower) {
        if (*tower != nullptr && (*tower)->prev != nullptr) {
            return false;
        }
        for (const TaggedNode *node = *tower; node != nullptr && nodes <= kRunNodes;
             node = node->next) {
            ++nodes;
        }
    }
    if (nodes > kRunNodes) {
        return false;
    }
    for (std::size_t column = 0; column < kTowers; ++column) {
        TowerCells &tower = cells.column[column];
        tower.count = 0;
        for (CellText &filler : tower.shown) {
            filler = {kFiller, text_size(kFiller)};
        }
        for (const TaggedNode *node = end(*cells.tower[column]); node != nullptr;
             node = node->prev) {
            push_cell(cells, column, node);
        }
    }
    return true;
}

// ---- The output buffer ------------------------------------------------------

// Display text gathers in a buffer. During a run it goes to descriptor 1 in
// large writes, after whatever stdout's stream holds. How much gathers
// before a write depends on what standard output is: a whole buffer for a
// file or a device, less for a pipe or a socket, whose reader keeps pace
// best with writes of that size, and a terminal's user sees every display
// once it is complete. Outside a run it is handed to stdout's stream.
struct DisplayOutput {
    char *bytes;           // the buffer
    std::size_t size;      // its size
    std::size_t used;      // bytes pending at its start
    std::size_t capacity;  // bytes that may gather before the next write
    bool terminal;         // standard output was a terminal when `used` left 0
    bool stream;           // handed to stdout's stream with fwrite, not written
    RunCells *cells;       // the run's rendered cells, or null to render every cell anew
};

// The buffer of the Hanoi run under way, in hanoi_tower's frame; null
// outside a run.
DisplayOutput *&run_output()
{
    static DisplayOutput *output = nullptr;
    return output;
}

// Chooses how much gathers before the next write, for the standard output
// of now.
void size_for_stdout(DisplayOutput &output)
{
    struct stat status {};
    output.terminal = false;
    output.capacity = kDisplayStreamWrite;
    if (fstat(STDOUT_FILENO, &status) == 0 && !S_ISFIFO(status.st_mode) &&
        !S_ISSOCK(status.st_mode)) {
        if (S_ISCHR(status.st_mode) && isatty(STDOUT_FILENO) != 0) {
            output.terminal = true;
        } else {
            output.capacity = kDisplayFileWrite;
        }
    }
    if (output.capacity > output.size) {
        output.capacity = output.size;
    }
}

// Ends the process with status 4 for a failed write of standard output,
// with the description of `error` when there is one.
[[noreturn]] void write_failed(int error)
{
    if (error != 0) {
        std::fprintf(stderr, "list_hanoi: write error: %s\n", std::strerror(error));
    } else {
        std::fputs("list_hanoi: write error\n", stderr);
    }
    std::exit(4);
}

// Flushes stdout's stream and writes the pending display text after it.
// Returns 0 when all of it was written, otherwise the error of the failed
// write (-1 for an earlier failure of the stream that left no description);
// the pending text is dropped either way.
int write_pending(DisplayOutput &output)
{
    // A write of the stream that failed already left its error in errno,
    // which no call since has set again.
    if (std::ferror(stdout) != 0) {
        const int error = errno;
        output.used = 0;
        return error != 0 ? error : -1;
    }
    errno = 0;
    if (output.stream) {
        const std::size_t size = output.used;
        output.used = 0;
        if (std::fwrite(output.bytes, 1, size, stdout) != size) {
            return errno != 0 ? errno : -1;
        }
        return 0;
    }
    const bool flushed = std::fflush(stdout) == 0;
    const int flush_error = errno;
    const char *next = output.bytes;
    const char *const stop = output.bytes + output.used;
    output.used = 0;
    if (!flushed) {
        return flush_error != 0 ? flush_error : -1;
    }
    while (next < stop) {
        const ssize_t written = write(STDOUT_FILENO, next, static_cast<std::size_t>(stop - next));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        next += written;
    }
    return 0;
}

// Writes the pending display text; a failed write ends the process with
// status 4.
void write_pending_or_exit(DisplayOutput &output)
{
    const int error = write_pending(output);
    if (error != 0) {
        write_failed(error > 0 ? error : 0);
    }
}

// Writes what is pending before a failure site ends the process: what was
// printed before the failure stays printed, and the site keeps its own
// status and message whatever becomes of this write.
void write_pending_before_exit()
{
    DisplayOutput *output = run_output();
    if (output != nullptr && output->used != 0) {
        // The site's own message may describe the error of now.
        const int error = errno;
        write_pending(*output);
        errno = error;
    }
}

// Room for `size` more bytes of display text: the pending text is written
// first when they would not fit. Returns where they go.
char *room_for(DisplayOutput &output, std::size_t size)
{
    if (output.used != 0 && output.capacity - output.used < size) {
        write_pending_or_exit(output);
    }
    if (output.used == 0 && !output.stream) {
        size_for_stdout(output);
    }
    return output.bytes + output.used;
}

void commit(DisplayOutput &output, const char *end)
{
    output.used = static_cast<std::size_t>(end - output.bytes);
}

// Writes one display of the three towers into `output`: the row lines from
// the highest row number down, each tower walked from its tail along prev,
// then the footer. Every cell is rendered anew.
void put_display(DisplayOutput &output, TaggedNode *tower1, TaggedNode *tower2, TaggedNode *tower3)
{
    const std::int32_t count1 = length(tower1);
    const std::int32_t count2 = length(tower2);
    const std::int32_t count3 = length(tower3);
    const std::int32_t rows = max(max(count1, count2), count3);
    TaggedNode *cursor1 = end(tower1);
    TaggedNode *cursor2 = end(tower2);
    TaggedNode *cursor3 = end(tower3);

    for (std::int32_t row = rows; row >= 1; --row) {
        const TaggedNode *const nodes[kCellsPerRow] = {cell_node(&cursor1, count1, row),
                                                       cell_node(&cursor2, count2, row),
                                                       cell_node(&cursor3, count3, row)};
        commit(output, put_row(room_for(output, kMaxRowSize), nodes));
    }
    commit(output, put_text(room_for(output, text_size(kFooter)), kFooter));
}

// The most bytes of a display of `rows` row lines.
constexpr std::size_t max_display_size(std::size_t rows)
{
    return rows * kMaxRowSize + text_size(kFooter);
}
static_assert(kDisplayStreamWrite >= max_display_size(kRunNodes));

// Writes one display of the run's towers into `output` from their rendered
// cells: the same bytes as put_display, with room made once for the whole
// display.
void put_run_display(DisplayOutput &output, const RunCells &cells)
{
    const TowerCells &tower1 = cells.column[0];
    const TowerCells &tower2 = cells.column[1];
    const TowerCells &tower3 = cells.column[2];
    std::size_t rows = tower1.count > tower2.count ? tower1.count : tower2.count;
    rows = tower3.count > rows ? tower3.count : rows;
    // The top row line shows the cell of position count - rows of each
    // tower, filler for a shorter one; each row below shows the next.
    const CellText *cell1 = tower1.shown + kRunNodes + tower1.count - rows;
    const CellText *cell2 = tower2.shown + kRunNodes + tower2.count - rows;
    const CellText *cell3 = tower3.shown + kRunNodes + tower3.count - rows;
    char *out = room_for(output, max_display_size(rows));
    for (std::size_t row = 0; row < rows; ++row) {
        out = put_cell_text(out, cell1[row].text, cell1[row].size);
        out = put_cell_text(out, cell2[row].text, cell2[row].size);
        out = put_cell_text(out, cell3[row].text, cell3[row].size);
        *out++ = '\n';
    }
    commit(output, put_text(out, kFooter));
}

TaggedNode *alloc_node_or_exit()
{
    auto *node = static_cast<TaggedNode *>(std::malloc(sizeof(TaggedNode)));
    if (node == nullptr) {
        write_pending_before_exit();
        std::perror("malloc: NULL");
        std::exit(2);
    }
    return node;
}

// Links a filled `node` in front of `list` and returns it as the new head.
TaggedNode *link_at_head(TaggedNode *node, TaggedNode *list)
{
    node->prev = nullptr;
    node->next = list;
    if (list != nullptr) {
        list->prev = node;
    }
    return node;
}

// Puts a copy of the source's head on the destination, then frees the old
// head, so both are live for a moment; the run's cells follow the move.
void move_head(TaggedNode **source, TaggedNode **destination)
{
    TaggedNode *disk = *source;
    *destination = adv_add_head(*destination, static_cast<std::int32_t>(disk->data), disk->s);
    *source = del_head(disk);
    RunCells *cells = run_output()->cells;
    if (cells != nullptr) {
        --cells->column[column_of(*cells, source)].count;
        push_cell(*cells, column_of(*cells, destination), *destination);
    }
}

// Writes a display of the run's towers.
void show_towers(TaggedNode **tower1, TaggedNode **tower2, TaggedNode **tower3)
{
    DisplayOutput &run = *run_output();
    if (run.cells != nullptr) {
        put_run_display(run, *run.cells);
    } else {
        put_display(run, *tower1, *tower2, *tower3);
    }
    if (run.terminal) {
        write_pending_or_exit(run);
    }
}

// The recursive Towers of Hanoi procedure of hanoi_tower for n >= 1.
void move_tower(std::int32_t n, TaggedNode **source, TaggedNode **destination, TaggedNode **spare,
                TaggedNode **tower1, TaggedNode **tower2, TaggedNode **tower3)
{
    if (n == 1) {
        if (*destination == nullptr) {
            show_towers(tower1, tower2, tower3);
        }
        move_head(source, destination);
        if (*source == nullptr) {
            show_towers(tower1, tower2, tower3);
        }
        return;
    }
    move_tower(n - 1, source, spare, destination, tower1, tower2, tower3);
    show_towers(tower1, tower2, tower3);
    move_head(source, destination);
    show_towers(tower1, tower2, tower3);
    move_tower(n - 1, spare, destination, source, tower1, tower2, tower3);
}

}  // namespace

TaggedNode *add_head(TaggedNode *list, std::int32_t value)
{
    TaggedNode *node = alloc_node_or_exit();
    node->data = value;
    for (std::size_t i = 0; i < 9; ++i) {
        node->s[i] = static_cast<char>('A' + std::rand() % 25);
    }
    node->s[9] = '\0';
    return link_at_head(node, list);
}

TaggedNode *adv_add_head(TaggedNode *list, std::int32_t value, const char *tag)
{
    TaggedNode *node = alloc_node_or_exit();
    node->data = value;
    std::memcpy(node->s, tag, sizeof node->s);
    return link_at_head(node, list);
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
        write_pending_before_exit();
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
    }
    std::puts("-------------");
}

void swap(TaggedNode *a, TaggedNode *b)
{
    auto *scratch = static_cast<TaggedNode *>(std::malloc(sizeof(TaggedNode)));
    if (scratch == nullptr) {
        write_pending_before_exit();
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
    DisplayOutput output{bytes, sizeof bytes, 0, sizeof bytes, false, true, nullptr};
    commit(output, put_cell(room_for(output, kMaxCellSize), &cursor, count, row));
    write_pending_or_exit(output);
    return cursor;
}

void printftof(TaggedNode *tower1, TaggedNode *tower2, TaggedNode *tower3)
{
    char bytes[kDisplayStreamWrite];
    DisplayOutput output{bytes, sizeof bytes, 0, sizeof bytes, false, true, nullptr};
    put_display(output, tower1, tower2, tower3);
    write_pending_or_exit(output);
}

void flush_output()
{
    DisplayOutput output{nullptr, 0, 0, 0, false, false, nullptr};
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
        std::exit(6);
    }
    // The run's displays and cells are kept here, on the stack, so that the
    // program's static data and heap stay as small as its nodes make them.
    char bytes[kDisplayFileWrite];
    RunCells cells;
    const bool kept = start_run_cells(cells, source, destination, spare, tower1, tower2, tower3);
    DisplayOutput output{bytes, sizeof bytes, 0, 0, false, false, kept ? &cells : nullptr};
    run_output() = &output;
    move_tower(n, source, destination, spare, tower1, tower2, tower3);
    write_pending_or_exit(output);
    run_output() = nullptr;
}
