// The built list_hanoi program, run end to end with the clock fixed.
#include "drawn_list.h"
#include "hanoi_model.h"
#include "hanoi_output.h"
#include "pointer_text.h"
#include "printf_text.h"
#include "program_checks.h"
#include "run.h"
#include "second_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kHeader = "Generated linked list (method of head)\n";
const std::string kNoMemory = "malloc: NULL: Cannot allocate memory\n";

Contents generated(long long second)
{
    return generation(second).list;
}

// Reads a bracketed field at `at`: "[", blanks, a text without "]" or blanks,
// "]". On success moves `at` past it and gives the number of blanks and the
// text; otherwise leaves `at` alone.
bool read_bracketed(const std::string &text, std::size_t &at, std::size_t &blanks,
                    std::string &field)
{
    if (at >= text.size() || text[at] != '[') {
        return false;
    }
    std::size_t next = at + 1;
    const std::size_t first = next;
    while (next < text.size() && text[next] == ' ') {
        ++next;
    }
    const std::size_t start = next;
    while (next < text.size() && text[next] != ']' && text[next] != ' ') {
        ++next;
    }
    if (next == start || next >= text.size() || text[next] != ']') {
        return false;
    }
    blanks = start - first;
    field = text.substr(start, next - start);
    at = next + 1;
    return true;
}

// True for "0x" followed by one or more lowercase hex digits, the first not 0.
bool is_address(const std::string &field)
{
    if (field.size() < 3 || field.compare(0, 2, "0x") != 0 || field[2] == '0') {
        return false;
    }
    return field.find_first_not_of("0123456789abcdef", 2) == std::string::npos;
}

// Replaces each bracketed non-null address by "[ADDR]" when the printf
// padding is right (right-aligned in at least 14 characters), and by
// "[BADLY PADDED]" otherwise, so that a wrong field shows in the comparison.
std::string masked(const std::string &text)
{
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t field_end = at;
        std::size_t blanks = 0;
        std::string field;
        if (text[at] == '[' && read_bracketed(text, field_end, blanks, field) &&
            is_address(field)) {
            const bool padded = blanks + field.size() == std::max<std::size_t>(14, field.size());
            out += padded ? "[ADDR]" : "[BADLY PADDED]";
            at = field_end;
        } else {
            out += text[at++];
        }
    }
    return out;
}

std::string value_and_tag(const char *format, const Disk &disk)
{
    char text[96];
    std::snprintf(text, sizeof text, format, static_cast<long>(disk.data), disk.tag.c_str());
    return text;
}

// What pr prints for `list`, addresses masked.
std::string masked_pr(const Contents &list)
{
    if (list.empty()) {
        return pointer_text("[%p]\n", nullptr);
    }
    const std::string null_link = pointer_text("[%14p]", nullptr);
    std::string out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        out += (i == 0 ? null_link : "[ADDR]") + "<-[ADDR]->" +
               (i + 1 == list.size() ? null_link : "[ADDR]") + " " +
               value_and_tag("data: [%4ld] s[%s]\n", list[i]);
    }
    return out + "-------------\n";
}

std::string masked_display(const Towers &towers)
{
    const std::size_t rows = std::max({towers[0].size(), towers[1].size(), towers[2].size()});
    std::string out;
    for (std::size_t row = rows; row >= 1; --row) {
        for (const Contents &tower : towers) {
            out += tower.size() >= row ? value_and_tag("[ADDR] data: [%4ld] s[%s]|", tower[row - 1])
                                       : filler_cell();
        }
        out += "\n";
    }
    return out + footer();
}

// Everything up to the sort.
std::string masked_before_sort(const Contents &list)
{
    return kHeader + masked_pr(list) + "Length of linked list is: " + std::to_string(list.size()) +
           "\nSorted linked list\n";
}

// Everything up to the second printing of the list.
std::string masked_lists(const Contents &list)
{
    Contents sorted = list;
    indexed_exchange_sort(sorted);
    return masked_before_sort(list) + masked_pr(sorted);
}

