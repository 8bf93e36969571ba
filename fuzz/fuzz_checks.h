// What the fuzz targets check of a reading beyond its not crashing: a
// refusal says why in one line of printable text at a line of the input,
// and two readings that must agree do. A check that fails aborts, so that
// libFuzzer keeps the input that made it fail as a crash.
#pragma once

#include "read_error.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// Aborts, naming `what`, when `holds` is false.
inline void require(bool holds, const char *what)
{
    if (!holds) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

// `text` on standard error, the bytes outside printable ASCII as \xHH.
inline void show(const char *label, std::string_view text)
{
    std::fprintf(stderr, "%s: ", label);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        std::fprintf(stderr, byte < 0x20 || byte >= 0x7f ? "\\x%02x" : "%c", byte);
    }
    std::fprintf(stderr, "\n");
}

// Aborts, naming `what` and showing both, unless `one` and `other` are the
// same text.
inline void require_same(std::string_view one, std::string_view other, const char *what)
{
    if (one != other) {
        show("one", one);
        show("the other", other);
        require(false, what);
    }
}

// The fuzzer's bytes as a text; empty for no byte.
inline std::string_view as_text(const std::uint8_t *data, std::size_t size)
{
    return size == 0 ? std::string_view()
                     : std::string_view(reinterpret_cast<const char *>(data), size);
}

// The lines of `text`, the last one counted whether or not a line end
// closes it.
inline long long lines_of(std::string_view text)
{
    return static_cast<long long>(std::count(text.begin(), text.end(), '\n')) + 1;
}

// A refusal of a text of `lines` lines: what was expected named, the line
// 0 (none) to one past the last, and its message one line of printable
// ASCII, as read-output writes it to a terminal.
inline void check_refusal(const ReadError &error, long long lines)
{
    require(!error.expected.empty(), "a refusal names what it expected");
    require(error.line >= 0 && error.line <= lines + 1, "a refusal's line is one of the input");
    const std::string text = error_text(error);
    for (const char c : text) {
        if (c < 0x20 || c >= 0x7f) {
            show("the refusal", text);
            require(false, "a refusal is one line of printable ASCII");
        }
    }
}
