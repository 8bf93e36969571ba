// The text of a display cell and of a list line, byte for byte what
// printf's formats write for them, put into memory the caller provides.
// Nothing here allocates, calls a formatting function or can fail; each
// put_ function returns the end of what it wrote.
#pragma once

#include "display_format.h"
#include "tagged_list.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Copies a literal without its zero byte.
template <std::size_t Size> char *put_text(char *out, const char (&text)[Size])
{
    std::memcpy(out, text, Size - 1);
    return out + Size - 1;
}

// The widest fields: 0x and a hex digit for every 4 bits of an address; a
// sign and 19 digits of a 64-bit value; the whole tag when no zero byte
// ends it early.
constexpr std::size_t kHexPrefixSize = 2;
constexpr std::size_t kMaxAddressSize = kHexPrefixSize + 2 * sizeof(std::uintptr_t);
constexpr std::size_t kMaxValueSize = 20;
static_assert(kTagSize == sizeof(TaggedNode::s));
static_assert(kMaxAddressSize >= kAddressWidth && kMaxValueSize >= kValueWidth);

// The narrowest node cell (an empty tag) and the widest.
constexpr std::size_t kMinCellSize = text_size(kCellOpen) + kAddressWidth + text_size(kDataLabel) +
                                     kValueWidth + text_size(kTagLabel) + text_size(kCellClose);
constexpr std::size_t kMaxCellSize = text_size(kCellOpen) + kMaxAddressSize +
                                     text_size(kDataLabel) + kMaxValueSize + text_size(kTagLabel) +
                                     kTagSize + text_size(kCellClose);

// The number of hex digits of `node`'s address, which is not null (printf
// shows null otherwise).
inline std::size_t address_digits(const TaggedNode *node)
{
    const auto address = reinterpret_cast<std::uintptr_t>(node);
    return static_cast<std::size_t>(address == 0 ? 1 : (std::bit_width(address) + 3) / 4);
}

// The address of `node` (not null) as "%14p" shows it: 0x and its
// lowercase hex digits, right-aligned; at most kMaxAddressSize bytes.
char *put_address(char *out, const TaggedNode *node);

// A link as "%14p" shows it: the address of `node`, or "(nil)" right-aligned
// for null; at most kMaxAddressSize bytes.
char *put_link(char *out, const TaggedNode *node);

// `value` as "%4ld" shows it: a minus sign for a negative value and its
// decimal digits, right-aligned; at most kMaxValueSize bytes.
char *put_value(char *out, std::int64_t value);

// The tag as "%s" shows it, read no further than its kTagSize bytes.
char *put_tag(char *out, const char *tag);

// The node cell of `node` (not null), what printf("[%14p] data: [%4ld]
// s[%s]|") writes for it; at most kMaxCellSize bytes.
char *put_node_cell(char *out, const TaggedNode *node);

// The line of `node` (not null) in a list as pr prints it, what
// printf("[%14p]<-[%14p]->[%14p] data: [%4ld] s[%s]\n") writes for its
// prev, itself and its next, its value and its tag; at most kMaxListLine
// bytes.
constexpr std::size_t kMaxListLine =
    text_size(kLinkOpen) + kMaxAddressSize + text_size(kPrevArrow) + kMaxAddressSize +
    text_size(kNextArrow) + kMaxAddressSize + text_size(kDataLabel) + kMaxValueSize +
    text_size(kTagLabel) + kTagSize + text_size(kListClose) + 1;
char *put_list_line(char *out, const TaggedNode *node);