// The whole output of a run of `list` (addresses masked), or with
// `before_move` > 0 the output up to the failure of that move.
std::string masked_output(const Contents &list, std::size_t before_move = 0)
{
    std::string out = masked_lists(list);
    if (list.empty()) {
        return out + "No linked list";
    }
    Contents sorted = list;
    indexed_exchange_sort(sorted);
    const int n = static_cast<int>(list.size());
    const std::vector<Towers> states = classic_states({sorted, {}, {}}, n, 0, 2);
    for (const std::size_t state : display_schedule(states)) {
        if (before_move > 0 && state >= before_move) {
            break;
        }
        out += masked_display(states[state]);
    }
    return out;
}

// Equal texts, or where the first difference is, with a few lines of context
// (the texts can run to megabytes).
::testing::AssertionResult same_text(const std::string &expected, const std::string &actual)
{
    if (expected == actual) {
        return ::testing::AssertionSuccess();
    }
    const auto differ =
        std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
    const auto at = static_cast<std::size_t>(differ.first - expected.begin());
    // From the start of the line that holds the first difference.
    const std::size_t line_end = at == 0 ? std::string::npos : expected.rfind('\n', at - 1);
    const std::size_t from = line_end == std::string::npos ? 0 : line_end + 1;
    const auto line =
        std::count(expected.begin(), expected.begin() + static_cast<long>(from), '\n');
    return ::testing::AssertionFailure()
           << "texts of " << expected.size() << " and " << actual.size()
           << " bytes differ from byte " << at << ", line " << line + 1 << ":\n--- expected ---\n"
           << expected.substr(from, 400) << "\n--- actual ---\n"
           << actual.substr(from, 400);
}

RunResult run_at(long long second, long fail_at = 0)
{
    return run_program(LIST_HANOI_BIN, fixed_clock(second, fail_at));
}

// The lists as the output reader reads them (read_hanoi_lists, which
// checks each list line's links itself); empty lists when it refuses them.
HanoiLists lists_of(const std::string &out)
{
    TextInput input = memory_input(out);
    HanoiLists lists;
    ReadError error;
    EXPECT_TRUE(read_hanoi_lists(input, lists, error)) << error_text(error);
    return lists;
}

// The three links of each node line of a list: prev, the node, next.
std::vector<std::array<std::uint64_t, 3>> list_links(const std::vector<ListLine> &list)
{
    std::vector<std::array<std::uint64_t, 3>> out;
    for (const ListLine &node : list) {
        out.push_back({node.prev, node.self, node.next});
    }
    return out;
}

// In the raw output: each printing of the list links its lines to their
// neighbours, and the sorted printing shows the same nodes and links.
void check_printed_links(const std::string &out, std::size_t nodes)
{
    const HanoiLists lists = lists_of(out);
    const auto first = list_links(lists.generated);
    const auto second = list_links(lists.sorted);
    ASSERT_EQ(nodes, first.size());
    EXPECT_EQ(first, second);
    for (std::size_t i = 0; i < nodes; ++i) {
        EXPECT_EQ(i == 0 ? 0 : first[i - 1][1], first[i][0]) << "line " << i;
        EXPECT_EQ(i + 1 == nodes ? 0 : first[i + 1][1], first[i][2]) << "line " << i;
    }
}

// Where the displays begin: after the second printing of the list.
std::size_t displays_start(const std::string &out)
{
    const std::string rule = "\n-------------\n";
    const std::size_t first = out.find(rule);
    const std::size_t second = first == std::string::npos ? first : out.find(rule, first + 1);
    return second == std::string::npos ? out.size() : second + rule.size();
}

