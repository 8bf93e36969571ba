// The renderer of display_text.h.
#include "display_text.h"

namespace {

// When used is already width or more, the loop writes nothing, so a wide field pushes the line out
// instead of being cut.
char *put_padding(char *out, std::size_t used, std::size_t width)
{
    for (; used < width; ++used) {
        *out++ = ' ';
    }
    return out;
}

}  // namespace

char *render_pointer(char *out, std::uint64_t address, std::size_t width)
{
    if (address == 0) {
        // At width 14 this puts 9 blanks before the 5 characters of "(nil)".
        out = put_padding(out, text_size(kNullPointer), width);
        return put_text(out, kNullPointer);
    }
    const std::size_t digit_count = address_digits(address);
    out = put_padding(out, kHexPrefixSize + digit_count, width);
    out = put_text(out, "0x");
    // The lowest hex digit comes off first, so the digits are filled from the right: 0x1a3 stores
    // '3', 'a', '1' at offsets 2, 1, 0. This needs the exact digit count beforehand.
    for (std::size_t i = digit_count; i > 0; --i) {
        out[i - 1] = "0123456789abcdef"[address & 0xfU];
        address >>= 4U;
    }
    return out + digit_count;
}

char *render_value(char *out, std::int64_t value)
{
    // The magnitude in unsigned arithmetic, so that the lowest value has one.
    std::uint64_t magnitude = static_cast<std::uint64_t>(value);
    std::size_t sign_size = 0;
    if (value < 0) {
        magnitude = std::uint64_t{0} - magnitude;
        sign_size = 1;
    }
    // Starts at 1 so that a value of 0 still prints one digit.
    std::size_t digit_count = 1;
    for (std::uint64_t rest = magnitude / 10; rest != 0; rest /= 10) {
        ++digit_count;
    }
    // The sign counts toward the width and follows the blanks: -42 gives one blank, then "-42".
    out = put_padding(out, sign_size + digit_count, kValueWidth);
    if (sign_size != 0) {
        *out++ = '-';
    }
    for (std::size_t i = digit_count; i > 0; --i) {
        out[i - 1] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    }
    return out + digit_count;
}

char *render_tag(char *out, std::string_view tag)
{
    // The size is tested before the byte is read, so a tag without a zero byte ends at its own
    // length or at kTagSize.
    for (std::size_t i = 0; i < tag.size() && i < kTagSize && tag[i] != '\0'; ++i) {
        *out++ = tag[i];
    }
    return out;
}

namespace {

// What follows a node's address in its cell and in its list line:
// "] data: [%4ld] s[%s".
char *render_value_and_tag(char *out, std::int64_t value, std::string_view tag)
{
    out = put_text(out, kDataLabel);
    out = render_value(out, value);
    out = put_text(out, kTagLabel);
    return render_tag(out, tag);
}

}  // namespace

// Nothing here checks the room left at out; the caller must provide kMaxCellSize bytes. No zero
// byte is added.
char *render_cell(char *out, std::uint64_t address, std::int64_t value, std::string_view tag)
{
    out = put_text(out, kCellOpen);
    out = render_pointer(out, address, kAddressWidth);
    out = render_value_and_tag(out, value, tag);
    return put_text(out, kCellClose);
}

char *render_list_line(char *out, std::uint64_t prev, std::uint64_t self, std::uint64_t next,
                       std::int64_t value, std::string_view tag)
{
    out = put_text(out, kLinkOpen);
    out = render_pointer(out, prev, kAddressWidth);
    out = put_text(out, kPrevArrow);
    out = render_pointer(out, self, kAddressWidth);
    out = put_text(out, kNextArrow);
    out = render_pointer(out, next, kAddressWidth);
    out = render_value_and_tag(out, value, tag);
    return put_text(out, kListClose);
}
