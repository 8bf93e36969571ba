// The one write loop of read-output and the drawer: every byte of a request
// written to a descriptor, however the kernel takes them.
#pragma once

#include <string_view>

// Writes all of `bytes` to `fd`: a short write goes on with the rest, a
// write interrupted by a signal is made again, and a full non-blocking
// output is waited for with poll until it takes more. 0 when every byte
// went; otherwise the errno of the failure: EIO for a write that takes no
// byte of a non-empty request, poll's own when the wait failed. Neither
// prints nor ends the process; `fd` stays open.
int write_whole(int fd, std::string_view bytes);
