// The built list_xor program, run end to end with the clock fixed.
#include "program_checks.h"
#include "run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

constexpr long long kBaseSecond = 1767225600;  // 2026-01-01 00:00:00 UTC
constexpr int kSweep = 200;                    // consecutive seconds checked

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

std::vector<std::string> split_lines(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        out.push_back(line);
    }
    return out;
}

RunResult run_at(long long seconds, long fail_at = 0)
{
    return run_program(LIST_XOR_BIN, fixed_clock(seconds, fail_at));
}

TEST(ListXorProgram, PrintsTheDrawnListsAndTheirSymmetricDifference)
{
    for (long long t = kBaseSecond; t < kBaseSecond + kSweep; ++t) {
        SCOPED_TRACE(t);
        const RunResult run = run_at(t);
        ASSERT_TRUE(run.exited) << describe(run);
        EXPECT_EQ(0, run.status);
        EXPECT_EQ("", run.err);

        // Read the two lists back from the layout, then check the result
        // printed against the symmetric difference of what was printed.
        const std::vector<std::string> got = split_lines(run.out);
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
}

TEST(ListXorProgram, SweepReachesTheExtremeResults)
{
    // The sweep above covers both ends: a second where every text is shared
    // (the result is an empty head) and one where none is (six survivors).
    bool empty_result = false;
    bool six_survivors = false;
    for (long long t = kBaseSecond; t < kBaseSecond + kSweep; ++t) {
        const Lists lists = drawn(t);
        const std::size_t survivors = symmetric_difference(lists.a, lists.b).size();
        if (survivors == 0 && !empty_result) {
            empty_result = true;
            const RunResult run = run_at(t);
            EXPECT_EQ(0, run.status);
            EXPECT_EQ(begin_part(lists) + "\nFinal array:\n\n", run.out);
        }
        six_survivors = six_survivors || survivors == 6;
    }
    EXPECT_TRUE(empty_result);
    EXPECT_TRUE(six_survivors);
}

TEST(ListXorProgram, SameSecondSameBytes)
{
    const RunResult first = run_at(kBaseSecond + 7);
    const RunResult second = run_at(kBaseSecond + 7);
    EXPECT_EQ(0, first.status);
    EXPECT_EQ(first.out, second.out);
    EXPECT_EQ(first.err, second.err);
    EXPECT_EQ(0, second.status);
}

TEST(ListXorProgram, IgnoresItsArguments)
{
    RunOptions options = fixed_clock(kBaseSecond + 3);
    options.args = {"--help", "-x", "b", ""};
    const RunResult run = run_program(LIST_XOR_BIN, options);
    EXPECT_EQ(0, run.status);
    EXPECT_EQ(full_output(drawn(kBaseSecond + 3)), run.out);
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
    // Seconds whose results have 0, 6 and some other number of survivors.
    std::vector<long long> seconds;
    std::vector<std::size_t> seen;
    for (long long t = kBaseSecond; t < kBaseSecond + kSweep; ++t) {
        const Lists lists = drawn(t);
        const std::size_t survivors = symmetric_difference(lists.a, lists.b).size();
        if (std::find(seen.begin(), seen.end(), survivors) == seen.end()) {
            seen.push_back(survivors);
            seconds.push_back(t);
        }
    }
    ASSERT_GE(seconds.size(), 3U);

    for (const long long t : seconds) {
        const Lists lists = drawn(t);
        const std::vector<FailureSite> sites = failure_sites(lists);
        for (std::size_t k = 1; k <= sites.size(); ++k) {
            SCOPED_TRACE("second " + std::to_string(t) + ", allocation " + std::to_string(k));
            const RunResult run = run_at(t, static_cast<long>(k));
            ASSERT_TRUE(run.exited) << describe(run);
            EXPECT_EQ(sites[k - 1].status, run.status);
            EXPECT_EQ(sites[k - 1].out, run.out);
            EXPECT_EQ("", run.err);
        }
        // One allocation past the last site, nothing fails.
        const RunResult run = run_at(t, static_cast<long>(sites.size() + 1));
        EXPECT_EQ(0, run.status) << "second " << t;
        EXPECT_EQ(full_output(lists), run.out);
    }
}

TEST(ListXorProgram, IgnoresArgumentsEnvironmentAndInput)
{
    expect_input_ignored(LIST_XOR_BIN, kBaseSecond + 11);
}

TEST(ListXorProgram, WriteErrorsFailTheRun)
{
    expect_write_errors_reported(LIST_XOR_BIN, "list_xor", kBaseSecond + 11);
}

// Memcheck over consecutive seconds, in shards that CTest runs in parallel:
// no error, and every block freed.
class ListXorSweep : public ::testing::TestWithParam<int> {};

constexpr int kSweepShards = 4;
constexpr int kSweepShardSeconds = 25;

TEST_P(ListXorSweep, MemcheckFindsNoErrorAndEveryBlockFreed)
{
    const long long first = kBaseSecond + static_cast<long long>(GetParam()) * kSweepShardSeconds;
    for (long long t = first; t < first + kSweepShardSeconds; ++t) {
        SCOPED_TRACE(t);
        RunOptions options = fixed_clock(t);
        add_memcheck(options, Leaks::AreErrors);
        const RunResult run = run_program(LIST_XOR_BIN, options);
        EXPECT_EQ(0, run.status) << describe(run);
        EXPECT_EQ("", run.err);
        EXPECT_EQ(full_output(drawn(t)), run.out);
    }
}

INSTANTIATE_TEST_SUITE_P(Seconds, ListXorSweep, ::testing::Range(0, kSweepShards));

}  // namespace
