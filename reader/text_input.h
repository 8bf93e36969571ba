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

struct TextInput {
    int fd = -1;                 // -1: the whole text is in memory
    std::vector<char> buffer;    // the bytes read from fd and not yet handed out
    const char *data = nullptr;  // the unread bytes: the text, or the buffer's
    std::size_t size = 0;
    bool ended = false;       // no byte will come after `data`
    int read_errno = 0;       // a read of fd that failed, which ended the input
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
// error ends the input too (read_errno). A line longer than 1 MiB is handed
// out in pieces of 1 MiB, each without a line end.
bool next_line(TextInput &input, std::string_view &line, bool &ended);

// What the end of the input is, for the found part of a message: "the end
// of the input", or the read error that ended it.
std::string end_of_input(const TextInput &input);
