// The Hanoi mover, in process, against the test's own oracle.
#include "capture.h"
#include "death_output.h"
#include "hanoi_model.h"
#include "hanoi_schedule.h"
#include "heap_watch.h"
#include "stdout_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using ::testing::ExitedWithCode;

struct Outcome {
    std::vector<ShownTowers> displays;
    Towers final_towers;
};

// Builds the three towers of `start`, runs hanoi_tower for the top n disks of
// `source` to `destination` with the third as spare, and checks what must
// hold of any run: well-formed displays, every state of the classic
// solution in order (a state may be shown twice in a row, no more; with
// `every_state` false, some states may not be shown at all), new nodes only
// for the disk that moves, at most one node more than the towers hold, and
// the final towers.
Outcome run_and_check(const Towers &start, int n, int source, int destination,
                      bool every_state = true)
{
    const int spare = 3 - source - destination;
    std::array<TaggedNode *, 3> towers{};
    long total = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        towers[i] = make_list(start[i]);
        total += static_cast<long>(start[i].size());
    }

    heap_watch_start(total);
    const std::string out = capture_stdout([&] {
        hanoi_tower(n, &towers[static_cast<std::size_t>(source)],
                    &towers[static_cast<std::size_t>(destination)],
                    &towers[static_cast<std::size_t>(spare)], &towers[0], &towers[1], &towers[2]);
    });
    const HeapCount heap = heap_watch_stop();

    Outcome outcome;
    EXPECT_TRUE(parse_displays(out, outcome.displays));
    const std::vector<Towers> states = classic_states(start, n, source, destination);

    std::vector<Towers> shown_states;
    for (std::size_t d = 0; d < outcome.displays.size(); ++d) {
        const Towers shown = without_addresses(outcome.displays[d]);
        const bool repeat = !shown_states.empty() && shown == shown_states.back();
        if (repeat) {
            EXPECT_FALSE(d >= 2 && shown == without_addresses(outcome.displays[d - 2]))
                << "display " << d + 1 << " shows a state a third time";
        } else {
            shown_states.push_back(shown);
        }
    }
    if (every_state) {
        EXPECT_EQ(states, shown_states) << "the displays do not show the classic states in order";
    } else {
        auto next = states.begin();
        for (const Towers &shown : shown_states) {
            next = std::find(next, states.end(), shown);
            EXPECT_NE(states.end(), next) << "a display shows no classic state, or out of order";
            if (next == states.end()) {
                break;
            }
        }
    }

    // Between two states, only the disk that moved has a new address.
    ShownTowers previous{};
    for (std::size_t d = 0; d < outcome.displays.size(); ++d) {
        std::map<std::string, std::pair<std::size_t, std::uintptr_t>> now;
        for (std::size_t column = 0; column < 3; ++column) {
            for (const ShownDisk &disk : outcome.displays[d][column]) {
                now[disk.tag] = {column, disk.address};
            }
        }
        if (d > 0) {
            for (std::size_t column = 0; column < 3; ++column) {
                for (const ShownDisk &disk : previous[column]) {
                    const auto &[where, address] = now[disk.tag];
                    if (where == column) {
                        EXPECT_EQ(disk.address, address) << "display " << d + 1 << ", " << disk.tag;
                    } else {
                        EXPECT_NE(disk.address, address) << "display " << d + 1 << ", " << disk.tag;
                    }
                }
            }
        }
        previous = outcome.displays[d];
    }

    const long moves = (1L << n) - 1;
    EXPECT_EQ(moves, heap.allocations);
    EXPECT_EQ(moves, heap.frees);
    EXPECT_EQ(total + 1, heap.peak) << "a move keeps at most one node more";
    EXPECT_EQ(total, heap.live);

    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(links_ok(towers[i]));
        outcome.final_towers[i] = contents_of(towers[i]);
        free_list(towers[i]);
    }
    EXPECT_EQ(states.back(), outcome.final_towers);
    return outcome;
}

Contents disks(int n)
{
    Contents out;
    for (int i = 0; i < n; ++i) {
        // Pairs of equal values move as distinct disks.
        out.push_back({i / 2, numbered("D", i + 1)});
    }
    return out;
}

TEST(HanoiRun, EveryClassicStateForOneToEightDisks)
{
    for (int n = 1; n <= 8; ++n) {
        SCOPED_TRACE(std::to_string(n) + " disks");
        const Towers start = {disks(n), {}, {}};
        const Outcome outcome = run_and_check(start, n, 0, 2);
        EXPECT_EQ(display_count(n), outcome.displays.size());
        const Towers finish = {Contents{}, Contents{}, disks(n)};
        EXPECT_EQ(finish, outcome.final_towers);
        if (HasFailure()) {
            return;
        }
    }
}

