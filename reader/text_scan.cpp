// The line scanning of text_scan.h.
#include "text_scan.h"

bool starts(std::string_view text, std::size_t at, std::string_view piece)
{
    return text.size() >= at && text.substr(at, piece.size()) == piece;
}

namespace {

bool is_hex_digit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

}  // namespace

// Reads the hex digits of an address at `at` ("0x" and 1 to 16 digits) into
// `address`, moving `at` past them; what render_pointer then makes of it is
// compared by the caller.
bool read_hex_address(std::string_view text, std::size_t &at, std::uint64_t &address)
{
    if (!starts(text, at, "0x")) {
        return false;
    }
    std::size_t end = at + 2;
    std::uint64_t value = 0;
    while (end < text.size() && is_hex_digit(text[end]) && end - at - 2 < 16) {
        const char c = text[end];
        value = value << 4U | static_cast<std::uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
        ++end;
    }
    if (end == at + 2) {
        return false;
    }
    address = value;
    at = end;
    return true;
}

// Reads a signed decimal at `at`, within 64 bits.
bool read_decimal(std::string_view text, std::size_t &at, std::int64_t &value)
{
    std::size_t end = at;
    const bool negative = end < text.size() && text[end] == '-';
    end += negative ? 1 : 0;
    std::uint64_t magnitude = 0;
    const std::size_t digits_at = end;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
        const auto digit = static_cast<std::uint64_t>(text[end] - '0');
        if (magnitude > (UINT64_MAX - digit) / 10) {
            return false;
        }
        magnitude = magnitude * 10 + digit;
        ++end;
    }
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63U : (std::uint64_t{1} << 63U) - 1;
    if (end == digits_at || magnitude > limit) {
        return false;
    }
    value = negative ? static_cast<std::int64_t>(std::uint64_t{0} - magnitude)
                     : static_cast<std::int64_t>(magnitude);
    at = end;
    return true;
}

std::size_t skip_blanks(std::string_view text, std::size_t at)
{
    while (at < text.size() && text[at] == ' ') {
        ++at;
    }
    return at;
}
