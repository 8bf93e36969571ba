// The write loop of whole_write.h.
#include "whole_write.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace {

// Waits until `fd` takes more bytes: 0, or poll's error.
int wait_writable(int fd)
{
    pollfd descriptor{fd, POLLOUT, 0};
    // The timeout of -1 sets no limit on the wait. poll also returns when the descriptor has an
    // error or a hang-up, not just when it is writable; the next write in write_whole then gets
    // the errno that tells which.
    while (poll(&descriptor, 1, -1) < 0) {
        if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

}  // namespace

int write_whole(int fd, std::string_view bytes)
{
    const char *next = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = write(fd, next, left);
        if (written > 0) {
            next += written;
            left -= static_cast<std::size_t>(written);
            continue;
        }
        // Going round again here could loop forever, since `left` would not shrink.
        if (written == 0) {
            return EIO;
        }
        const int error = errno;
        if (error == EAGAIN || error == EWOULDBLOCK) {
            const int poll_error = wait_writable(fd);
            if (poll_error != 0) {
                return poll_error;
            }
        } else if (error != EINTR) {
            return error;
        }
    }
    return 0;
}
