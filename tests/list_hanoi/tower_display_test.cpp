// The tower display: max, printextra and printftof, in process.
#include "capture.h"
#include "heap_watch.h"
#include "list_fixture.h"
#include "pointer_text.h"
#include "printf_text.h"
#include "stdout_output.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <vector>

namespace {

const std::string kFiller = filler_cell();

// The footer as it must read: a rule of 106 hyphens, the title line of three
// 35-character cells (the title, blanks, a bar), the rule, an empty line.
std::string literal_footer()
{
    const std::string rule(106, '-');
    const std::string title = "Tower 1                           |Tower 2                          "
                              " |Tower 3                           |";
    return rule + "\n" + title + "\n" + rule + "\n\n";
}

struct Cell {
    std::string text;
    TaggedNode *returned;
};

Cell cell_of(TaggedNode *cursor, std::int32_t count, std::int32_t row)
{
    Cell cell{};
    cell.text = capture_stdout([&] { cell.returned = printextra(cursor, count, row); });
    return cell;
}

std::string display_of(TaggedNode *t1, TaggedNode *t2, TaggedNode *t3)
{
    std::array<TaggedNode *, 3> towers = {t1, t2, t3};
    std::array<Contents, 3> before;
    long nodes = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        before[i] = contents_of(towers[i]);
        nodes += length(towers[i]);
    }
    heap_watch_start(nodes);
    const std::string text = capture_stdout([&] { printftof(t1, t2, t3); });
    const HeapCount heap = heap_watch_stop();
    EXPECT_EQ(0, heap.allocations) << "a display allocates nothing";
    EXPECT_EQ(0, heap.frees);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(links_ok(towers[i]));
        EXPECT_EQ(before[i], contents_of(towers[i])) << "tower " << i + 1 << " changed";
    }
    return text;
}

TEST(TowerDisplay, MaxGivesTheLarger)
{
    const struct {
        std::int32_t first, second, expected;
    } cases[] = {
        {3, 3, 3},
        {2, 7, 7},
        {7, 2, 7},
        {0, 0, 0},
        {-1, -5, -1},
        {-5, -1, -1},
        {INT32_MIN, INT32_MAX, INT32_MAX},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.expected, max(c.first, c.second)) << c.first << ", " << c.second;
    }
}

TEST(TowerDisplay, PrintextraWritesFillerAndLeavesTheCursorUnread)
{
    // A cursor that must not be read: touching it would crash.
    auto *unreadable = reinterpret_cast<TaggedNode *>(std::uintptr_t{16});
    const struct {
        TaggedNode *cursor;
        std::int32_t count, row;
    } cases[] = {
        {unreadable, 0, 1}, {unreadable, 0, 0}, {unreadable, 0, 5}, {nullptr, 0, 1},
        {unreadable, 3, 4}, {unreadable, 1, 2}, {nullptr, 2, 9},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("count " + std::to_string(c.count) + ", row " + std::to_string(c.row));
        const Cell cell = cell_of(c.cursor, c.count, c.row);
        EXPECT_EQ("*********************************|", cell.text);
        EXPECT_EQ(c.cursor, cell.returned);
    }
}

