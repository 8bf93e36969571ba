// The reader of list_hanoi's output, in process: texts that the tests make
// from their own model (made_output.h), read whole, then each changed for
// the fault it shows and refused at the line that holds it; the schedule
// against a plain recursion of move_tower; the exchange sort replayed
// against the tests' own exchange sort.
#include "hanoi_output.h"
#include "hanoi_schedule.h"
#include "made_output.h"
#include "recursion_model.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A list of three: 11, 40, 48 once sorted, three moves of the sort.
const Contents kThree = {{48, "DPTCXJLVL"}, {11, "NWHFBQJRI"}, {40, "COXLGWWTP"}};

Contents list_of(int n)
{
    Contents list;
    for (int i = 0; i < n; ++i) {
        // Values fall along the list, so the sort exchanges; two equal.
        list.push_back({70 - 9 * (i / 2) - i % 2 * 9, std::string(9, static_cast<char>('A' + i))});
    }
    return list;
}

Towers without_addresses(const HanoiDisplay &display)
{
    return without_addresses(display.towers);
}

// ---- A whole text read ------------------------------------------------------

// Every display of a made run is read with the state, the addresses and the
// move of the tests' model: a reader that loses a display, takes a repeat
// for a move or names the wrong disk fails here.
TEST(HanoiReader, ReadsAMadeRunWithTheModelsStatesAddressesAndMoves)
{
    for (const int n : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(std::to_string(n) + " nodes");
        const Contents list = n == 3 ? kThree : list_of(n);
        const MadeRun made = made_run(list);
        HanoiOutput output;
        ReadError error;
        ASSERT_TRUE(read_hanoi_output(made.text, output, error)) << error_text(error);
        ASSERT_EQ(output.displays.size(), made.schedule.size());
        // The run's size from its lists alone is the made text's.
        const RunSize size =
            run_size(output.lists.bytes, output.lists.cell_bytes, n, output.lists.wide_address);
        EXPECT_EQ(size.bytes, static_cast<long double>(made.text.size()));
        EXPECT_EQ(size.kind, SizeKind::exact);
        for (std::size_t d = 0; d < made.schedule.size(); ++d) {
            SCOPED_TRACE("display " + std::to_string(d + 1));
            const HanoiDisplay &display = output.displays[d];
            EXPECT_EQ(display.index, d + 1);
            EXPECT_EQ(display.first_line, made.display_line[d]);
            EXPECT_EQ(without_addresses(display), made.shown[d]);
            std::vector<std::uint64_t> addresses;
            for (const ShownTower &tower : display.towers) {
                for (const ShownDisk &disk : tower) {
                    addresses.push_back(disk.address);
                }
            }
            EXPECT_EQ(addresses, made.addresses[d]);
            EXPECT_EQ(display.spot.moves, made.schedule[d]);
            const bool repeat = d > 0 && made.schedule[d] == made.schedule[d - 1];
            EXPECT_EQ(display.repeat, repeat);
            EXPECT_EQ(display.moved, d > 0 && !repeat);
            EXPECT_EQ(display.why_repeated.empty(), !repeat);
            if (display.moved) {
                // The disk that the model's state took from one tower to
                // another, at its new node, the old one freed.
                const Towers &before = made.shown[d - 1];
                const Towers &after = made.shown[d];
                for (std::size_t t = 0; t < 3; ++t) {
                    if (after[t].size() > before[t].size()) {
                        EXPECT_EQ(display.move.to, static_cast<int>(t));
                        EXPECT_EQ(display.move.data, after[t].front().data);
                        EXPECT_EQ(display.move.tag, after[t].front().tag);
                        EXPECT_EQ(display.move.new_address, display.towers[t].front().address);
                    }
                    if (after[t].size() < before[t].size()) {
                        EXPECT_EQ(display.move.from, static_cast<int>(t));
                        EXPECT_EQ(display.move.freed_address,
                                  output.displays[d - 1].towers[t].front().address);
                    }
                }
            }
        }
    }
}

