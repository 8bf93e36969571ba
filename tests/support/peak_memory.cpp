// Preload library: notes the program's peak resident memory as it ends
// (exit or a return from main), "peak_memory: KiB <n>", read from the
// high-water mark that the kernel keeps for the process since its exec
// (VmHWM of /proc/self/status). The peak that wait4 reports counts the
// forked copy of the starting process too; this one counts only the
// program.
#include "preload_note.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

__attribute__((constructor)) void announce()
{
    note_loaded("peak_memory");
}

// VmHWM in KiB, or -1 when it cannot be read.
long long high_water_kib()
{
    char status[8192];
    const int fd = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    std::size_t length = 0;
    for (;;) {
        const ssize_t got = read(fd, status + length, sizeof status - 1 - length);
        if (got <= 0) {
            break;
        }
        length += static_cast<std::size_t>(got);
    }
    close(fd);
    status[length] = '\0';
    const char *field = std::strstr(status, "\nVmHWM:");
    return field == nullptr ? -1 : std::strtoll(field + std::strlen("\nVmHWM:"), nullptr, 10);
}

__attribute__((destructor)) void note_peak()
{
    note_number("peak_memory: KiB ", high_water_kib());
}

}  // namespace
