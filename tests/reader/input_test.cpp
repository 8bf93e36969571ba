// The reader's input and messages, in process: lines up to the longest
// that an input hands out, from memory and from a file, a line longer
// refused by its number, a read error named, and found bytes quoted.
#include "bst_output.h"
#include "hanoi_output.h"
#include "read_error.h"
#include "text_input.h"
#include "xor_output.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// What an input handed out: each line with whether a line end closed it,
// then how it ended.
struct Lines {
    std::vector<std::pair<std::size_t, bool>> lines;  // length, ended
    std::string end;
    long long line = 0;
};

Lines all_lines(TextInput &input)
{
    Lines out;
    std::string_view line;
    bool ended = false;
    while (next_line(input, line, ended)) {
        out.lines.emplace_back(line.size(), ended);
    }
    out.end = end_of_input(input);
    out.line = input.line;
    return out;
}

// `text` in a file of its own, which goes when it is closed, read from its
// start.
Lines file_lines(const std::string &text)
{
    std::FILE *file = std::tmpfile();
    EXPECT_NE(file, nullptr);
    if (file == nullptr) {
        return {};
    }
    EXPECT_EQ(std::fwrite(text.data(), 1, text.size(), file), text.size());
    EXPECT_EQ(std::fflush(file), 0);
    EXPECT_EQ(lseek(fileno(file), 0, SEEK_SET), 0);
    TextInput input = fd_input(fileno(file));
    Lines out = all_lines(input);
    std::fclose(file);
    return out;
}

// Lines of exactly the longest length are handed out; one byte more ends
// the input at that line, wherever it is and however it ends, from memory
// as from a file (whose reads come in blocks shorter than the line).
TEST(TextInput, HandsOutLinesUpToOneMebibyteAndNamesALongerOne)
{
    const std::string longest(kLongestLine, 'x');
    const std::string longer(kLongestLine + 1, 'x');
    const struct {
        const char *why;
        std::string text;
        std::vector<std::pair<std::size_t, bool>> lines;
        std::string end;
        long long line;  // input.line at the end: the long one is the next
    } cases[] = {
        // A bound off by one either way fails one of these two.
        {"the longest line, then another",
         longest + "\nnext\n",
         {{kLongestLine, true}, {4, true}},
         "the end of the input",
         2},
        {"a byte more", longer + "\nnext\n", {}, "a line longer than 1 MiB", 0},
        // A long line is refused, not handed out in pieces.
        {"a longer line after a short one",
         "a\n" + longer + longer + "\nb\n",
         {{1, true}},
         "a line longer than 1 MiB",
         1},
        {"the longest line with no line end",
         longest,
         {{kLongestLine, false}},
         "the end of the input",
         1},
        {"a longer line with no line end",
         "a\n" + longer,
         {{1, true}},
         "a line longer than 1 MiB",
         1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        TextInput memory = memory_input(c.text);
        for (const Lines &got : {all_lines(memory), file_lines(c.text)}) {
            EXPECT_EQ(got.lines, c.lines);
            EXPECT_EQ(got.end, c.end);
            EXPECT_EQ(got.line, c.line);
        }
    }
}

// Each reader names a line longer than the longest by its number, and a
// read error (a directory read as a file) by its reason.
TEST(Readers, NameALineTooLongAndAReadError)
{
    const std::string longer(kLongestLine + 1, 'a');
    using Read = bool (*)(TextInput &, ReadError &);
    const struct {
        const char *program;
        Read read;
        std::string text;  // holding a line too long
        long long line;
    } cases[] = {
        {"list_hanoi",
         [](TextInput &input, ReadError &error) { return check_hanoi_output(input, error); },
         "Generated linked list (method of head)\n" + longer + "\n", 2},
        {"list_xor",
         [](TextInput &input, ReadError &error) {
             XorOutput output;
             return read_xor_output(input, output, error);
         },
         "Begin arrays:\nab\n" + longer + "\n", 3},
        {"bst_demo",
         [](TextInput &input, ReadError &error) {
             BstOutput output;
             return read_bst_output(input, output, error);
         },
         "65 \n" + longer + "\n", 2},
        // After the last line: the output is not taken as whole.
        {"bst_demo, after its end",
         [](TextInput &input, ReadError &error) {
             BstOutput output;
             return read_bst_output(input, output, error);
         },
         "65 \n\n70 66 68 67 71 72 \n70 68 67 71 72 \n" + longer, 5},
    };
    char folder[] = "/tmp/reader-input-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.program);
        TextInput input = memory_input(c.text);
        ReadError error;
        EXPECT_FALSE(c.read(input, error));
        EXPECT_EQ(error.line, c.line) << error_text(error);
        EXPECT_EQ(error.found, "a line longer than 1 MiB") << error_text(error);

        const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        TextInput directory = fd_input(fd);
        EXPECT_FALSE(c.read(directory, error));
        close(fd);
        EXPECT_EQ(error.line, 1) << error_text(error);
        EXPECT_EQ(error.found, "a read error (Is a directory)") << error_text(error);
    }
    EXPECT_EQ(rmdir(folder), 0);
}

// Bytes outside printable ASCII, at both edges of the range, are shown as
// \xHH; a NUL does not end the text; the quote and backslash are escaped.
TEST(Quoted, ShowsOnlyPrintableBytes)
{
    const struct {
        std::string text;
        const char *shown;
    } cases[] = {
        {"\x1f", R"("\x1f")"},
        {" ", R"(" ")"},
        {"~", R"("~")"},
        // DEL, just past the last printable byte.
        {"\x7f", R"("\x7f")"},
        // A byte with its high bit set, negative as a char.
        {"\x80", R"("\x80")"},
        {"\xff", R"("\xff")"},
        {std::string("a\0b", 3), R"("a\x00b")"},
        {"\x1b[31m", R"("\x1b[31m")"},
        {"\"\\", R"("\"\\")"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(::quoted(c.text), c.shown);
    }
}

}  // namespace