// The empty list: its two one-line lists, then "No linked list" with no
// line end and nothing after; a line end or more text is refused.
TEST(HanoiReader, ReadsTheEmptyRunAndNothingAfterIt)
{
    const MadeRun made = made_run({});
    HanoiOutput output;
    ReadError error;
    ASSERT_TRUE(read_hanoi_output(made.text, output, error)) << error_text(error);
    EXPECT_EQ(output.disks, 0);
    EXPECT_TRUE(output.displays.empty());
    EXPECT_EQ(output.lists.bytes + 14, made.text.size());
    for (const std::string &wrong :
         {made.text + "\n", made.text + " and more", made.text.substr(0, made.text.size() - 1)}) {
        EXPECT_FALSE(read_hanoi_output(wrong, output, error)) << wrong;
        EXPECT_EQ(error.line, 6) << error_text(error);
    }
}

// ---- Faults, each refused at its line ---------------------------------------

struct Fault {
    const char *what;
    // Changes the made lines of kThree's run; gives the line (from 1) that
    // must be named.
    std::function<long(std::vector<std::string> &lines, const MadeRun &made)> change;
    const char *said;  // a piece of the message that tells the fault
};

std::size_t index_of(long line)
{
    return static_cast<std::size_t>(line - 1);
}

const std::vector<Fault> &faults()
{
    static const std::vector<Fault> all = {
        {"a cell widened by a blank in its value",
         [](auto &lines, const MadeRun &made) {
             std::string &line = lines[index_of(made.display_line[1])];
             line.insert(line.find("data: [") + 7, " ");
             return made.display_line[1];
         },
         "not as printf writes it"},
        {"a cell narrowed by a blank in its value",
         [](auto &lines, const MadeRun &made) {
             std::string &line = lines[index_of(made.display_line[2])];
             line.erase(line.find("data: [") + 7, 1);
             return made.display_line[2];
         },
         "not as printf writes it"},
        {"a tag of 8 letters in the generated list",
         [](auto &lines, const MadeRun &) {
             std::string &line = lines[2];
             line.erase(line.find("s[") + 2, 1);
             return 3L;
         },
         "nine letters"},
        {"a tag of 10 letters in a cell",
         [](auto &lines, const MadeRun &made) {
             std::string &line = lines[index_of(made.display_line[3])];
             line.insert(line.find("s[") + 2, "A");
             return made.display_line[3];
         },
         "display 4 of 10"},
        {"filler below a node",
         [](auto &lines, const MadeRun &made) {
             // Display 1: Tower 1's three disks; its head on the third line.
             std::string &line = lines[index_of(made.display_line[0] + 2)];
             line.replace(0, line.find('|') + 1, std::string(33, '*') + "|");
             return made.display_line[0] + 2;
         },
         "filler below a node"},
        {"a footer byte changed",
         [](auto &lines, const MadeRun &made) {
             // Display 4 has two row lines; its title line is the fourth.
             lines[index_of(made.display_line[3] + 3)][8] = '!';
             return made.display_line[3] + 3;
         },
         "Tower 1"},
        {"a display missing",
         [](auto &lines, const MadeRun &made) {
             lines.erase(lines.begin() + made.display_line[2] - 1,
                         lines.begin() + made.display_line[3] - 1);
             return made.display_line[2];
         },
         "display 3 of 10 to show the state after move 2 of 7"},
        {"a repeated display out of place",
         [](auto &lines, const MadeRun &made) {
             // Display 2 shown twice: the third is then its copy.
             const std::vector<std::string> copy(lines.begin() + made.display_line[1] - 1,
                                                 lines.begin() + made.display_line[2] - 1);
             lines.insert(lines.begin() + made.display_line[2] - 1, copy.begin(), copy.end());
             return made.display_line[2];
         },
         "display 3 of 10"},
        {"a disk moved onto a smaller one",
         [](auto &lines, const MadeRun &made) {
             // Display 1 shows Tower 1 as 48 above 40 above its head 11; its
             // first and last lines exchanged put 48 on top of the others.
             std::swap(lines[index_of(made.display_line[0])],
                       lines[index_of(made.display_line[0] + 2)]);
             return made.display_line[0];
         },
         "a disk on a smaller one in Tower 1"},
        {"a sorted list whose addresses differ",
         [](auto &lines, const MadeRun &made) {
             std::string &line = lines[index_of(made.sorted_line + 1)];
             const std::size_t self = line.find("]<-[") + 4;
             line[self + 13] = line[self + 13] == '0' ? '8' : '0';
             return made.sorted_line + 1;
         },
         "the same links"},
        {"a sorted list that the sort would not leave",
         [](auto &lines, const MadeRun &made) {
             // The contents of the first two sorted nodes exchanged.
             std::string &first = lines[index_of(made.sorted_line)];
             std::string &second = lines[index_of(made.sorted_line + 1)];
             const std::size_t a = first.find(" data: ");
             const std::size_t b = second.find(" data: ");
             const std::string rest = first.substr(a);
             first = first.substr(0, a) + second.substr(b);
             second = second.substr(0, b) + rest;
             return made.sorted_line;
         },
         "which the exchange sort leaves"},
        {"a next link that is not the following line's node",
         [](auto &lines, const MadeRun &) {
             std::string &line = lines[1];
             const std::size_t next = line.find("]->[") + 4;
             line[next + 13] = '8';
             return 3L;
         },
         "gives as its next"},
        {"a length line that counts wrong",
         [](auto &lines, const MadeRun &) {
             lines[5] = "Length of linked list is: 4";
             return 6L;
         },
         "Length of linked list is: 3"},
        {"a row line with a fourth cell",
         [](auto &lines, const MadeRun &made) {
             lines[index_of(made.display_line[5])] += std::string(33, '*') + "|";
             return made.display_line[5];
         },
         "the line's end after its three cells"},
        {"text after the last display",
         [](auto &lines, const MadeRun &) {
             lines.emplace_back("more");
             return static_cast<long>(lines.size());
         },
         "the end of the input after the last display"},
        // The reader's edges and its bounds. A value one past the largest
        // that the program prints.
        {"a value of 75 in the generated list",
         [](auto &lines, const MadeRun &) {
             std::string &line = lines[1];
             line.replace(line.find("data: [") + 7, 4, "  75");
             return 2L;
         },
         "a value from 0 to 74, found 75"},
        // Fields that render past the list line's widest if rendered
        // before they are checked: the widest addresses and value.
        {"a list line at the widest of each field",
         [](auto &lines, const MadeRun &) {
             lines[1] = "[0x1234567890abcdef]<-[0x1234567890abcdef]->[0x1234567890abcdef] data: "
                        "[-9223372036854775808] s[ABCDEFGHI]";
             return 2L;
         },
         "a value from 0 to 74, found -9223372036854775808"},
        // A row line of filler above the tallest tower: the display is
        // refused at that line, for that reason.
        {"an all-filler first row line",
         [](auto &lines, const MadeRun &made) {
             lines.insert(lines.begin() + made.display_line[1] - 1, std::string(33, '*') + "|" +
                                                                        std::string(33, '*') + "|" +
                                                                        std::string(33, '*') + "|");
             return made.display_line[1];
         },
         "a node cell on the first row line (the tallest tower fills every row line), found "
         "three filler cells"},
        // Found bytes are quoted, never given raw: ESC in a cell's tag, NUL
        // in a list line's.
        {"ESC in a cell's tag",
         [](auto &lines, const MadeRun &made) {
             std::string &line = lines[index_of(made.display_line[1] + 1)];
             line[line.rfind("s[") + 3] = '\x1b';
             return made.display_line[1];
         },
         "\\x1b"},
        {"NUL in a list line's tag",
         [](auto &lines, const MadeRun &) {
             lines[3][lines[3].find("s[") + 4] = '\0';
             return 4L;
         },
         "\\x00"},
        {"a row line longer than 1 MiB",
         [](auto &lines, const MadeRun &made) {
             lines[index_of(made.display_line[1] + 1)].append(std::size_t{10} << 20, '*');
             return made.display_line[1] + 1;
         },
         "found a line longer than 1 MiB"},
        {"a line longer than 1 MiB after the last display",
         [](auto &lines, const MadeRun &) {
             lines.emplace_back((std::size_t{1} << 20) + 1, 'x');
             return static_cast<long>(lines.size());
         },
         "the end of the input after the last display, display 10, found a line longer than 1 "
         "MiB"},
        {"an output that ends inside a display",
         [](auto &lines, const MadeRun &made) {
             lines.resize(index_of(made.display_line[9] + 2));
             return static_cast<long>(lines.size()) + 1;
         },
         "the end of the input"},
    };
    return all;
}

