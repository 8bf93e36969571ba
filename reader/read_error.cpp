// The messages of read_error.h.
#include "read_error.h"

#include <cstdio>
#include <utility>

std::string error_text(const ReadError &error)
{
    // Built by appending: GCC 12 takes a literal joined to a std::to_string
    // in one expression for an overlapping copy (-Wrestrict) when optimising.
    std::string text;
    if (error.line > 0) {
        text += "line ";
        text += std::to_string(error.line);
        text += ": ";
    }
    text += "expected ";
    text += error.expected;
    text += ", found ";
    text += error.found;
    return text;
}

bool failed(ReadError &error, long long line, std::string expected, std::string found)
{
    error.line = line;
    // Both strings were taken by value, so they can be moved into `error` without another copy.
    error.expected = std::move(expected);
    error.found = std::move(found);
    return false;
}

std::string quoted(std::string_view text)
{
    // The limit counts bytes of the input, not of the result: 80 unprintable bytes become 320
    // characters.
    constexpr std::size_t kShown = 80;
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size() && i < kShown; ++i) {
        // Through unsigned char, since a plain char may be negative from 0x80 up and would then
        // print as more than two hex digits.
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '"' || byte == '\\') {
            out += '\\';
            out += static_cast<char>(byte);
        } else if (byte >= 0x20 && byte < 0x7f) {
            out += static_cast<char>(byte);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", byte);
            out += hex;
        }
    }
    out += '"';
    // The dots stand after the closing quote, so they cannot be mistaken for dots in the input.
    if (text.size() > kShown) {
        out += "...";
    }
    return out;
}
