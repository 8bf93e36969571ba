// The output layer of stdout_output.h: its buffer, the writes to
// descriptor 1 that carry it whole, and the end of a failed output.
#include "stdout_output.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The error that a failed write of stdout's stream left in errno, which no
// call since has set again; 0 when the stream has not failed.
int stream_error()
{
    if (std::ferror(stdout) == 0) {
        return 0;
    }
    const int error = errno;
    return error != 0 ? error : -1;
}

// Waits until descriptor 1 takes more bytes. Returns 0, or the error of
// poll.
int wait_writable()
{
    pollfd descriptor{STDOUT_FILENO, POLLOUT, 0};
    while (poll(&descriptor, 1, -1) < 0) {
        if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

// Writes the bytes from `next` to `stop` to descriptor 1, as write_pending
// tells. Returns 0, or the error of the write that failed: EIO for a write
// that takes no byte of its request, poll's errno for a wait for room that
// failed.
int write_all(const char *next, const char *stop)
{
    while (next < stop) {
        const ssize_t written = write(STDOUT_FILENO, next, static_cast<std::size_t>(stop - next));
        if (written > 0) {
            next += written;
            continue;
        }
        if (written == 0) {
            return EIO;
        }
        const int error = errno;
        if (error == EAGAIN || error == EWOULDBLOCK) {
            const int poll_error = wait_writable();
            if (poll_error != 0) {
                return poll_error;
            }
        } else if (error != EINTR) {
            return error;
        }
    }
    return 0;
}

// Ends the process with `status` after "list_hanoi: write error:
// <description of error>" on standard error, or "list_hanoi: write error"
// when `error` is -1 (a failure that left no description).
[[noreturn]] void end_failed_output(int error, int status)
{
    if (error > 0) {
        std::fprintf(stderr, "list_hanoi: write error: %s\n", std::strerror(error));
    } else {
        std::fputs("list_hanoi: write error\n", stderr);
    }
    std::exit(status);
}

// Flushes stdout's stream. Returns 0, or the error of the write that failed
// now or before (-1 when it left no description).
int flush_stream()
{
    const int failed = stream_error();
    if (failed != 0) {
        return failed;
    }
    errno = 0;
    if (std::fflush(stdout) != 0) {
        return errno != 0 ? errno : -1;
    }
    return 0;
}

}  // namespace

Output stream_output(char *bytes, std::size_t size)
{
    return {.bytes = bytes,
            .buffer_size = size,
            .write_size = size,
            .used = 0,
            .each_piece = false,
            .sink = Sink::Stream,
            .held_error = 0};
}

Output stdout_output(char *bytes, std::size_t size)
{
    std::size_t write_size = kDisplayPipeWrite;
    bool terminal = false;
    struct stat status {};
    if (fstat(STDOUT_FILENO, &status) == 0 && !S_ISFIFO(status.st_mode) &&
        !S_ISSOCK(status.st_mode)) {
        terminal = S_ISCHR(status.st_mode) && isatty(STDOUT_FILENO) != 0;
        write_size = terminal ? kDisplayStreamWrite : kDisplayFileWrite;
    }
    return {.bytes = bytes,
            .buffer_size = size,
            .write_size = std::min(write_size, size),
            .used = 0,
            .each_piece = terminal,
            .sink = Sink::Descriptor,
            .held_error = 0};
}

int write_pending(Output &output)
{
    const std::size_t size = output.used;
    output.used = 0;
    if (output.held_error != 0) {
        return output.held_error;
    }
    if (output.sink == Sink::Stream) {
        const int failed = stream_error();
        if (failed != 0) {
            return failed;
        }
        errno = 0;
        if (size != 0 && std::fwrite(output.bytes, 1, size, stdout) != size) {
            return errno != 0 ? errno : -1;
        }
        return 0;
    }
    const int failed = flush_stream();
    return failed != 0 ? failed : write_all(output.bytes, output.bytes + size);
}

void write_pending_or_exit(Output &output, int status)
{
    const int error = write_pending(output);
    if (error != 0) {
        end_failed_output(error, status);
    }
}

void write_pending_or_hold(Output &output)
{
    output.held_error = write_pending(output);
}

char *room_for(Output &output, std::size_t size)
{
    if (output.used != 0 && output.used + size > output.write_size) {
        write_pending_or_exit(output, 4);
    }
    return output.bytes + output.used;
}
