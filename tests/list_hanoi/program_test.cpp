// The built list_hanoi program, run end to end with the clock fixed.
#include "hanoi_model.h"
#include "pointer_text.h"
#include "program_checks.h"
#include "run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr long long kBaseSecond = 1767225600;  // 2026-01-01 00:00:00 UTC
constexpr long long kScan = 20000;             // seconds scanned for a wanted draw

const std::string kHeader = "Generated linked list (method of head)\n";
const std::string kNoMemory = "malloc: NULL: Cannot allocate memory\n";

// The values and tags that a run seeded with `second` draws, in draw order:
// a value draw, kept while below 75, then nine tag draws, then the next value.
Contents drawn(long long second)
{
    std::srand(static_cast<unsigned>(second));
    Contents out;
    for (int value = std::rand() % 100; value < 75; value = std::rand() % 100) {
        std::string tag;
        for (int i = 0; i < 9; ++i) {
            tag += static_cast<char>('A' + std::rand() % 25);
        }
        out.push_back({value, tag});
    }
    return out;
}

// The list as generated: each node went to the head.
Contents generated(long long second)
{
    Contents list = drawn(second);
    std::reverse(list.begin(), list.end());
    return list;
}

long long second_where(const std::function<bool(const Contents &)> &wanted)
{
    for (long long t = kBaseSecond; t < kBaseSecond + kScan; ++t) {
        if (wanted(generated(t))) {
            return t;
        }
    }
    ADD_FAILURE() << "no second found in the scan";
    return kBaseSecond;
}