TEST(HanoiRun, ColumnsStayTowerOneTwoThreeWhateverTheRoles)
{
    const std::pair<int, int> roles[] = {{0, 2}, {0, 1}, {1, 0}, {1, 2}, {2, 0}, {2, 1}};
    for (const int n : {3, 4}) {
        for (const auto &[source, destination] : roles) {
            SCOPED_TRACE(std::to_string(n) + " disks from tower " + std::to_string(source + 1) +
                         " to tower " + std::to_string(destination + 1));
            Towers start;
            start[static_cast<std::size_t>(source)] = disks(n);
            const Outcome outcome = run_and_check(start, n, source, destination);
            EXPECT_EQ(display_count(n), outcome.displays.size());
            EXPECT_EQ(disks(n), outcome.final_towers[static_cast<std::size_t>(destination)]);
        }
    }
}

TEST(HanoiRun, MovesOnlyTheTopDisksOfTheSource)
{
    const Towers start = {Contents{{1, "D1"}, {2, "D2"}, {3, "D3"}, {9, "D9"}},
                          Contents{{11, "D11"}}, Contents{{10, "D10"}}};
    // No tower empties and no one-disk step finds its destination empty, so
    // only the steps of two and three disks show: states 1 to 6, once each.
    const Outcome outcome = run_and_check(start, 3, 0, 2, false);
    const std::vector<Towers> states = classic_states(start, 3, 0, 2);
    std::vector<Towers> shown;
    for (const ShownTowers &display : outcome.displays) {
        shown.push_back(without_addresses(display));
    }
    EXPECT_EQ(std::vector<Towers>(states.begin() + 1, states.begin() + 7), shown);
    const Towers finish = {Contents{{9, "D9"}}, Contents{{11, "D11"}},
                           Contents{{1, "D1"}, {2, "D2"}, {3, "D3"}, {10, "D10"}}};
    EXPECT_EQ(finish, outcome.final_towers);
}

