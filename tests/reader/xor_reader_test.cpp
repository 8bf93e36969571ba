// The reader of list_xor's output, in process, on texts made for the fault
// each case shows.
#include "xor_output.h"

#include <gtest/gtest.h>

namespace {

std::string xor_text(const std::vector<std::string> &a, const std::vector<std::string> &b,
                     const std::vector<std::string> &result)
{
    std::string text = "Begin arrays:\n";
    for (const std::string &t : a) {
        text += t + "\n";
    }
    text += "\n";
    for (const std::string &t : b) {
        text += t + "\n";
    }
    text += "\nFinal array:\n";
    for (const std::string &t : result) {
        text += t + "\n";
    }
    return text;
}

// The example of list_xor's manual page: every lookup in xor_find's order,
// each text of A looked up in all of B (a match does not stop the scan),
// then each text of B in A; the result the kept texts, A's first.
TEST(XorReader, ReplaysEveryLookupOfXorFind)
{
    XorOutput output;
    ReadError error;
    ASSERT_TRUE(read_xor_output(
        xor_text({"ab", "ba", "aa"}, {"bb", "ab", "ab"}, {"ba", "aa", "bb"}), output, error))
        << error_text(error);
    EXPECT_EQ(output.result, (std::vector<std::string>{"ba", "aa", "bb"}));
    EXPECT_EQ(output.a_line, 2);
    EXPECT_EQ(output.b_line, 6);
    EXPECT_EQ(output.result_line, 11);
    ASSERT_EQ(output.lookups.size(), 6U);
    const std::vector<std::vector<int>> found = {{1, 2}, {}, {}, {}, {0}, {0}};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(output.lookups[i].of_a, i < 3);
        EXPECT_EQ(output.lookups[i].position, static_cast<int>(i % 3));
        EXPECT_EQ(output.lookups[i].found_at, found[i]) << i;
        EXPECT_EQ(output.lookups[i].kept, found[i].empty()) << i;
    }
}

// Each text changed or lost is refused at its line: a result that misses a
// survivor, keeps a shared text, drops the empty head's line or adds one;
// texts that list_xor cannot draw; a list of two texts.
TEST(XorReader, RefusesEachFaultAtItsLine)
{
    struct Case {
        const char *what;
        std::string text;
        long line;
    };
    const std::vector<std::string> a = {"ab", "aa", "aa"};
    const std::vector<std::string> b = {"aa", "bb", "bb"};
    const std::vector<Case> cases = {
        {"a survivor missing", xor_text(a, b, {"ab", "bb"}), 13},
        {"survivors out of order", xor_text(a, b, {"bb", "bb", "ab"}), 11},
        {"a shared text kept", xor_text(a, b, {"ab", "aa", "bb", "bb"}), 12},
        {"the empty head's line missing", xor_text({"ab", "ab", "ba"}, {"ba", "ab", "ba"}, {}), 11},
        {"a line after the empty head's",
         xor_text({"ab", "ab", "ba"}, {"ba", "ab", "ba"}, {"", ""}), 12},
        {"a text of another letter", xor_text({"ab", "ac", "aa"}, b, {"ab", "bb", "bb"}), 3},
        {"a list of two texts", xor_text({"ab", "aa"}, b, {"ab", "bb", "bb"}), 4},
        {"no line end at the end", xor_text(a, b, {"ab", "bb", "bb"}).substr(0, 55), 13},
    };
    for (const Case &c : cases) {
        XorOutput output;
        ReadError error;
        EXPECT_FALSE(read_xor_output(c.text, output, error)) << c.what;
        EXPECT_EQ(error.line, c.line) << c.what << ": " << error_text(error);
    }
}

}  // namespace