TEST(TowerDisplay, PrintextraWritesTheNodeCellAndReturnsPrev)
{
    TaggedNode *list = make_list({{1, "HEAD"}, {2, "MIDDLE"}, {3, "TAIL"}});
    TaggedNode *tail = end(list);
    const struct {
        std::int32_t count, row;
    } cases[] = {{1, 1}, {3, 3}, {3, 1}, {5, 2}, {2, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE("count " + std::to_string(c.count) + ", row " + std::to_string(c.row));
        const Cell cell = cell_of(tail, c.count, c.row);
        EXPECT_EQ(node_cell(tail), cell.text);
        EXPECT_EQ(tail->prev, cell.returned);
    }
    const Cell head = cell_of(list, 1, 1);
    EXPECT_EQ(node_cell(list), head.text);
    EXPECT_EQ(nullptr, head.returned);
    free_list(list);
}

TEST(TowerDisplay, NodeCellMatchesPrintfForEveryWidth)
{
    // Nodes on the heap, on the stack and, where the system lets a page be
    // mapped that low, at an address shorter than the 14-character field.
    std::vector<TaggedNode *> places;
    TaggedNode *heap = make_list({{0, ""}});
    places.push_back(heap);
    TaggedNode on_stack{};
    places.push_back(&on_stack);
    void *low =
        mmap(reinterpret_cast<void *>(std::uintptr_t{0x10000}), 4096, PROT_READ | PROT_WRITE,
             MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    const bool have_low = low != MAP_FAILED;
    if (have_low) {
        places.push_back(static_cast<TaggedNode *>(low) + 1);
    }

    const std::int64_t values[] = {0,     5,     -1,     74,        9999,      -999,
                                   10000, -1000, 123456, -12345678, INT64_MAX, INT64_MIN};
    const char *tags[] = {"", "A", "ABCDEFGHI"};
    for (TaggedNode *node : places) {
        node->prev = nullptr;
        node->next = nullptr;
        for (const std::int64_t value : values) {
            for (const char *tag : tags) {
                SCOPED_TRACE(std::to_string(value) + " " + tag);
                node->data = value;
                std::memset(node->s, 0, sizeof node->s);
                std::strcpy(node->s, tag);
                const Cell cell = cell_of(node, 1, 1);
                EXPECT_EQ(node_cell(node), cell.text);
            }
        }
    }
    // The widths: 43 characters for a 14-character address and a value of
    // at most 4; a wider value widens the cell, nothing is cut.
    heap->data = 74;
    std::strcpy(heap->s, "ABCDEFGHI");
    char address[32];
    std::snprintf(address, sizeof address, "%14p", static_cast<void *>(heap));
    const std::size_t width = std::strlen(address);
    EXPECT_EQ(29 + width, cell_of(heap, 1, 1).text.size());
    if (width == 14) {
        EXPECT_EQ(43U, cell_of(heap, 1, 1).text.size());
    }
    heap->data = -1234567;
    EXPECT_NE(std::string::npos, cell_of(heap, 1, 1).text.find("data: [-1234567] "));
    if (have_low) {
        TaggedNode *node = static_cast<TaggedNode *>(low) + 1;
        std::snprintf(address, sizeof address, "%14p", static_cast<void *>(node));
        ASSERT_EQ(' ', address[0]) << "the address should be shorter than its field";
        EXPECT_EQ(0U, cell_of(node, 1, 1).text.find(pointer_text("[%14p] data: ", node)));
        munmap(low, 4096);
    }
    free_list(heap);
}

// Expected row lines from snprintf cells, one string for each line.
std::string row(const std::string &a, const std::string &b, const std::string &c)
{
    return a + b + c + "\n";
}

TEST(TowerDisplay, NoNodesGiveTheFooterAlone)
{
    EXPECT_EQ(literal_footer(), display_of(nullptr, nullptr, nullptr));
    // The parser's footer, which the other tests use, reads the same.
    EXPECT_EQ(literal_footer(), footer());
}

TEST(TowerDisplay, OneNodeStandsInItsColumn)
{
    TaggedNode *node = make_list({{42, "ONLY"}});
    const std::string cell = node_cell(node);
    EXPECT_EQ(row(cell, kFiller, kFiller) + footer(), display_of(node, nullptr, nullptr));
    EXPECT_EQ(row(kFiller, cell, kFiller) + footer(), display_of(nullptr, node, nullptr));
    EXPECT_EQ(row(kFiller, kFiller, cell) + footer(), display_of(nullptr, nullptr, node));
    free_list(node);
}

TEST(TowerDisplay, EqualTowersFillEveryLine)
{
    TaggedNode *a = make_list({{1, "A1"}, {2, "A2"}, {3, "A3"}});
    TaggedNode *b = make_list({{4, "B1"}, {5, "B2"}, {6, "B3"}});
    TaggedNode *c = make_list({{-7, "C1"}, {8, "C2"}, {99999, "C3"}});
    const std::vector<TaggedNode *> na = nodes_of(a), nb = nodes_of(b), nc = nodes_of(c);
    const std::string expected = row(node_cell(na[2]), node_cell(nb[2]), node_cell(nc[2])) +
                                 row(node_cell(na[1]), node_cell(nb[1]), node_cell(nc[1])) +
                                 row(node_cell(na[0]), node_cell(nb[0]), node_cell(nc[0])) +
                                 footer();
    const std::string text = display_of(a, b, c);
    EXPECT_EQ(expected, text);
    EXPECT_EQ(std::string::npos, text.find('*'));
    free_list(a);
    free_list(b);
    free_list(c);
}

TEST(TowerDisplay, ThreeNodeTowerBesideTwoEmptyOnesStandsTailFirst)
{
    TaggedNode *tower = make_list({{1, "TOP"}, {2, "MIDDLE"}, {3, "BOTTOM"}});
    const std::vector<TaggedNode *> n = nodes_of(tower);
    EXPECT_EQ(row(node_cell(n[2]), kFiller, kFiller) + row(node_cell(n[1]), kFiller, kFiller) +
                  row(node_cell(n[0]), kFiller, kFiller) + footer(),
              display_of(tower, nullptr, nullptr));
    EXPECT_EQ(row(kFiller, node_cell(n[2]), kFiller) + row(kFiller, node_cell(n[1]), kFiller) +
                  row(kFiller, node_cell(n[0]), kFiller) + footer(),
              display_of(nullptr, tower, nullptr));
    free_list(tower);
}

TEST(TowerDisplay, TowersOfDifferentHeightsStandOnTheLastLine)
{
    // Tower 1 holds d2 over d3, Tower 2 is empty, Tower 3 holds d1.
    TaggedNode *one = make_list({{2, "D2"}, {3, "D3"}});
    TaggedNode *three = make_list({{1, "D1"}});
    EXPECT_EQ(row(node_cell(one->next), kFiller, kFiller) +
                  row(node_cell(one), kFiller, node_cell(three)) + footer(),
              display_of(one, nullptr, three));
    free_list(one);
    free_list(three);
}

TEST(TowerDisplay, ALoneDisplayAndCellStandInStdoutsStreamInOrder)
{
    TaggedNode *node = make_list({{5, "ORDER"}});
    const std::string text = capture_stdout([node] {
        std::printf("before ");
        printftof(node, nullptr, nullptr);
        std::printf("between ");
        printextra(node, 1, 1);
        std::printf(" after");
    });
    EXPECT_EQ("before " + row(node_cell(node), kFiller, kFiller) + footer() + "between " +
                  node_cell(node) + " after",
              text);
    free_list(node);
}

TEST(TowerDisplay, ATowerGivenByAnyNodeOfItsListShowsTheWholeList)
{
    // The count is the whole list's and the cursor starts at its tail: a
    // count from the given node on, or a walk that stopped at it, would show
    // fewer rows than the list has.
    TaggedNode *list = make_list({{1, "HEAD"}, {2, "MIDDLE"}, {3, "TAIL"}});
    const std::vector<TaggedNode *> n = nodes_of(list);
    const std::string whole = row(node_cell(n[2]), kFiller, kFiller) +
                              row(node_cell(n[1]), kFiller, kFiller) +
                              row(node_cell(n[0]), kFiller, kFiller) + footer();
    const Contents before = contents_of(list);
    for (std::size_t given = 0; given < n.size(); ++given) {
        SCOPED_TRACE("tower given by node " + std::to_string(given + 1));
        EXPECT_EQ(whole, capture_stdout([&] { printftof(n[given], nullptr, nullptr); }));
        EXPECT_EQ(row(kFiller, kFiller, node_cell(n[2])) + row(kFiller, kFiller, node_cell(n[1])) +
                      row(kFiller, kFiller, node_cell(n[0])) + footer(),
                  capture_stdout([&] { printftof(nullptr, nullptr, n[given]); }));
        EXPECT_TRUE(links_ok(list));
        EXPECT_EQ(before, contents_of(list));
    }
    free_list(list);
}

TEST(TowerDisplay, CellsAndDisplaysAroundAHanoiRunStandInOrder)
{
    // hanoi_tower writes to the descriptor itself: what stdout's stream
    // holds before it must be flushed first, and its own text written
    // before it returns, so that the text through the stream after it
    // follows it. One disk, shown on Tower 1, then on Tower 3.
    TaggedNode *cell_node = make_list({{7, "CELL"}});
    TaggedNode *t1 = make_list({{1, "DISK"}});
    TaggedNode *t2 = nullptr;
    TaggedNode *t3 = nullptr;
    const std::string before_run = node_cell(t1);
    const std::string text = capture_stdout([&] {
        std::printf("<1>");
        printextra(cell_node, 1, 1);
        printftof(t1, t2, t3);
        hanoi_tower(1, &t1, &t3, &t2, &t1, &t2, &t3);
        std::printf("<2>");
        printextra(t3, 1, 1);
        printftof(t1, t2, t3);
    });
    ASSERT_NE(nullptr, t3);
    const std::string start = row(before_run, kFiller, kFiller) + footer();
    const std::string moved = row(kFiller, kFiller, node_cell(t3)) + footer();
    EXPECT_EQ("<1>" + node_cell(cell_node) + start + start + moved + "<2>" + node_cell(t3) + moved,
              text);
    free_list(cell_node);
    free_list(t3);
}

TEST(TowerDisplay, TallDisplaysAreWrittenWholeWhereverTheBufferEnds)
{
    // A display gathers in a buffer of kDisplayStreamWrite bytes before it is
    // written. Rows of one node cell and two fillers, counted from 1 to past
    // twice what the buffer holds, put its end in every place: inside a row,
    // just before the footer, inside the footer, just after it.
    TaggedNode *probe = make_list({{1, "P"}});
    const std::size_t row_size = node_cell(probe).size() + 2 * kFiller.size() + 1;
    free_list(probe);
    // One row more moves the buffer's end by less than the footer's length,
    // so some row counts end it inside the footer.
    ASSERT_LT(row_size, footer().size());
    const std::size_t most_rows = 2 * kDisplayStreamWrite / row_size + 2;
    for (std::size_t rows = 1; rows <= most_rows; ++rows) {
        Contents tall;
        for (std::size_t i = 0; i < rows; ++i) {
            tall.push_back(
                {static_cast<std::int64_t>(i % 10), numbered("T", static_cast<long>(i % 10))});
        }
        TaggedNode *a = make_list(tall);
        const std::vector<TaggedNode *> n = nodes_of(a);
        std::string expected;
        for (std::size_t r = n.size(); r >= 1; --r) {
            expected += row(node_cell(n[r - 1]), kFiller, kFiller);
        }
        const std::string text = display_of(a, nullptr, nullptr);
        free_list(a);
        ASSERT_EQ(expected + footer(), text) << rows << " rows";
    }
}

}  // namespace