TEST(HanoiRun, OneTwoAndThreeDisksShowTheirDisplaysExactly)
{
    const Disk d1{0, "D1"}, d2{0, "D2"}, d3{1, "D3"};
    using C = Contents;
    const struct {
        int n;
        std::vector<Towers> expected;
    } cases[] = {
        {1, {{C{d1}, C{}, C{}}, {C{}, C{}, C{d1}}}},
        {2,
         {{C{d1, d2}, C{}, C{}}, {C{d2}, C{d1}, C{}}, {C{}, C{d1}, C{d2}}, {C{}, C{}, C{d1, d2}}}},
        {3,
         {
             {C{d1, d2, d3}, C{}, C{}},  // no move yet
             {C{d2, d3}, C{}, C{d1}},    // move 1
             {C{d3}, C{d2}, C{d1}},      // move 2
             {C{d3}, C{d1, d2}, C{}},    // move 3
             {C{d3}, C{d1, d2}, C{}},    // move 3 again
             {C{}, C{d1, d2}, C{d3}},    // move 4
             {C{}, C{d1, d2}, C{d3}},    // move 4 again
             {C{d1}, C{d2}, C{d3}},      // move 5
             {C{d1}, C{}, C{d2, d3}},    // move 6
             {C{}, C{}, C{d1, d2, d3}},  // move 7
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + " disks");
        const Outcome outcome = run_and_check(c.expected.front(), c.n, 0, 2);
        std::vector<Towers> shown;
        for (const ShownTowers &display : outcome.displays) {
            shown.push_back(without_addresses(display));
        }
        EXPECT_EQ(c.expected, shown);
    }
}

TEST(HanoiRun, ARunLongerThanItsBufferIsWrittenWhole)
{
    // Twelve disks write about 4 MB, several times the run's buffer.
    const int n = 12;
    const Towers start = {disks(n), {}, {}};
    const Outcome outcome = run_and_check(start, n, 0, 2);
    EXPECT_EQ(display_count(n), outcome.displays.size());
}

TEST(HanoiRun, TowersOfEveryHeightAroundTheCellsARunKeepsShowEachCellAsItIs)
{
    // A run keeps the rendered cells of up to 64 nodes in all and renders
    // every cell anew beyond: two disks move on top of 62, 63, 64 and 65
    // others, each case checked against the classic states.
    for (const int below : {60, 61, 62, 63}) {
        SCOPED_TRACE(std::to_string(below + 2) + " nodes");
        Contents tall = disks(2);
        for (int i = 0; i < below; ++i) {
            tall.push_back({100 + i, numbered("B", i)});
        }
        const Towers start = {tall, {}, {}};
        const Outcome outcome = run_and_check(start, 2, 0, 2, false);
        EXPECT_EQ(4U, outcome.displays.size());
    }
}

TEST(HanoiRun, ASpareThatIsNotShownLeavesTheShownTowersRight)
{
    // Tower 1 to Tower 3 by way of a spare tower that no column shows.
    const Disk d1{1, "D1"}, d2{2, "D2"};
    TaggedNode *t1 = make_list({d1, d2});
    TaggedNode *t2 = nullptr;
    TaggedNode *t3 = nullptr;
    TaggedNode *hidden = nullptr;
    const std::string out =
        capture_stdout([&] { hanoi_tower(2, &t1, &t3, &hidden, &t1, &t2, &t3); });
    std::vector<ShownTowers> displays;
    ASSERT_TRUE(parse_displays(out, displays));
    std::vector<Towers> shown;
    for (const ShownTowers &display : displays) {
        shown.push_back(without_addresses(display));
    }
    using C = Contents;
    const std::vector<Towers> expected = {
        {C{d1, d2}, C{}, C{}}, {C{d2}, C{}, C{}}, {C{}, C{}, C{d2}}, {C{}, C{}, C{d1, d2}}};
    EXPECT_EQ(expected, shown);
    EXPECT_EQ(nullptr, hidden);
    free_list(t3);
}

// A run of n disks from tower `source` to `destination` (the third the
// spare) on towers of `start`, where the list of tower i holds the nodes of
// `before[i]` ahead of its head and its variable the node after them.
struct CutRun {
    std::vector<Towers> shown;  // the displays, without addresses
    Towers final_towers;
    Towers cut_off;  // the lists of the nodes before, after the run
};

CutRun run_with_nodes_before(const Towers &start, const Towers &before, int n, int source,
                             int destination)
{
    std::array<TaggedNode *, 3> lists{};
    std::array<TaggedNode *, 3> towers{};
    std::array<TaggedNode *, 3> last_before{};
    for (std::size_t i = 0; i < 3; ++i) {
        Contents all = before[i];
        all.insert(all.end(), start[i].begin(), start[i].end());
        lists[i] = make_list(all);
        towers[i] = lists[i];
        for (std::size_t k = 0; k < before[i].size(); ++k) {
            last_before[i] = towers[i];
            towers[i] = towers[i]->next;
        }
    }
    const int spare = 3 - source - destination;
    const std::string out = capture_stdout([&] {
        hanoi_tower(n, &towers[static_cast<std::size_t>(source)],
                    &towers[static_cast<std::size_t>(destination)],
                    &towers[static_cast<std::size_t>(spare)], &towers[0], &towers[1], &towers[2]);
    });
    CutRun run;
    std::vector<ShownTowers> displays;
    EXPECT_TRUE(parse_displays(out, displays));
    for (const ShownTowers &display : displays) {
        run.shown.push_back(without_addresses(display));
    }
    for (std::size_t i = 0; i < 3; ++i) {
        if (last_before[i] != nullptr) {
            // A list that still runs into the tower is not walked: its next
            // node may have been freed.
            EXPECT_EQ(nullptr, last_before[i]->next) << "tower " << i + 1 << " was not cut";
            if (last_before[i]->next == nullptr) {
                EXPECT_TRUE(links_ok(lists[i]));
                run.cut_off[i] = contents_of(lists[i]);
                free_list(lists[i]);
            }
        }
        EXPECT_TRUE(links_ok(towers[i]));
        run.final_towers[i] = contents_of(towers[i]);
        free_list(towers[i]);
    }
    return run;
}

TEST(HanoiRun, ATowerGivenByANodeAfterItsListsFirstIsCutThere)
{
    // A variable holding a node that has nodes before it: the run is that of
    // the tower from the node on alone, and the nodes before end at the node
    // before, not at a node that a move freed. Without the cut the first
    // display shows them on the tower, and the node before keeps its link
    // to the freed head.
    const Disk d1{1, "D1"}, d2{2, "D2"}, e0{5, "E0"}, e1{6, "E1"}, e2{7, "E2"};
    using C = Contents;
    const struct {
        const char *why;
        Towers start, before;
        int n, source, destination;
    } cases[] = {
        {"the source after one node", {C{d1, d2}, C{}, C{}}, {C{e0}, C{}, C{}}, 2, 0, 2},
        {"the source after two, some disks left",
         {C{d1, d2, e2}, C{}, C{}},
         {C{e0, e1}, C{}, C{}},
         2,
         0,
         2},
        {"the destination after one node", {C{d1}, C{}, C{e1}}, {C{}, C{}, C{e0}}, 1, 0, 2},
        {"the spare after one node", {C{d1, d2}, C{e1}, C{}}, {C{}, C{e0}, C{}}, 2, 0, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        const CutRun alone = run_with_nodes_before(c.start, {}, c.n, c.source, c.destination);
        const CutRun cut = run_with_nodes_before(c.start, c.before, c.n, c.source, c.destination);
        EXPECT_EQ(alone.shown, cut.shown);
        EXPECT_EQ(alone.final_towers, cut.final_towers);
        EXPECT_EQ(c.before, cut.cut_off);
    }
}

TEST(HanoiRun, ANodeChangedBetweenRunsIsShownAsItIsNow)
{
    // The first run moves the top disk away and leaves the bottom one; both
    // are changed in value and tag before a second run shows them again.
    TaggedNode *t1 = make_list({{1, "TOP"}, {2, "BOTTOM"}});
    TaggedNode *t2 = nullptr;
    TaggedNode *t3 = nullptr;
    capture_stdout([&] { hanoi_tower(1, &t1, &t3, &t2, &t1, &t2, &t3); });
    ASSERT_NE(nullptr, t1);
    ASSERT_NE(nullptr, t3);
    t1->data = -4321;
    std::strcpy(t1->s, "CHANGED");
    t3->data = 9876;
    std::memcpy(t3->s, "ALLTENBYTE", sizeof t3->s);
    const std::string out = capture_stdout([&] { hanoi_tower(1, &t3, &t2, &t1, &t1, &t2, &t3); });
    std::vector<ShownTowers> displays;
    ASSERT_TRUE(parse_displays(out, displays));
    ASSERT_EQ(2U, displays.size());
    const ShownTowers &before = displays[0];
    ASSERT_EQ(1U, before[0].size());
    ASSERT_EQ(1U, before[2].size());
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(t1), before[0][0].address);
    EXPECT_EQ(-4321, before[0][0].data);
    EXPECT_EQ("CHANGED", before[0][0].tag);
    EXPECT_EQ(9876, before[2][0].data);
    EXPECT_EQ("ALLTENBYTE", before[2][0].tag);
    const ShownTowers &after = displays[1];
    ASSERT_EQ(1U, after[1].size());
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(t2), after[1][0].address);
    EXPECT_EQ(9876, after[1][0].data);
    EXPECT_EQ("ALLTENBYTE", after[1][0].tag);
    free_list(t1);
    free_list(t2);
}

