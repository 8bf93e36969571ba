// The built list_xor program, run end to end with the clock fixed.
#include "program_checks.h"
#include "read_whole.h"
#include "run.h"
#include "second_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

constexpr int kSweep = 200;  // consecutive seconds checked

struct Lists {
    Texts a;
    Texts b;
};

// The lists that a run seeded with `seconds` draws: two letters for A, two for
// B, and so on, three times; 'a' for an even draw, 'b' for an odd one.
Lists drawn(long long seconds)
{
    std::srand(static_cast<unsigned>(seconds));
    auto text = [] {
        std::string t;
        t += static_cast<char>('a' + std::rand() % 2);
        t += static_cast<char>('a' + std::rand() % 2);
        return t;
    };
    Lists lists;
    for (int round = 0; round < 3; ++round) {
        lists.a.push_back(text());
        lists.b.push_back(text());
    }
    return lists;
}

// The texts of `from` that `other` lacks, then those of `other` that `from`
// lacks, multiplicities kept.
Texts symmetric_difference(const Texts &from, const Texts &other)
{
    Texts out;
    for (const std::string &t : from) {
        if (std::find(other.begin(), other.end(), t) == other.end()) {
            out.push_back(t);
        }
    }
    for (const std::string &t : other) {
        if (std::find(from.begin(), from.end(), t) == from.end()) {
            out.push_back(t);
        }
    }
    return out;
}

std::string lines(const Texts &texts)
{
    std::string out;
    for (const std::string &t : texts) {
        out += t + "\n";
    }
    return out;
}

std::string begin_part(const Lists &lists)
{
    return "Begin arrays:\n" + lines(lists.a) + "\n" + lines(lists.b);
}

std::string full_output(const Lists &lists)
{
    const Texts result = symmetric_difference(lists.a, lists.b);
    // A result with no text is an empty head, printed as one empty line.
    return begin_part(lists) + "\nFinal array:\n" + (result.empty() ? "\n" : lines(result));
}

std::size_t survivors(const Lists &lists)
{
    return symmetric_difference(lists.a, lists.b).size();
}

// The numbers of survivors that a draw can give. Five cannot be drawn: a
// text that does not survive has an equal in the other list, which does not
// survive either.
constexpr std::array<std::size_t, 6> kSurvivorCounts = {0, 1, 2, 3, 4, 6};

// The first second whose lists leave `count` survivors.
long long second_with_survivors(std::size_t count)
{
    return first_second_that_draws(std::to_string(count) + " survivors",
                                   [count](long long t) { return survivors(drawn(t)) == count; });
}

std::string drawn_case(long long seconds)
{
    return "second " + std::to_string(seconds) + ": " + std::to_string(survivors(drawn(seconds))) +
           " survivors";
}

RunResult run_at(long long seconds, long fail_at = 0)
{
    return run_program(LIST_XOR_BIN, fixed_clock(seconds, fail_at));
}

TEST(ListXorProgram, PrintsTheDrawnListsAndTheirSymmetricDifference)
{
    // The range draws every number of survivors that can be drawn, an empty
    // result (an empty head) and six survivors among them.
    std::vector<std::size_t> counts;
    for (long long t = kBaseSecond; t < kBaseSecond + kSweep; ++t) {
        counts.push_back(survivors(drawn(t)));
        SCOPED_TRACE(drawn_case(t));
        const RunResult run = run_at(t);
        ASSERT_TRUE(run.exited) << describe(run);
        EXPECT_EQ(0, run.status);
        EXPECT_EQ("", run.err);

        // Read the two lists back from the layout, then check the result
        // printed against the symmetric difference of what was printed.
        const std::vector<std::string> got = lines_of(run.out);
        ASSERT_GE(got.size(), 11U) << run.out;
        ASSERT_EQ("Begin arrays:", got[0]);
        ASSERT_EQ("", got[4]);
        ASSERT_EQ("", got[8]);
        ASSERT_EQ("Final array:", got[9]);
        const Texts a(got.begin() + 1, got.begin() + 4);
        const Texts b(got.begin() + 5, got.begin() + 8);
        Texts result(got.begin() + 10, got.end());
        const Texts expected_result = symmetric_difference(a, b);
        if (expected_result.empty()) {
            EXPECT_EQ(Texts{""}, result);
        } else {
            EXPECT_EQ(expected_result, result);
        }

        const Lists lists = drawn(t);
        EXPECT_EQ(lists.a, a);
        EXPECT_EQ(lists.b, b);
        EXPECT_EQ(full_output(lists), run.out);
    }
    for (const std::size_t count : kSurvivorCounts) {
        EXPECT_NE(counts.end(), std::find(counts.begin(), counts.end(), count))
            << "no second with " << count << " survivors";
    }
}

