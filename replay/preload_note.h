// The notes that a preload library leaves for the process that started the
// program: when PRELOAD_NOTES names a file, note_preload appends one line
// to it, "[<pid> <executable>] <text>", so that a runner can tell the
// program it started from a wrapper or a child that loaded the library
// too. A runner reads them to tell that a library was loaded and what it
// did. Only getpid, readlink, open, write and close are called, so a note
// can be written before the allocator is ready and from a signal handler.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

// The most of the executable's path that a note holds.
constexpr std::size_t kNoteExecutableLength = 400;

// Copies the text at `text` (which may be null) to `line` from `length` on,
// up to `limit` bytes in all; returns the new length.
inline std::size_t note_append(char *line, std::size_t length, std::size_t limit, const char *text)
{
    for (; text != nullptr && *text != '\0' && length < limit; ++text) {
        line[length++] = *text;
    }
    return length;
}

// The decimal digits of `value` at `out`, at most 20 of them and no zero
// byte; returns their number.
inline std::size_t note_digits(char *out, unsigned long long value)
{
    char digits[24];
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = digits[count - 1 - i];
    }
    return count;
}

// Appends "[<pid> <executable>] " (the executable cut to
// kNoteExecutableLength bytes), then `first` and `second` (which may be
// null) and a newline, in one write, cut to 511 bytes. Does nothing without
// PRELOAD_NOTES or when the file cannot be opened. Leaves errno as it was.
inline void note_preload(const char *first, const char *second = nullptr)
{
    const char *path = std::getenv("PRELOAD_NOTES");
    if (path == nullptr) {
        return;
    }
    const int saved_errno = errno;
    char line[512];
    constexpr std::size_t limit = sizeof line - 1;
    std::size_t length = 0;
    line[length++] = '[';
    length += note_digits(line + length, static_cast<unsigned long long>(getpid()));
    line[length++] = ' ';
    const ssize_t exe = readlink("/proc/self/exe", line + length, kNoteExecutableLength);
    length += exe > 0 ? static_cast<std::size_t>(exe) : 0;
    length = note_append(line, length, limit, "] ");
    length = note_append(line, length, limit, first);
    length = note_append(line, length, limit, second);
    line[length++] = '\n';
    const int fd = open(path, O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd >= 0) {
        // A note that cannot be written is missed by the runner, which then
        // fails the run as if the library had not loaded.
        while (write(fd, line, length) < 0 && errno == EINTR) {
        }
        close(fd);
    }
    errno = saved_errno;
}

// Notes `text` followed by `value` in decimal.
inline void note_number(const char *text, long long value)
{
    char digits[24] = {};
    const bool negative = value < 0;
    digits[0] = '-';
    const unsigned long long magnitude = negative ? 0 - static_cast<unsigned long long>(value)
                                                  : static_cast<unsigned long long>(value);
    note_digits(digits + (negative ? 1 : 0), magnitude);
    note_preload(text, digits);
}

// The note that says a library is loaded: "loaded <name>", `name` being
// the library's file name without "lib" and ".so".
inline void note_loaded(const char *name)
{
    note_preload("loaded ", name);
}
