// The line input of text_input.h.
#include "text_input.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// Reads are asked for in blocks of this size, after the unread bytes of a
// line that has not ended yet, at most kLongestLine of them.
constexpr std::size_t kBlock = 1 << 20;

// Moves the unread bytes to the buffer's start and reads one block more
// after them; false when the input has ended.
bool read_more(TextInput &input)
{
    if (input.ended) {
        return false;
    }
    std::vector<char> &buffer = input.buffer;
    const std::size_t kept = input.size;
    // The unread bytes must move before the resize below, which may reallocate the buffer and
    // leave input.data dangling. The old and new places can overlap, hence memmove.
    if (kept > 0 && input.data != buffer.data()) {
        std::memmove(buffer.data(), input.data, kept);
    }
    // next_line calls read_more only with fewer than kLongestLine bytes unread, so the buffer
    // stays under kLongestLine + kBlock, 2 MiB.
    if (buffer.size() < kept + kBlock) {
        buffer.resize(kept + kBlock);
    }
    for (;;) {
        const ssize_t got = read(input.fd, buffer.data() + kept, kBlock);
        if (got > 0) {
            input.data = buffer.data();
            input.size = kept + static_cast<std::size_t>(got);
            return true;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // A read of 0 bytes is the plain end and leaves read_errno at 0. The kept bytes stay
        // available, so next_line can still hand them out.
        input.read_errno = got < 0 ? errno : 0;
        input.ended = true;
        input.data = buffer.data();
        input.size = kept;
        return false;
    }
}

}  // namespace

TextInput memory_input(std::string_view text)
{
    TextInput input;
    input.data = text.data();
    input.size = text.size();
    // With this set, read_more returns before it touches fd, still -1, or the empty buffer.
    input.ended = true;
    return input;
}

TextInput fd_input(int fd)
{
    TextInput input;
    input.fd = fd;
    return input;
}

bool next_line(TextInput &input, std::string_view &line, bool &ended)
{
    std::size_t searched = 0;
    for (;;) {
        // A line end further than one byte past the longest line makes the
        // line too long, however far it is.
        const std::size_t window = std::min(input.size, kLongestLine + 1);
        const void *end = window > searched
                              ? std::memchr(input.data + searched, '\n', window - searched)
                              : nullptr;
        if (end != nullptr) {
            const auto length =
                static_cast<std::size_t>(static_cast<const char *>(end) - input.data);
            line = std::string_view(input.data, length);
            ended = true;
            input.data += length + 1;
            input.size -= length + 1;
            input.bytes += length + 1;
            ++input.line;
            return true;
        }
        searched = window;
        if (window > kLongestLine || !read_more(input)) {
            break;
        }
    }
    if (input.size > kLongestLine) {
        // Nothing more is handed out: the input ends at this line.
        input.overlong = true;
        input.ended = true;
        input.size = 0;
    }
    if (input.size == 0) {
        line = {};
        ended = false;
        return false;
    }
    line = std::string_view(input.data, input.size);
    input.data += input.size;
    input.bytes += input.size;
    input.size = 0;
    ++input.line;
    return true;
}

std::string end_of_input(const TextInput &input)
{
    static_assert(kLongestLine == std::size_t{1} << 20, "the message names the bound");
    if (input.overlong) {
        return "a line longer than 1 MiB";
    }
    if (input.read_errno != 0) {
        return std::string("a read error (") + std::strerror(input.read_errno) + ")";
    }
    return "the end of the input";
}

bool ended_badly(const TextInput &input)
{
    return input.overlong || input.read_errno != 0;
}
