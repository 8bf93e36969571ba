// The inputs that the fuzz targets found (fuzz/crashes/<target>-<name>),
// each read the way its target reads it, and what the reading must give:
// the one-line message of its refusal, printable, or the fields it reads
// back. A row stands for the fault that its input once showed.
#include "hanoi_output.h"
#include "printf_fields.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

std::string reproducer(const std::string &name)
{
    std::ifstream in(std::string(FUZZ_CRASHES_DIR) + "/" + name, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    EXPECT_TRUE(in.good() || in.eof()) << "cannot read " << name;
    EXPECT_FALSE(all.str().empty()) << name << " is empty";
    return all.str();
}

// The verdict of a reading: "fits", or its message.
std::string verdict(bool fits, const ReadError &error)
{
    return fits ? "fits" : error_text(error);
}

bool printable_line(const std::string &text)
{
    for (const char c : text) {
        if (c < 0x20 || c >= 0x7f) {
            return false;
        }
    }
    return true;
}

// The list_hanoi output of a draw target's input, its third part.
std::string_view hanoi_part(std::string_view text)
{
    const std::size_t first = text.find('\0');
    const std::size_t second = text.find('\0', first + 1);
    return text.substr(second + 1);
}

// The pieces target's text: its first line grown past 1 MiB with its
// first byte when the selector's top bit is set.
std::string grown_text(const std::string &input)
{
    std::string text = input.substr(1);
    if ((static_cast<unsigned char>(input[0]) & 0x80) != 0) {
        const std::size_t first_end = std::min(text.find('\n'), text.size());
        std::string grown = text.substr(0, first_end);
        grown.resize((1 << 20) + 37, text[0]);
        text = grown + text.substr(first_end);
    }
    return text;
}

// check_hanoi_output over `text` read from a file of a folder of the
// test's own.
std::string checked_from_file(const std::string &text)
{
    std::string folder = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                         "/fuzz_findings_XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) {
        ADD_FAILURE() << "no temporary folder";
        return {};
    }
    const std::string path = folder + "/input";
    std::ofstream(path, std::ios::binary) << text;
    const int fd = open(path.c_str(), O_RDONLY);
    EXPECT_GE(fd, 0);
    TextInput input = fd_input(fd);
    ReadError error;
    const std::string result = verdict(check_hanoi_output(input, error), error);
    close(fd);
    unlink(path.c_str());
    rmdir(folder.c_str());
    return result;
}

struct Finding {
    const char *name;      // fuzz/crashes/<name>
    const char *expected;  // the message, or "fits"
};

void PrintTo(const Finding &finding, std::ostream *out)
{
    *out << finding.name;
}

class FuzzFinding : public testing::TestWithParam<Finding> {};

TEST_P(FuzzFinding, GivesItsVerdict)
{
    const Finding &row = GetParam();
    const std::string input = reproducer(row.name);
    ASSERT_FALSE(input.empty());
    const std::string name = row.name;
    std::string got;
    if (name.starts_with("list_line-")) {
        // A line that printf writes for drawn fields reads back as them.
        const PrintedFields fields = fields_of(std::string_view(input).substr(1));
        ListLine node;
        const bool fits = read_list_line(printed_list_line(fields), node);
        got = fits ? "fits" : "refused";
        if (fits) {
            EXPECT_EQ(node.prev, fields.prev);
            EXPECT_EQ(node.self, fields.self);
            EXPECT_EQ(node.next, fields.next);
            EXPECT_EQ(node.data, fields.data);
            EXPECT_EQ(node.tag, fields.tag);
        }
    } else if (name.starts_with("hanoi_run-") || name.starts_with("draw-")) {
        const std::string_view text =
            name.starts_with("draw-") ? hanoi_part(input) : std::string_view(input);
        TextInput in_memory = memory_input(text);
        ReadError error;
        got = verdict(check_hanoi_output(in_memory, error), error);
        HanoiOutput output;
        ReadError whole_error;
        EXPECT_EQ(verdict(read_hanoi_output(text, output, whole_error), whole_error), got);
    } else if (name.starts_with("pieces-")) {
        const std::string text = grown_text(input);
        TextInput in_memory = memory_input(text);
        ReadError error;
        got = verdict(check_hanoi_output(in_memory, error), error);
        EXPECT_EQ(checked_from_file(text), got) << "a file is read as the text in memory is";
    } else {
        FAIL() << "no reading for " << name;
    }
    EXPECT_EQ(got, row.expected);
    EXPECT_TRUE(printable_line(got)) << got;
}

const Finding kFindings[] = {
    // Addresses of 16 digits and a value of 20 characters: a line longer
    // than a list line's buffer, rendered before its fields were checked.
    {"list_line-wide-fields", "fits"},
    // A tag byte outside printable ASCII, quoted raw in the message.
    {"hanoi_run-raw-tag-byte",
     "line 16: expected display 2 of 4 to show the state after move 1 of 3: 25 UGKNJDWNG from "
     "Tower 1 to Tower 2: Tower 1: 60 HUTSMFFJI; Tower 2: 25 UGKNJDWNG; Tower 3: no disk, found "
     "Tower 1: 60 HUTSMFFJI; Tower 2: 25 \"UGKN\\xc1JDWNG\"; Tower 3: no disk"},
    // The same in the drawer's reading of a run.
    {"draw-raw-tag-byte",
     "line 67: expected display 8 of 38 to show the state after move 6 of 31: 26 LYCWINXVH from "
     "Tower 2 to Tower 3: Tower 1: 5 HSGKPRANN, 33 UWHIMNUTR, 58 WIFGRSVMO; Tower 2: no disk; "
     "Tower 3: 26 LYCWINXVH, 30 SWYAREHEH, found Tower 1: 5 HSGKPRANN, 33 UWHIMNUTR, 58 "
     "WIFGRSVMO; Tower 2: no disk; Tower 3: 26 \"LYCW\\x97NXVH\", 30 SWYAREHEH"},
    // A first line longer than 1 MiB: in memory handed out whole, from a
    // descriptor in pieces, so that the two readings disagreed.
    {"pieces-long-line", "line 1: expected the header line \"Generated linked list (method of "
                         "head)\", found a line longer than 1 MiB"},
};

INSTANTIATE_TEST_SUITE_P(Crashes, FuzzFinding, testing::ValuesIn(kFindings),
                         [](const testing::TestParamInfo<Finding> &info) {
                             std::string name = info.param.name;
                             for (char &c : name) {
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

}  // namespace
