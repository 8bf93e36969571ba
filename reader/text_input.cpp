// The line input of text_input.h.
#include "text_input.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// Reads are asked for in blocks of this size; a line may grow the buffer to
// kLongestLine bytes.
constexpr std::size_t kBlock = 1 << 20;
constexpr std::size_t kLongestLine = 1 << 20;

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
    // The bytes from input.data on that are known to hold no line end, so a new round searches
    // only what the last read added.
    std::size_t searched = 0;
    for (;;) {
        const void *end = input.size > searched
                              ? std::memchr(input.data + searched, '\n', input.size - searched)
                              : nullptr;
        if (end != nullptr) {
            const auto length =
                static_cast<std::size_t>(static_cast<const char *>(end) - input.data);
            line = std::string_view(input.data, length);
            ended = true;
            // For "ab\ncd" the line is 2 bytes and 3 are consumed, which leaves "cd".
            input.data += length + 1;
            input.size -= length + 1;
            input.bytes += length + 1;
            ++input.line;
            return true;
        }
        searched = input.size;
        if (input.size >= kLongestLine || !read_more(input)) {
            break;
        }
    }
    if (input.size == 0) {
        line = {};
        ended = false;
        return false;
    }
    // With 1.5 MiB unread and no line end, 1 MiB goes out now and the rest waits for the next
    // call.
    const std::size_t length = input.size < kLongestLine ? input.size : kLongestLine;
    line = std::string_view(input.data, length);
    ended = false;
    input.data += length;
    input.size -= length;
    input.bytes += length;
    ++input.line;
    return true;
}

std::string end_of_input(const TextInput &input)
{
    if (input.read_errno != 0) {
        return std::string("a read error (") + std::strerror(input.read_errno) + ")";
    }
    return "the end of the input";
}