// The addresses that the displays show: the first display holds the printed
// list's own nodes, every display holds distinct nodes, and from one display
// to the next each disk keeps its node but the one moved, which is a new one.
// Reports the first display that breaks this.
::testing::AssertionResult display_addresses_ok(const std::string &out,
                                                const std::vector<ShownTowers> &displays)
{
    const auto printed = list_links(lists_of(out).sorted);
    if (printed.empty() || displays.empty()) {
        return ::testing::AssertionFailure() << "no printed list or no display";
    }
    const ShownTower &start = displays.front()[0];
    for (std::size_t i = 0; i < std::max(printed.size(), start.size()); ++i) {
        if (i >= printed.size() || i >= start.size() || printed[i][1] != start[i].address) {
            return ::testing::AssertionFailure()
                   << "display 1, disk " << i + 1 << " of Tower 1 is not the printed node";
        }
    }
    for (std::size_t d = 0; d < displays.size(); ++d) {
        const std::string where = "display " + std::to_string(d + 1);
        std::vector<std::uintptr_t> addresses;
        for (const ShownTower &tower : displays[d]) {
            for (const ShownDisk &disk : tower) {
                addresses.push_back(disk.address);
            }
        }
        std::sort(addresses.begin(), addresses.end());
        if (std::adjacent_find(addresses.begin(), addresses.end()) != addresses.end()) {
            return ::testing::AssertionFailure() << where << " shows a node twice";
        }
        if (d == 0) {
            continue;
        }
        const ShownTowers &before = displays[d - 1];
        const ShownTowers &after = displays[d];
        const ShownDisk *old_node = nullptr;
        const ShownDisk *new_node = nullptr;
        for (std::size_t column = 0; column < 3; ++column) {
            const ShownTower &was = before[column];
            const ShownTower &is = after[column];
            // Below the head the towers share their disks, tail first.
            for (std::size_t k = 1; k <= std::min(was.size(), is.size()); ++k) {
                if (was[was.size() - k].address != is[is.size() - k].address) {
                    return ::testing::AssertionFailure()
                           << where << ": disk " << k << " from the tail of Tower " << column + 1
                           << " has a new node";
                }
            }
            // The moved disk leaves the head of the tower that loses one for
            // the head of the tower that gains one.
            if (was.size() > is.size()) {
                old_node = &was.front();
            } else if (is.size() > was.size()) {
                new_node = &is.front();
            }
        }
        if (old_node != nullptr && new_node != nullptr && old_node->address == new_node->address) {
            return ::testing::AssertionFailure() << where << ": the moved disk kept its node";
        }
    }
    return ::testing::AssertionSuccess();
}

// Checks a whole run of `list`, of any length, against the model: the
// status, the output with its addresses masked, the two printings linking
// the same nodes, displays in the number due that show the classic states
// in order (a state shown twice in a row counted once), and their addresses.
void expect_whole_run(const RunResult &run, const Contents &list)
{
    ASSERT_TRUE(run.exited) << describe(run);
    EXPECT_EQ(list.empty() ? 6 : 0, run.status);
    EXPECT_EQ("", run.err);
    EXPECT_TRUE(same_text(masked_output(list), masked(run.out)));
    if (list.empty()) {
        return;
    }
    check_printed_links(run.out, list.size());

    const int n = static_cast<int>(list.size());
    Contents sorted = list;
    indexed_exchange_sort(sorted);
    std::vector<ShownTowers> displays;
    ASSERT_TRUE(parse_displays(run.out.substr(displays_start(run.out)), displays));
    EXPECT_EQ(display_count(n), displays.size());
    std::vector<Towers> shown;
    for (const ShownTowers &display : displays) {
        const Towers towers = without_addresses(display);
        if (shown.empty() || shown.back() != towers) {
            shown.push_back(towers);
        }
    }
    EXPECT_EQ(classic_states({sorted, {}, {}}, n, 0, 2), shown);
    EXPECT_TRUE(display_addresses_ok(run.out, displays));
}

constexpr int kModelSeconds = 200;           // consecutive seconds checked
constexpr std::size_t kModelMostNodes = 12;  // longer lists are passed over