TEST(HanoiReader, RefusesEachFaultAtItsLine)
{
    const MadeRun made = made_run(kThree);
    for (const Fault &fault : faults()) {
        SCOPED_TRACE(fault.what);
        std::vector<std::string> lines = made.lines;
        const long line = fault.change(lines, made);
        HanoiOutput output;
        ReadError error;
        EXPECT_FALSE(read_hanoi_output(text_of(lines), output, error));
        EXPECT_EQ(error.line, line) << error_text(error);
        EXPECT_NE(error_text(error).find(fault.said), std::string::npos) << error_text(error);
        // Every byte of the message is printable: found bytes are quoted.
        for (const char c : error_text(error)) {
            EXPECT_TRUE(c >= ' ' && c <= '~') << "byte " << static_cast<int>(c);
        }
    }
}

// A list of 500 nodes is read, its sort replayed; one of 501 is refused at
// the node line past the 500th, before any more of it is kept.
TEST(HanoiReader, ReadsListsOfAtMostFiveHundredNodes)
{
    for (const std::size_t n : {kMostListNodes, kMostListNodes + 1}) {
        SCOPED_TRACE(std::to_string(n) + " nodes");
        Contents sorted;
        const std::string text = text_of(made_lists(long_list(n), sorted));
        TextInput input = memory_input(text);
        HanoiLists lists;
        ReadError error;
        const bool fits = read_hanoi_lists(input, lists, error);
        if (n > 500) {
            EXPECT_FALSE(fits);
            EXPECT_EQ(error.line, 502);
            EXPECT_NE(error_text(error).find("after at most 500 nodes"), std::string::npos)
                << error_text(error);
            continue;
        }
        ASSERT_TRUE(fits) << error_text(error);
        EXPECT_EQ(lists.sort_steps.size(), n * (n - 1) / 2);
        ASSERT_EQ(lists.sorted.size(), n);
        for (std::size_t i = 0; i < n; ++i) {
            EXPECT_EQ(lists.sorted[i].data, sorted[i].data);
            EXPECT_EQ(lists.sorted[i].tag, sorted[i].tag);
        }
    }
}

