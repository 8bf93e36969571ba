// Fuzz target: next_line over a pipe that a writer thread fills in pieces
// of 1 to 31 bytes (their lengths drawn from the first byte), against
// next_line over the same text in memory: the same lines, each closed by a
// line end or not alike, and the same bytes counted. Then check_hanoi_output
// over the pipe in pieces against the same text in memory: the same
// verdict. With the first byte's top bit set, the text's first line is
// grown past 1 MiB, as a line longer than the input hands out in pieces.
#include "fuzz_checks.h"
#include "hanoi_output.h"

#include <csignal>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t kLongLine = (1 << 20) + 37;

// Writes `text` into `fd` in pieces whose lengths a small generator draws
// from `seed`, of 1 to 31 bytes, or KiB for a text grown past 1 MiB, then
// closes `fd`. Stops at a write that fails: the reader
// stopped reading and closed its end.
void write_in_pieces(int fd, std::string_view text, unsigned seed)
{
    unsigned state = seed * 2654435761U + 1;
    std::size_t done = 0;
    while (done < text.size()) {
        state = state * 1103515245U + 12345U;
        std::size_t piece = (1 + (state >> 16) % 31) * (text.size() > kLongLine ? 1024 : 1);
        piece = std::min(piece, text.size() - done);
        const ssize_t wrote = write(fd, text.data() + done, piece);
        if (wrote <= 0) {
            break;
        }
        done += static_cast<std::size_t>(wrote);
    }
    close(fd);
}

struct Line {
    std::string text;
    bool ended = false;
    bool operator==(const Line &) const = default;
};

std::vector<Line> all_lines(TextInput &input)
{
    std::vector<Line> lines;
    std::string_view line;
    bool ended = false;
    while (next_line(input, line, ended)) {
        lines.push_back({std::string(line), ended});
    }
    return lines;
}

// A reading of `text` through a pipe in pieces: `read` is given the
// reading end's input, and the writer is waited for once it returns.
template <typename Read> void through_pipe(std::string_view text, unsigned seed, Read read)
{
    int ends[2];
    require(pipe(ends) == 0, "a pipe is made");
    std::thread writer(write_in_pieces, ends[1], text, seed);
    TextInput input = fd_input(ends[0]);
    read(input);
    close(ends[0]);
    writer.join();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // A reader that stops early closes the pipe; the writer sees EPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const unsigned seed = data[0];
    std::string grown;
    std::string_view text = as_text(data + 1, size - 1);
    if ((seed & 0x80) != 0 && !text.empty()) {
        const std::size_t first_end = std::min(text.find('\n'), text.size());
        grown = std::string(text.substr(0, first_end));
        grown.resize(kLongLine, text[0]);
        grown += text.substr(first_end);
        text = grown;
    }

    TextInput in_memory = memory_input(text);
    const std::vector<Line> expected = all_lines(in_memory);
    through_pipe(text, seed, [&](TextInput &input) {
        require(all_lines(input) == expected, "a pipe in pieces gives the lines of the text");
        require(input.bytes == in_memory.bytes && input.line == in_memory.line,
                "a pipe in pieces counts the lines and bytes of the text");
        require(input.read_errno == 0, "a pipe reads without error");
    });

    TextInput checked_in_memory = memory_input(text);
    ReadError memory_error;
    const bool memory_fits = check_hanoi_output(checked_in_memory, memory_error);
    if (!memory_fits) {
        check_refusal(memory_error, lines_of(text));
    }
    through_pipe(text, seed, [&](TextInput &input) {
        ReadError error;
        const bool fits = check_hanoi_output(input, error);
        require_same(fits ? "" : error_text(error), memory_fits ? "" : error_text(memory_error),
                     "a pipe in pieces is checked as the text in memory is");
    });
    return 0;
}