long long second_with_nodes(std::size_t nodes)
{
    return second_where([nodes](const Contents &list) { return list.size() == nodes; });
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

// The states shown, in display order, by a run of up to three disks.
std::vector<int> shown_states(std::size_t n)
{
    switch (n) {
    case 1:
        return {0, 1};
    case 2:
        return {0, 1, 2, 3};
    case 3:
        return {0, 1, 2, 3, 3, 4, 4, 5, 6, 7};
    default:
        ADD_FAILURE() << "no display table for " << n << " disks";
        return {};
    }
}

// The whole output of a run of `list` (addresses masked), or with
// `before_move` > 0 the output up to the failure of that move.
std::string masked_output(const Contents &list, int before_move = 0)
{
    std::string out = masked_lists(list);
    if (list.empty()) {
        return out + "No linked list";
    }
    Contents sorted = list;
    indexed_exchange_sort(sorted);
    const int n = static_cast<int>(list.size());
    const std::vector<Towers> states = classic_states({sorted, {}, {}}, n, 0, 2);
    for (const int state : shown_states(list.size())) {
        if (before_move > 0 && state >= before_move) {
            break;
        }
        out += masked_display(states[static_cast<std::size_t>(state)]);
    }
    return out;
}

RunResult run_at(long long second, long fail_at = 0)
{
    return run_program(LIST_HANOI_BIN, fixed_clock(second, fail_at));
}

// The three link fields of each line of a pr block, blanks dropped.
std::vector<std::array<std::string, 3>> pr_links(const std::string &block)
{
    std::vector<std::array<std::string, 3>> out;
    std::size_t line_start = 0;
    while (line_start < block.size()) {
        std::size_t line_end = block.find('\n', line_start);
        if (line_end == std::string::npos) {
            line_end = block.size();
        }
        const std::string line = block.substr(line_start, line_end - line_start);
        line_start = line_end + 1;
        std::size_t at = 0;
        std::size_t blanks = 0;
        std::array<std::string, 3> links;
        if (read_bracketed(line, at, blanks, links[0]) && read_literal(line, at, "<-") &&
            read_bracketed(line, at, blanks, links[1]) && read_literal(line, at, "->") &&
            read_bracketed(line, at, blanks, links[2]) && read_literal(line, at, " data: ")) {
            out.push_back(links);
        }
    }
    return out;
}

// In the raw output: each printing of the list links its lines to their
// neighbours, and the sorted printing shows the same nodes and links.
void check_printed_links(const std::string &out, std::size_t nodes)
{
    const std::size_t first_end = out.find("\n-------------\n");
    ASSERT_NE(std::string::npos, first_end);
    const std::size_t second_end = out.find("\n-------------\n", first_end + 1);
    ASSERT_NE(std::string::npos, second_end);
    const auto first = pr_links(out.substr(0, first_end));
    const auto second = pr_links(out.substr(first_end, second_end - first_end));
    ASSERT_EQ(nodes, first.size());
    EXPECT_EQ(first, second);
    const std::string null_link = pointer_text("%p", nullptr);
    for (std::size_t i = 0; i < nodes; ++i) {
        EXPECT_EQ(i == 0 ? null_link : first[i - 1][1], first[i][0]) << "line " << i;
        EXPECT_EQ(i + 1 == nodes ? null_link : first[i + 1][1], first[i][2]) << "line " << i;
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

TEST(ListHanoiProgram, WholeRunForZeroOneAndThreeNodes)
{
    for (const std::size_t nodes : {0U, 1U, 3U}) {
        const long long second = second_with_nodes(nodes);
        SCOPED_TRACE(std::to_string(nodes) + " nodes, second " + std::to_string(second));
        const RunResult run = run_at(second);
        ASSERT_TRUE(run.exited) << describe(run);
        EXPECT_EQ(nodes == 0 ? 6 : 0, run.status);
        EXPECT_EQ("", run.err);
        EXPECT_EQ(masked_output(generated(second)), masked(run.out));
        if (nodes > 0) {
            check_printed_links(run.out, nodes);
        }
    }
}

// Checks a complete run of `list`, of any length: the two printings of the
// list, then displays in the number due, showing the classic sequence of
// states (a state shown twice in a row counted once).
void expect_classic_run(const RunResult &run, const Contents &list)
{
    ASSERT_TRUE(run.exited) << describe(run);
    EXPECT_EQ("", run.err);
    if (list.empty()) {
        EXPECT_EQ(6, run.status);
        EXPECT_EQ(masked_output(list), masked(run.out));
        return;
    }
    EXPECT_EQ(0, run.status);
    const int n = static_cast<int>(list.size());
    check_printed_links(run.out, list.size());
    Contents sorted = list;
    indexed_exchange_sort(sorted);

    EXPECT_EQ(masked_lists(list), masked(run.out.substr(0, displays_start(run.out))));
    std::vector<ShownTowers> displays;
    ASSERT_TRUE(parse_displays(run.out.substr(displays_start(run.out)), displays));
    EXPECT_EQ(expected_display_count(n), static_cast<long>(displays.size()));
    std::vector<Towers> shown;
    for (const ShownTowers &display : displays) {
        const Towers towers = without_addresses(display);
        if (shown.empty() || shown.back() != towers) {
            shown.push_back(towers);
        }
    }
    EXPECT_EQ(classic_states({sorted, {}, {}}, n, 0, 2), shown);
}

TEST(ListHanoiProgram, LongerRunShowsEveryClassicState)
{
    const long long second = second_with_nodes(6);
    SCOPED_TRACE(second);
    expect_classic_run(run_at(second), generated(second));
}

TEST(ListHanoiProgram, SameSecondSameOutputWhateverTheArguments)
{
    const long long second = second_with_nodes(3);
    const RunResult first = run_at(second);
    RunOptions options = fixed_clock(second);
    options.args = {"--help", "7", ""};
    const RunResult second_run = run_program(LIST_HANOI_BIN, options);
    EXPECT_EQ(0, first.status);
    EXPECT_EQ(0, second_run.status);
    EXPECT_EQ(masked(first.out), masked(second_run.out));
    EXPECT_EQ(masked_output(generated(second)), masked(first.out));
}

TEST(ListHanoiProgram, InputIsIgnored)
{
    // With the address layout fixed, the nodes' addresses compare as well.
    expect_input_ignored(LIST_HANOI_BIN, second_with_nodes(0));
    expect_input_ignored(LIST_HANOI_BIN, second_with_nodes(3));
}

TEST(ListHanoiProgram, EveryAllocationFailureEndsAtItsSite)
{
    // Three nodes whose sort makes as many exchanges as three nodes can.
    long long second = kBaseSecond;
    long exchanges = -1;
    for (long long t = kBaseSecond; t < kBaseSecond + kScan && exchanges < 3; ++t) {
        Contents list = generated(t);
        if (list.size() == 3) {
            const long made = indexed_exchange_sort(list);
            if (made > exchanges) {
                exchanges = made;
                second = t;
            }
        }
    }
    ASSERT_EQ(3, exchanges);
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
        sites.push_back({"move", nodes + exchanges + k, 2, masked_output(list, static_cast<int>(k)),
                         kNoMemory});
    }
    // One allocation past the last site, nothing fails.
    sites.push_back({"none", nodes + exchanges + moves + 1, 0, masked_output(list), ""});

    for (const Site &site : sites) {
        SCOPED_TRACE(std::string(site.what) + ", allocation " + std::to_string(site.allocation) +
                     ", second " + std::to_string(second));
        const RunResult run = run_at(second, site.allocation);
        ASSERT_TRUE(run.exited) << describe(run);
        EXPECT_EQ(site.status, run.status);
        EXPECT_EQ(site.out, masked(run.out));
        EXPECT_EQ(site.err, run.err);
    }
}

TEST(ListHanoiProgram, MemcheckFindsNoError)
{
    for (std::size_t nodes = 0; nodes <= 6; ++nodes) {
        const long long second = second_with_nodes(nodes);
        SCOPED_TRACE(std::to_string(nodes) + " nodes, second " + std::to_string(second));
        RunOptions options = fixed_clock(second);
        // The final towers stay allocated until the process ends: leaks are
        // not errors here.
        add_memcheck(options, Leaks::Ignored);
        const RunResult run = run_program(LIST_HANOI_BIN, options);
        ASSERT_TRUE(run.exited) << describe(run);
        EXPECT_EQ(nodes == 0 ? 6 : 0, run.status) << describe(run);
        EXPECT_EQ("", run.err);
        if (nodes <= 3) {
            EXPECT_EQ(masked_output(generated(second)), masked(run.out));
        } else {
            std::vector<ShownTowers> displays;
            EXPECT_TRUE(parse_displays(run.out.substr(displays_start(run.out)), displays));
            EXPECT_EQ(expected_display_count(static_cast<int>(nodes)),
                      static_cast<long>(displays.size()));
        }
    }
}

TEST(ListHanoiProgram, WriteErrorsFailTheRun)
{
    expect_write_errors_reported(LIST_HANOI_BIN, "list_hanoi", second_with_nodes(2));
}

TEST(ListHanoiProgram, WriteErrorsLeaveTheEmptyListStatus)
{
    // The early exits keep their own statuses whatever becomes of the output.
    RunOptions options = fixed_clock(second_with_nodes(0));
    options.stdout_mode = StdoutMode::DevFull;
    const RunResult run = run_program(LIST_HANOI_BIN, options);
    ASSERT_TRUE(run.exited) << describe(run);
    EXPECT_EQ(6, run.status);
    EXPECT_EQ("", run.err);
}

// Memcheck over consecutive seconds, in shards that CTest runs in parallel;
// seconds whose list has more than ten nodes are passed over.
class ListHanoiSweep : public ::testing::TestWithParam<int> {};

constexpr int kSweepShards = 4;
constexpr int kSweepShardSeconds = 30;
constexpr std::size_t kSweepMostNodes = 10;

TEST_P(ListHanoiSweep, MemcheckFindsNoError)
{
    const long long first = kBaseSecond + static_cast<long long>(GetParam()) * kSweepShardSeconds;
    int runs = 0;
    for (long long t = first; t < first + kSweepShardSeconds; ++t) {
        const Contents list = generated(t);
        if (list.size() > kSweepMostNodes) {
            continue;
        }
        SCOPED_TRACE(std::to_string(list.size()) + " nodes, second " + std::to_string(t));
        RunOptions options = fixed_clock(t);
        // The final towers stay allocated until the process ends: leaks are
        // not errors here.
        add_memcheck(options, Leaks::Ignored);
        expect_classic_run(run_program(LIST_HANOI_BIN, options), list);
        ++runs;
    }
    // Lists longer than ten nodes are rare: nearly every second is run.
    EXPECT_GE(runs, kSweepShardSeconds - 3);
}

INSTANTIATE_TEST_SUITE_P(Seconds, ListHanoiSweep, ::testing::Range(0, kSweepShards));

}  // namespace