// A new node at the address of a disk that stays, or at the moved disk's
// own node before the move, cannot be: the new node is made while both
// live.
TEST(HanoiReader, RefusesAMovedDiskAtAnAddressStillInUse)
{
    const MadeRun made = made_run(kThree);
    // Display 2: 11 moved to Tower 3 on a new node; give it the address of
    // 40, which stays on Tower 1, then its own node before the move.
    for (const std::uint64_t taken : {made.addresses[1][0], made.addresses[0][0]}) {
        std::vector<std::string> lines = made.lines;
        char address[32];
        std::snprintf(address, sizeof address, "%14p", reinterpret_cast<const void *>(taken));
        std::string &line = lines[index_of(made.display_line[1] + 1)];
        const std::size_t cell = line.rfind("[0x");
        line.replace(cell + 1, 14, address);
        HanoiOutput output;
        ReadError error;
        EXPECT_FALSE(read_hanoi_output(text_of(lines), output, error));
        EXPECT_EQ(error.line, made.display_line[1] + 1) << error_text(error);
        EXPECT_NE(error_text(error).find("just moved"), std::string::npos) << error_text(error);
    }
}

// ---- The model-free display reader -------------------------------------------

// The displays alone, without the run: a made run's displays read back as
// its states, a cut one refused at the line where it ends.
TEST(ReadDisplays, ReadsDisplaysWithoutTheRun)
{
    const MadeRun made = made_run(list_of(4));
    const std::size_t from = static_cast<std::size_t>(made.display_line[0] - 1);
    const std::vector<std::string> display_lines(made.lines.begin() + static_cast<long>(from),
                                                 made.lines.end());
    std::vector<ShownTowers> displays;
    ReadError error;
    ASSERT_TRUE(read_displays(text_of(display_lines), displays, error)) << error_text(error);
    ASSERT_EQ(displays.size(), made.shown.size());
    for (std::size_t d = 0; d < displays.size(); ++d) {
        EXPECT_EQ(without_addresses(displays[d]), made.shown[d]);
    }
    const std::string cut = text_of(display_lines).substr(0, 500);
    EXPECT_FALSE(read_displays(cut, displays, error));
    EXPECT_GT(error.line, 0);
}

