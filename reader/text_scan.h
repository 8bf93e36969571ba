// The scanning of a line that the readers share: a piece at a place, blanks,
// an address's hex digits and a signed decimal. Each reader moves `at` past
// what it read and leaves it alone when what it wants is not there; none
// looks past the line's end. Whether a field is exactly as printf writes it
// the callers check by rendering it again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Whether `piece` stands at `at` of `text`.
bool starts(std::string_view text, std::size_t at, std::string_view piece);

// The place after the blanks at `at`.
std::size_t skip_blanks(std::string_view text, std::size_t at);

// "0x" and 1 to 16 lowercase hex digits, into `address`.
bool read_hex_address(std::string_view text, std::size_t &at, std::uint64_t &address);

// An optional minus sign and decimal digits, within 64 bits, into `value`.
bool read_decimal(std::string_view text, std::size_t &at, std::int64_t &value);