TEST(ListHanoiProgram, WholeOutputFollowsTheModelOverConsecutiveSeconds)
{
    // The output doubles with each node: a list of 12 writes about 6 MB, one
    // of 14 about 25 MB. The range holds every length from 0 to 12, stop
    // draws of 75 and of 99, the values 0 and 74, and equal values that the
    // sort puts out of their generated order.
    std::vector<bool> length_seen(kModelMostNodes + 1, false);
    bool stop_75 = false;
    bool stop_99 = false;
    bool value_0 = false;
    bool value_74 = false;
    bool equal_values_reordered = false;
    int passed_over = 0;
    for (long long t = kBaseSecond; t < kBaseSecond + kModelSeconds; ++t) {
        const Generation drawn = generation(t);
        if (drawn.list.size() > kModelMostNodes) {
            ++passed_over;
            continue;
        }
        length_seen[drawn.list.size()] = true;
        stop_75 = stop_75 || drawn.stop == 75;
        stop_99 = stop_99 || drawn.stop == 99;
        for (const Disk &disk : drawn.list) {
            value_0 = value_0 || disk.data == 0;
            value_74 = value_74 || disk.data == 74;
        }
        Contents sorted = drawn.list;
        indexed_exchange_sort(sorted);
        Contents stable = drawn.list;
        std::stable_sort(stable.begin(), stable.end(),
                         [](const Disk &a, const Disk &b) { return a.data < b.data; });
        equal_values_reordered = equal_values_reordered || sorted != stable;

        SCOPED_TRACE(drawn_case(t));
        expect_whole_run(run_at(t), drawn.list);
    }
    for (std::size_t nodes = 0; nodes <= kModelMostNodes; ++nodes) {
        EXPECT_TRUE(length_seen[nodes]) << "no list of " << nodes << " nodes";
    }
    EXPECT_TRUE(stop_75);
    EXPECT_TRUE(stop_99);
    EXPECT_TRUE(value_0);
    EXPECT_TRUE(value_74);
    EXPECT_TRUE(equal_values_reordered);
    // Lists longer than twelve nodes are rare: nearly every second is run.
    EXPECT_LE(passed_over, 10);
}

TEST(ListHanoiProgram, IgnoresArgumentsEnvironmentAndInput)
{
    // The empty list ends early with status 6; three nodes show a state
    // twice. With the address layout fixed, the nodes' addresses compare too.
    expect_input_ignored(LIST_HANOI_BIN, second_with_nodes(0));
    expect_input_ignored(LIST_HANOI_BIN, second_with_nodes(3));
}

TEST(ListHanoiProgram, EveryAllocationFailureEndsAtItsSite)
{
    // Three nodes whose sort makes as many exchanges as three nodes can.
    auto exchanges_of = [](Contents list) { return indexed_exchange_sort(list); };
    const long exchanges = 3;
    const long long second =
        second_where("3 nodes sorted in 3 exchanges", [&](const Generation &drawn) {
            return drawn.list.size() == 3 && exchanges_of(drawn.list) == exchanges;
        });
    const Contents list = generated(second);
    const long nodes = 3;
    const long moves = 7;

    struct Site {
        const char *what;
        long allocation;
        int status;
        std::string out;  // masked
        std::string err;
    };
    std::vector<Site> sites;
    for (long k = 1; k <= nodes; ++k) {
        sites.push_back({"generation", k, 2, kHeader, kNoMemory});
    }
    for (long k = 1; k <= exchanges; ++k) {
        sites.push_back({"exchange", nodes + k, 1, masked_before_sort(list), ""});
    }
    for (long k = 1; k <= moves; ++k) {
        sites.push_back({"move", nodes + exchanges + k, 2,
                         masked_output(list, static_cast<std::size_t>(k)), kNoMemory});
    }
    // One allocation past the last site, nothing fails.
    sites.push_back({"none", nodes + exchanges + moves + 1, 0, masked_output(list), ""});

    for (const Site &site : sites) {
        SCOPED_TRACE(std::string(site.what) + ", allocation " + std::to_string(site.allocation) +
                     ", second " + std::to_string(second));
        const RunResult run = run_at(second, site.allocation);
        ASSERT_TRUE(run.exited) << describe(run);
        EXPECT_EQ(site.status, run.status);
        EXPECT_TRUE(same_text(site.out, masked(run.out)));
        EXPECT_EQ(site.err, run.err);
        if (site.status == 0) {
            // The sites above are every allocation that a complete run makes.
            EXPECT_EQ(nodes + exchanges + moves, run.allocations);
        }
    }
}

