// The input of a reader, line by line: a text in memory, or a file
// descriptor read in blocks as the lines are asked for, so that a reader
// of a pipe sees each line as soon as it has come and never waits for the
// end of the input before it has to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The longest line that an input hands out, without its line end.
constexpr std::size_t kLongestLine = std::size_t{1} << 20;

struct TextInput {
    int fd = -1;                 // -1: the whole text is in memory
    std::vector<char> buffer;    // the bytes read from fd and not yet handed out
    const char *data = nullptr;  // the unread bytes: the text, or the buffer's
    std::size_t size = 0;
    bool ended = false;       // no byte will come after `data`
    int read_errno = 0;       // a read of fd that failed, which ended the input
    bool overlong = false;    // the line after `line` is longer than kLongestLine, which ended it
    long long line = 0;       // the number of the last line handed out
    std::uint64_t bytes = 0;  // the bytes of the lines handed out, line ends included
};

// An input of `text`, which must outlive it.
TextInput memory_input(std::string_view text);

// An input that reads `fd` (not closed here) as far as its lines are asked
// for.
TextInput fd_input(int fd);

// The next line, without its line end, valid until the next call; `ended`
// tells whether a line end closed it (false only for a last line that has
// none). False at the end of the input, with `line` left empty; a read
// error ends the input too (read_errno), and so does a line longer than
// kLongestLine (overlong), which is never handed out: line `line` + 1 is
// the one too long. At most kLongestLine + 1 bytes are looked at for a
// line end, and an fd input holds at most twice kLongestLine bytes.
bool next_line(TextInput &input, std::string_view &line, bool &ended);

// What ended the input, for the found part of a message: "the end of the
// input", the read error ("a read error (Is a directory)") or "a line
// longer than 1 MiB".
std::string end_of_input(const TextInput &input);

// Whether the input ended on a failure, a read error or a line too long,
// rather than at its true end.
bool ended_badly(const TextInput &input);
