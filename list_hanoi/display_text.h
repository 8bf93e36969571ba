// The one renderer of list_hanoi's text: a node cell and a list line made
// from an address, a value and a tag, byte for byte what printf's formats
// write for them, into memory that the caller provides. The program's
// displays and lists and the reader of its output both render with it.
// Every size here is derived from the format's pieces in display_format.h.
// Nothing here allocates, calls a formatting function or can fail; each
// render_ function returns the end of what it wrote.
#pragma once

#include "display_format.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

// Copies a literal without its zero byte.
template <std::size_t Size> char *put_text(char *out, const char (&text)[Size])
{
    std::memcpy(out, text, Size - 1);
    return out + Size - 1;
}

// The widest fields: "0x" and a hex digit for every 4 bits of a 64-bit
// address; a sign and every digit of the lowest 64-bit value; the whole
// tag field when no zero byte ends it early.
constexpr std::size_t kHexPrefixSize = 2;
constexpr std::size_t kMaxAddressSize = kHexPrefixSize + 2 * sizeof(std::uint64_t);
constexpr std::size_t kMaxValueSize = 1 + std::numeric_limits<std::int64_t>::digits10 + 1;
static_assert(kMaxAddressSize == 18 && kMaxValueSize == 20);
static_assert(kMaxAddressSize >= text_size(kNullPointer) && kMaxAddressSize >= kAddressWidth &&
              kMaxValueSize >= kValueWidth);

// The narrowest node cell (an empty tag) and the widest.
constexpr std::size_t kMinCellSize = text_size(kCellOpen) + kAddressWidth + text_size(kDataLabel) +
                                     kValueWidth + text_size(kTagLabel) + text_size(kCellClose);
constexpr std::size_t kMaxCellSize = text_size(kCellOpen) + kMaxAddressSize +
                                     text_size(kDataLabel) + kMaxValueSize + text_size(kTagLabel) +
                                     kTagSize + text_size(kCellClose);
static_assert(kMinCellSize == 34 && kMaxCellSize == 64);

// The widest list line, without its line end.
constexpr std::size_t kMaxListText =
    text_size(kLinkOpen) + kMaxAddressSize + text_size(kPrevArrow) + kMaxAddressSize +
    text_size(kNextArrow) + kMaxAddressSize + text_size(kDataLabel) + kMaxValueSize +
    text_size(kTagLabel) + kTagSize + text_size(kListClose);
static_assert(kMaxListText == 107);

// The number of hex digits that "%p" shows of a non-zero `address`; 1 for 0.
constexpr std::size_t address_digits(std::uint64_t address)
{
    return static_cast<std::size_t>(address == 0 ? 1 : (std::bit_width(address) + 3) / 4);
}

// `address` as "%<width>p" shows it: "0x" and its lowercase hex digits, or
// "(nil)" for 0, right-aligned in `width` (0: no padding), never cut; at
// most kMaxAddressSize bytes past the padding.
char *render_pointer(char *out, std::uint64_t address, std::size_t width);

// `value` as "%4ld" shows it: a minus sign for a negative value and its
// decimal digits, right-aligned; at most kMaxValueSize bytes.
char *render_value(char *out, std::int64_t value);

// A tag field as "%s" shows it: its bytes up to the first zero byte, at
// most the first kTagSize of them.
char *render_tag(char *out, std::string_view tag);

// The node cell "[%14p] data: [%4ld] s[%s]|" of an address, a value and a
// tag field; at most kMaxCellSize bytes.
char *render_cell(char *out, std::uint64_t address, std::int64_t value, std::string_view tag);

// The list line "[%14p]<-[%14p]->[%14p] data: [%4ld] s[%s]" of a node's
// prev, itself and its next (0 for null), its value and its tag field,
// without its line end; at most kMaxListText bytes.
char *render_list_line(char *out, std::uint64_t prev, std::uint64_t self, std::uint64_t next,
                       std::int64_t value, std::string_view tag);