TEST(ListHanoiProgram, WriteErrorsFailTheRun)
{
    expect_write_errors_reported(LIST_HANOI_BIN, "list_hanoi", second_with_nodes(2));
}

TEST(ListHanoiProgram, WriteErrorsLeaveTheEmptyListStatus)
{
    // The empty list keeps its own status whatever becomes of the output,
    // and says on standard error that its text was lost.
    RunOptions options = fixed_clock(second_with_nodes(0));
    options.stdout_mode = StdoutMode::DevFull;
    const RunResult run = run_program(LIST_HANOI_BIN, options);
    ASSERT_TRUE(run.exited) << describe(run);
    EXPECT_EQ(6, run.status);
    EXPECT_EQ("list_hanoi: write error: No space left on device\n", run.err);
}

// Memcheck on chosen cases, one run each: a list of each length from 0 to
// 10, and lists ended by the least and the greatest stop draw.
struct DrawnCase {
    enum Kind { Nodes, StopDraw } kind;
    int number;
};

bool draws(const DrawnCase &wanted, const Generation &drawn)
{
    if (wanted.kind == DrawnCase::Nodes) {
        return drawn.list.size() == static_cast<std::size_t>(wanted.number);
    }
    return drawn.stop == wanted.number && !drawn.list.empty() && drawn.list.size() <= 10;
}

std::vector<DrawnCase> memcheck_cases()
{
    std::vector<DrawnCase> cases;
    for (int nodes = 0; nodes <= 10; ++nodes) {
        cases.push_back({DrawnCase::Nodes, nodes});
    }
    cases.push_back({DrawnCase::StopDraw, 75});
    cases.push_back({DrawnCase::StopDraw, 99});
    return cases;
}

void PrintTo(const DrawnCase &wanted, std::ostream *out)
{
    if (wanted.kind == DrawnCase::Nodes) {
        *out << wanted.number << " nodes";
    } else {
        *out << "stop draw " << wanted.number;
    }
}

std::string case_name(const ::testing::TestParamInfo<DrawnCase> &info)
{
    return (info.param.kind == DrawnCase::Nodes ? "Nodes" : "StopDraw") +
           std::to_string(info.param.number);
}

class ListHanoiMemcheck : public ::testing::TestWithParam<DrawnCase> {};

TEST_P(ListHanoiMemcheck, FindsNoErrorInAWholeRun)
{
    const DrawnCase wanted = GetParam();
    std::ostringstream what;
    PrintTo(wanted, &what);
    const long long second = second_where(
        what.str(), [&wanted](const Generation &drawn) { return draws(wanted, drawn); });
    SCOPED_TRACE(drawn_case(second));
    const Generation drawn = generation(second);
    ASSERT_TRUE(draws(wanted, drawn));

    RunOptions options = fixed_clock(second);
    // The final towers stay allocated until the process ends: leaks are not
    // errors here.
    add_memcheck(options, Leaks::Ignored);
    expect_whole_run(run_program(LIST_HANOI_BIN, options), drawn.list);
}

INSTANTIATE_TEST_SUITE_P(Cases, ListHanoiMemcheck, ::testing::ValuesIn(memcheck_cases()),
                         case_name);

}  // namespace