// ---- The schedule ----------------------------------------------------------------

// Each display placed by the table walk has the calls and moves of the
// recursion, the towers of the tests' classic states, and a reason exactly
// where a state repeats; the counts agree with the closed form.
TEST(Schedule, PlacesEveryDisplayAsTheRecursionShowsIt)
{
    for (int n = 1; n <= 9; ++n) {
        SCOPED_TRACE(std::to_string(n) + " disks");
        const std::vector<Noted> shows = noted_shows(n);
        const Schedule schedule = make_schedule(n);
        ASSERT_EQ(scheduled_displays(schedule), shows.size());
        const int m = (n + 1) / 2;
        EXPECT_EQ(display_count(n), (std::uint64_t{1} << n) + (std::uint64_t{1} << m) - 2);
        EXPECT_EQ(display_count(n), shows.size());

        Contents disks;
        for (int i = 0; i < n; ++i) {
            disks.push_back({i, "D" + std::to_string(i)});
        }
        const std::vector<Towers> states = classic_states({disks, {}, {}}, n, 0, 2);
        const std::vector<std::size_t> shown = display_schedule(states);
        DisplaySpot before;
        long double rows = 0;
        for (std::uint64_t index = 1; index <= shows.size(); ++index) {
            DisplaySpot spot;
            ASSERT_TRUE(locate_display(schedule, index, spot));
            const Noted &noted = shows[index - 1];
            ASSERT_EQ(spot.calls.size(), noted.calls.size()) << index;
            for (std::size_t c = 0; c < spot.calls.size(); ++c) {
                const ActiveCall &call = spot.calls[c];
                EXPECT_EQ((std::array<int, 4>{call.disks, call.source, call.destination,
                                              static_cast<int>(call.place)}),
                          noted.calls[c])
                    << "display " << index << ", call " << c;
                EXPECT_EQ(call.spare, 3 - call.source - call.destination);
            }
            EXPECT_EQ(spot.moves, noted.moves);
            EXPECT_EQ(spot.moves, shown[index - 1]);
            const std::array<std::vector<int>, 3> towers = towers_after(n, spot.moves);
            for (std::size_t t = 0; t < 3; ++t) {
                std::vector<int> ranks;
                for (const Disk &disk : states[spot.moves][t]) {
                    ranks.push_back(static_cast<int>(disk.data));
                }
                EXPECT_EQ(towers[t], ranks) << "display " << index << ", tower " << t + 1;
            }
            const bool repeat = index > 1 && shown[index - 1] == shown[index - 2];
            EXPECT_EQ(repeat_reason(before, spot).empty(), !repeat) << index;
            rows += std::max({states[spot.moves][0].size(), states[spot.moves][1].size(),
                              states[spot.moves][2].size()});
            before = spot;
        }
        EXPECT_EQ(row_line_count(n), rows);
        DisplaySpot outside;
        EXPECT_FALSE(locate_display(schedule, 0, outside));
        EXPECT_FALSE(locate_display(schedule, shows.size() + 1, outside));
    }
}

// Each move is the disk that the classic states take from one tower to
// another.
TEST(Schedule, NamesEveryMoveAsTheClassicStatesMakeIt)
{
    for (int n = 1; n <= 8; ++n) {
        Contents disks;
        for (int i = 0; i < n; ++i) {
            disks.push_back({i, "D" + std::to_string(i)});
        }
        const std::vector<Towers> states = classic_states({disks, {}, {}}, n, 0, 2);
        for (std::uint64_t number = 1; number < states.size(); ++number) {
            ScheduledMove move;
            ASSERT_TRUE(scheduled_move(n, number, move));
            const Towers &before = states[number - 1];
            const Towers &after = states[number];
            const auto from = static_cast<std::size_t>(move.from);
            const auto to = static_cast<std::size_t>(move.to);
            ASSERT_LT(after[from].size(), before[from].size()) << n << " disks, move " << number;
            ASSERT_GT(after[to].size(), before[to].size()) << n << " disks, move " << number;
            EXPECT_EQ(after[to].front().data, move.disk);
        }
        ScheduledMove outside;
        EXPECT_FALSE(scheduled_move(n, 0, outside));
        EXPECT_FALSE(scheduled_move(n, states.size(), outside));
    }
}

