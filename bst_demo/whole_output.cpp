#include "whole_output.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace {

// Waits until descriptor 1 takes more bytes, or has an error or hang-up,
// which the next write then reports. Returns 0, or the errno of a poll
// that failed.
int wait_for_room()
{
    pollfd out = {STDOUT_FILENO, POLLOUT, 0};
    while (poll(&out, 1, -1) < 0) {
        if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

// The stream's write: all `size` bytes to descriptor 1, or as many as went
// before a write failed, the first failure's errno kept. A write that
// takes no byte of a request fails with EIO, and a wait for room whose
// poll fails with poll's errno.
ssize_t write_whole(void *cookie, const char *data, std::size_t size)
{
    auto &output = *static_cast<WholeOutput *>(cookie);
    std::size_t done = 0;
    int error = 0;
    while (done < size && error == 0) {
        const ssize_t put = write(STDOUT_FILENO, data + done, size - done);
        if (put > 0) {
            done += static_cast<std::size_t>(put);
        } else if (put == 0) {
            error = EIO;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            error = wait_for_room();
        } else if (errno != EINTR) {
            error = errno;
        }
    }
    if (output.error == 0) {
        output.error = error;
    }
    return static_cast<ssize_t>(done);
}

}  // namespace

void open_whole_output(WholeOutput &output)
{
    output.original = stdout;
    std::FILE *stream = fopencookie(&output, "w", {nullptr, write_whole, nullptr, nullptr});
    if (stream == nullptr) {
        return;
    }
    std::setvbuf(stream, nullptr, isatty(STDOUT_FILENO) != 0 ? _IOLBF : _IOFBF, BUFSIZ);
    stdout = stream;
}

int finish_whole_output(const WholeOutput &output)
{
    errno = 0;
    const bool written = std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
    const int error = output.error != 0 ? output.error : errno;
    if (stdout != output.original) {
        std::fclose(stdout);
        stdout = output.original;
    }
    if (written) {
        return 0;
    }
    if (error != 0) {
        std::fprintf(stderr, "bst_demo: write error: %s\n", std::strerror(error));
    } else {
        std::fputs("bst_demo: write error\n", stderr);
    }
    return 4;
}