struct FailureSite {
    int status;
    std::string out;
};

// What a run of `lists` does when its k-th node allocation fails, in the
// order the program allocates: the heads of A and B, the second and third
// texts of A and B in turn, the result's head, then one node per survivor
// after the first (the first fills the result's head).
std::vector<FailureSite> failure_sites(const Lists &lists)
{
    const std::string before = begin_part(lists);
    std::vector<FailureSite> sites = {
        {2, "Could not malloc\n"},          {2, "Could not malloc\n"}, {1, "could not malloc\n"},
        {1, "could not malloc\n"},          {1, "could not malloc\n"}, {1, "could not malloc\n"},
        {3, before + "could not malloc\n"},
    };
    const std::size_t survivors = symmetric_difference(lists.a, lists.b).size();
    for (std::size_t i = 1; i < survivors; ++i) {
        sites.push_back({1, before + "could not malloc\n"});
    }
    return sites;
}

TEST(ListXorProgram, EveryAllocationFailureEndsAtItsSite)
{
    // A second for each number of survivors that can be drawn.
    std::vector<long long> seconds;
    seconds.reserve(kSurvivorCounts.size());
    for (const std::size_t count : kSurvivorCounts) {
        seconds.push_back(second_with_survivors(count));
    }

    for (const long long t : seconds) {
        const Lists lists = drawn(t);
        const std::vector<FailureSite> sites = failure_sites(lists);
        for (std::size_t k = 1; k <= sites.size(); ++k) {
            SCOPED_TRACE(drawn_case(t) + ", allocation " + std::to_string(k));
            const RunResult run = run_at(t, static_cast<long>(k));
            ASSERT_TRUE(run.exited) << describe(run);
            EXPECT_EQ(sites[k - 1].status, run.status);
            EXPECT_EQ(sites[k - 1].out, run.out);
            EXPECT_EQ("", run.err);
        }
        // One allocation past the last site, nothing fails: the sites are
        // every allocation the run makes.
        const RunResult run = run_at(t, static_cast<long>(sites.size() + 1));
        EXPECT_EQ(0, run.status) << drawn_case(t);
        EXPECT_EQ(full_output(lists), run.out);
        EXPECT_EQ(static_cast<long>(sites.size()), run.allocations) << drawn_case(t);
    }
}

TEST(ListXorProgram, IgnoresArgumentsEnvironmentAndInput)
{
    // The empty result and the longest one.
    expect_input_ignored(LIST_XOR_BIN, second_with_survivors(0));
    expect_input_ignored(LIST_XOR_BIN, second_with_survivors(6));
}

TEST(ListXorProgram, WriteErrorsFailTheRun)
{
    expect_write_errors_reported(LIST_XOR_BIN, "list_xor", second_with_survivors(6));
}

// Memcheck on chosen cases, one run each: a second for each number of
// survivors that can be drawn. No error, and every block freed.
class ListXorMemcheck : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ListXorMemcheck, FindsNoErrorAndEveryBlockFreed)
{
    const std::size_t count = GetParam();
    const long long second = second_with_survivors(count);
    SCOPED_TRACE(drawn_case(second));
    const Lists lists = drawn(second);
    ASSERT_EQ(count, survivors(lists));

    RunOptions options = fixed_clock(second);
    add_memcheck(options, Leaks::AreErrors);
    const RunResult run = run_program(LIST_XOR_BIN, options);
    ASSERT_TRUE(run.exited) << describe(run);
    EXPECT_EQ(0, run.status) << describe(run);
    EXPECT_EQ("", run.err);
    EXPECT_EQ(full_output(lists), run.out);
}

INSTANTIATE_TEST_SUITE_P(Cases, ListXorMemcheck, ::testing::ValuesIn(kSurvivorCounts),
                         [](const ::testing::TestParamInfo<std::size_t> &info) {
                             return "Survivors" + std::to_string(info.param);
                         });

}  // namespace