// The count in words past 62 disks, and a count too large for 64 bits kept
// at the largest, so that a run's first displays are still placed.
TEST(Schedule, CountsPastSixtyFourBits)
{
    EXPECT_EQ(display_count_text(0), "0");
    EXPECT_EQ(display_count_text(62),
              std::to_string((std::uint64_t{1} << 62) + (std::uint64_t{1} << 31) - 2));
    EXPECT_EQ(display_count_text(63), "2^63 + 2^32 - 2");
    EXPECT_EQ(display_count(64), UINT64_MAX);
    const Schedule schedule = make_schedule(70);
    DisplaySpot spot;
    ASSERT_TRUE(locate_display(schedule, 2, spot));
    EXPECT_EQ(spot.moves, 1U);
    EXPECT_EQ(spot.calls.size(), 69U);
}

// A size is at least when an address of the lists is wider than its 14
// padded characters (a new node's cell may then be wider too), and about
// from 2^53 bytes on, where a double would round it.
TEST(Schedule, SaysHowExactARunsSizeIs)
{
    EXPECT_EQ(run_size(1000, 129, 3, false).kind, SizeKind::exact);
    EXPECT_EQ(run_size(1000, 129, 3, true).kind, SizeKind::at_least);
    EXPECT_EQ(run_size(1000, 43 * 40, 40, false).kind, SizeKind::exact);
    EXPECT_EQ(run_size(1000, 43 * 50, 50, false).kind, SizeKind::about);
    EXPECT_EQ(run_size(1000, 43 * 50, 50, true).kind, SizeKind::about);
    EXPECT_STREQ(size_kind_text(SizeKind::at_least), "at-least");
}

// ---- The exchange sort replayed -----------------------------------------------

std::vector<ListLine> lines_of(const Contents &list)
{
    std::vector<ListLine> lines;
    for (std::size_t i = 0; i < list.size(); ++i) {
        lines.push_back({0, 0x1000 + 0x30 * i, 0, list[i].data, list[i].tag});
    }
    return lines;
}

// Every comparison in sort's order, the exchanges where the tests' own sort
// makes them, and the list after the last one the tests' sorted list.
TEST(ExchangeSortReplay, ComparesAndExchangesAsTheSortDoes)
{
    struct Case {
        Contents list;
        std::vector<std::array<int, 2>> exchanges;
    };
    const std::vector<Case> cases = {
        {{{3, "A"}, {2, "B"}, {1, "C"}}, {{0, 1}, {0, 2}, {1, 2}}},
        // Equal values are not exchanged with each other: T1 and T2 change order.
        {{{2, "T1"}, {2, "T2"}, {1, "T3"}}, {{0, 2}}},
        {{{3, "P"}, {1, "Q"}, {3, "R"}, {1, "S"}}, {{0, 1}, {1, 3}}},
        {{{1, "A"}, {1, "B"}, {2, "C"}}, {}},
        {{{5, "A"}}, {}},
    };
    for (const Case &c : cases) {
        const std::vector<SortStep> steps = replay_exchange_sort(lines_of(c.list));
        const std::size_t n = c.list.size();
        ASSERT_EQ(steps.size(), n * (n - 1) / 2);
        std::vector<std::array<int, 2>> exchanges;
        std::size_t k = 0;
        for (int i = 0; i + 1 < static_cast<int>(n); ++i) {
            for (int j = i + 1; j < static_cast<int>(n); ++j, ++k) {
                EXPECT_EQ(steps[k].i, i);
                EXPECT_EQ(steps[k].j, j);
                if (steps[k].exchanged) {
                    exchanges.push_back({i, j});
                }
            }
        }
        EXPECT_EQ(exchanges, c.exchanges);
        Contents sorted = c.list;
        EXPECT_EQ(indexed_exchange_sort(sorted), static_cast<long>(c.exchanges.size()));
        const std::vector<ShownDisk> left = exchange_sorted(lines_of(c.list));
        ASSERT_EQ(left.size(), n);
        for (std::size_t i = 0; i < n; ++i) {
            EXPECT_EQ(left[i].data, sorted[i].data);
            EXPECT_EQ(left[i].tag, sorted[i].tag);
            EXPECT_EQ(left[i].address, 0x1000 + 0x30 * i) << "a node moved";
        }
    }
}

}  // namespace