TEST(HanoiRun, NegativeCountChangesAndPrintsNothing)
{
    TaggedNode *t1 = make_list({{1, "A"}, {2, "B"}});
    TaggedNode *t2 = make_list({{3, "C"}});
    TaggedNode *t3 = nullptr;
    const Towers before = {contents_of(t1), contents_of(t2), contents_of(t3)};
    TaggedNode *const heads[] = {t1, t2, t3};
    for (const std::int32_t n : {-1, -2, INT32_MIN}) {
        SCOPED_TRACE(n);
        heap_watch_start(3);
        const std::string out =
            capture_stdout([&] { hanoi_tower(n, &t1, &t3, &t2, &t1, &t2, &t3); });
        const HeapCount heap = heap_watch_stop();
        EXPECT_EQ("", out);
        EXPECT_EQ(0, heap.allocations);
        EXPECT_EQ(0, heap.frees);
        EXPECT_EQ(heads[0], t1);
        EXPECT_EQ(heads[1], t2);
        EXPECT_EQ(heads[2], t3);
        EXPECT_EQ(before, (Towers{contents_of(t1), contents_of(t2), contents_of(t3)}));
    }
    free_list(t1);
    free_list(t2);
}

TEST(HanoiRun, AValueBeyond32BitsArrivesAsItsLow32BitsSignExtended)
{
    const struct {
        std::int64_t value, arrives;
    } cases[] = {
        {74, 74},
        {-5, -5},
        {INT64_C(0x100000000), 0},
        {INT64_C(0x17fffffff), INT32_MAX},
        {INT64_C(0x180000001), -INT64_C(0x7fffffff)},
        {INT64_C(0x7fffffff00000005), 5},
        {INT64_MIN, 0},
        {-INT64_C(0x100000001), -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        TaggedNode *t1 = make_list({{c.value, "WIDE"}});
        TaggedNode *t2 = nullptr;
        TaggedNode *t3 = nullptr;
        const std::string out =
            capture_stdout([&] { hanoi_tower(1, &t1, &t3, &t2, &t1, &t2, &t3); });
        ASSERT_EQ(nullptr, t1);
        ASSERT_NE(nullptr, t3);
        EXPECT_EQ(c.arrives, t3->data);
        EXPECT_EQ("WIDE", std::string(t3->s));
        std::vector<ShownTowers> displays;
        ASSERT_TRUE(parse_displays(out, displays));
        ASSERT_EQ(2U, displays.size());
        ASSERT_EQ(1U, displays[0][0].size());
        ASSERT_EQ(1U, displays[1][2].size());
        EXPECT_EQ(c.value, displays[0][0][0].data) << "the first display shows the value as it was";
        EXPECT_EQ(c.arrives, displays[1][2][0].data);
        free_list(t3);
    }
}

TEST(HanoiRun, CellsAroundTheLengthOfTheFixedMovesAreCopiedWhole)
{
    // A cell is copied as a fixed move of 48 bytes, then the rest of a
    // longer one: with a 14-character address and a nine-letter tag, values
    // of 8, 9 and 10 characters make cells of 47, 48 and 49 bytes. A cell
    // cut or run on at either side of the move fails the parse, which
    // renders every row line again with snprintf.
    const Towers start = {
        Contents{{12345678, "ABCDEFGH1"}, {123456789, "ABCDEFGH2"}, {1234567890, "ABCDEFGH3"}},
        {},
        {}};
    const Outcome outcome = run_and_check(start, 3, 0, 2);
    EXPECT_EQ(display_count(3), outcome.displays.size());
}

// The bytes of the process's anonymous mappings (the heap and the stack
// aside), as /proc/self/maps lists them.
long anonymous_mapped_bytes()
{
    std::FILE *maps = std::fopen("/proc/self/maps", "r");
    EXPECT_NE(nullptr, maps) << "/proc/self/maps could not be read";
    long total = 0;
    char line[512];
    while (maps != nullptr && std::fgets(line, sizeof line, maps) != nullptr) {
        unsigned long start = 0;
        unsigned long stop = 0;
        int path_at = 0;
        if (std::sscanf(line, "%lx-%lx %*s %*s %*s %*s %n", &start, &stop, &path_at) >= 2 &&
            (line[path_at] == '\n' || line[path_at] == '\0')) {
            total += static_cast<long>(stop - start);
        }
    }
    if (maps != nullptr) {
        std::fclose(maps);
    }
    return total;
}

TEST(HanoiRun, TheRunsOwnSpaceIsGivenBackWhenItEnds)
{
    // A run keeps its cells and its buffer, more than a mebibyte, in a
    // mapping of its own: ten runs that kept theirs would hold more than
    // ten mebibytes once they returned.
    TaggedNode *t1 = make_list({{1, "A"}, {2, "B"}});
    TaggedNode *t2 = nullptr;
    TaggedNode *t3 = nullptr;
    const long before = anonymous_mapped_bytes();
    for (int run = 0; run < 10; ++run) {
        capture_stdout([&] { hanoi_tower(2, &t1, &t3, &t2, &t1, &t2, &t3); });
        std::swap(t1, t3);
    }
    const long after = anonymous_mapped_bytes();
    EXPECT_LT(after - before, static_cast<long>(kDisplayFileWrite)) << "bytes still mapped";
    free_list(t1);
}

TEST(HanoiRunDeathTest, NoDisksPrintsNoLinkedListAndExitsSix)
{
    TaggedNode *list = make_list({{1, "A"}, {2, "B"}});
    for (TaggedNode *source : {static_cast<TaggedNode *>(nullptr), list}) {
        SCOPED_TRACE(source == nullptr ? "empty towers" : "two nodes, n = 0");
        TaggedNode *t1 = source;
        TaggedNode *t2 = nullptr;
        TaggedNode *t3 = nullptr;
        const std::string out = fresh_output_path();
        EXPECT_EXIT((reopen_stdout(out), hanoi_tower(0, &t1, &t3, &t2, &t1, &t2, &t3)),
                    ExitedWithCode(6), "^$");
        EXPECT_EQ("No linked list", file_text(out));
    }
    free_list(list);
}

}  // namespace
