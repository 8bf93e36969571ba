// A node's fields drawn from the fuzzer's bytes and written by printf
// itself with the program's formats, built from display_format.h's
// pieces: the oracle that the reader's own rendering and reading of a list
// line and of a cell must agree with.
#pragma once

#include "display_format.h"
#include "hanoi_output.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

// A node's fields as a list line holds them; the tag drawn is letters
// only, so that no tag holds a piece of the format.
using PrintedFields = ListLine;

// The fields from the first 32 bytes of `bytes` (zeros past its end),
// the tag from the rest, each byte a letter, at most kTagSize + 2 of them.
inline PrintedFields fields_of(std::string_view bytes)
{
    unsigned char raw[32] = {};
    if (!bytes.empty()) {
        std::memcpy(raw, bytes.data(), std::min(bytes.size(), sizeof raw));
    }
    PrintedFields fields;
    std::memcpy(&fields.prev, raw, 8);
    std::memcpy(&fields.self, raw + 8, 8);
    std::memcpy(&fields.next, raw + 16, 8);
    std::memcpy(&fields.data, raw + 24, 8);
    if (bytes.size() > sizeof raw) {
        for (const char c : bytes.substr(sizeof raw, kTagSize + 2)) {
            fields.tag += static_cast<char>('A' + static_cast<unsigned char>(c) % 26);
        }
    }
    return fields;
}

// "%14p" and "%4ld" from the format's widths.
inline std::string pointer_format()
{
    return "%" + std::to_string(kAddressWidth) + "p";
}
inline std::string value_format()
{
    return "%" + std::to_string(kValueWidth) + "ld";
}

// `format` filled by printf with the fields' values.
inline std::string printed(const std::string &format, const PrintedFields &fields, bool links)
{
    char out[256];
    const auto pointer = [](std::uint64_t address) {
        return reinterpret_cast<void *>(static_cast<std::uintptr_t>(address));
    };
    const long value = static_cast<long>(fields.data);
    const int size =
        links ? std::snprintf(out, sizeof out, format.c_str(), pointer(fields.prev),
                              pointer(fields.self), pointer(fields.next), value, fields.tag.c_str())
              : std::snprintf(out, sizeof out, format.c_str(), pointer(fields.self), value,
                              fields.tag.c_str());
    return std::string(out, static_cast<std::size_t>(size));
}

// The list line "[%14p]<-[%14p]->[%14p] data: [%4ld] s[%s]" of the fields.
inline std::string printed_list_line(const PrintedFields &fields)
{
    const std::string format = std::string(kLinkOpen) + pointer_format() + kPrevArrow +
                               pointer_format() + kNextArrow + pointer_format() + kDataLabel +
                               value_format() + kTagLabel + "%s" + kListClose;
    return printed(format, fields, true);
}

// The node cell "[%14p] data: [%4ld] s[%s]|" of the node's own address,
// value and tag.
inline std::string printed_cell(const PrintedFields &fields)
{
    const std::string format = std::string(kCellOpen) + pointer_format() + kDataLabel +
                               value_format() + kTagLabel + "%s" + kCellClose;
    return printed(format, fields, false);
}
