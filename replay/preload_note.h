// The notes that a preload library leaves for the process that started the
// program: when PRELOAD_NOTES names a file, note_preload appends one line
// to it. A runner reads them to tell that a library was loaded and what it
// did. Only open, write and close are called, so a note can be written
// before the allocator is ready and from a signal handler.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

// Appends `first` then `second` (which may be null) and a newline, in one
// write, cut to 255 bytes. Does nothing without PRELOAD_NOTES or when the
// file cannot be opened.
inline void note_preload(const char *first, const char *second = nullptr)
{
    const char *path = std::getenv("PRELOAD_NOTES");
    if (path == nullptr) {
        return;
    }
    char line[256];
    std::size_t length = 0;
    const char *const parts[] = {first, second};
    for (const char *part : parts) {
        for (; part != nullptr && *part != '\0' && length < sizeof line - 1; ++part) {
            line[length++] = *part;
        }
    }
    line[length++] = '\n';
    const int fd = open(path, O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd >= 0) {
        (void)write(fd, line, length);
        close(fd);
    }
}

// The note that says a library is loaded: "loaded <name>", `name` being
// the library's file name without "lib" and ".so".
inline void note_loaded(const char *name)
{
    note_preload("loaded ", name);
}
