// Reading a whole file, and splitting a text into lines (read_whole.h).
#include "read_whole.h"

std::string read_whole(std::FILE *file)
{
    std::string text;
    // The shared file offset may stand anywhere, as after a child's writes.
    std::rewind(file);
    char chunk[65536];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        text.append(chunk, got);
    }
    return text;
}

std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        // With no line end left, `end` is npos and substr cuts the huge count to the rest.
        lines.push_back(text.substr(start, end - start));
        // "a\n\nb\n" gives "a", "" and "b": no empty line follows the last line end.
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}
