// The cell text of cell_text.h.
#include "cell_text.h"

namespace {

// Writes cells and list lines by passing a pointer along: each call starts where the last one
// ended and returns the end of its own text. No zero byte is added and no size is checked, so the
// caller must provide the room stated in the header. Numbers are counted first, padded on the
// left, then filled in from their last digit; a field already as wide as its width gets no
// padding.
char *put_padding(char *out, std::size_t used, std::size_t width)
{
    for (; used < width; ++used) {
        *out++ = ' ';
    }
    return out;
}

}  // namespace

char *put_address(char *out, const TaggedNode *node)
{
    auto address = reinterpret_cast<std::uintptr_t>(node);
    const std::size_t digit_count = address_digits(node);
    out = put_padding(out, kHexPrefixSize + digit_count, kAddressWidth);
    out = put_text(out, "0x");
    // The lowest digit is written first, at the far end: for 0x1a3f, f goes to out[3] and 1 to
    // out[0]. `out` stays at the first digit, so the return adds the count.
    for (std::size_t i = digit_count; i > 0; --i) {
        out[i - 1] = "0123456789abcdef"[address & 0xfU];
        address >>= 4U;
    }
    return out + digit_count;
}

char *put_link(char *out, const TaggedNode *node)
{
    if (node != nullptr) {
        return put_address(out, node);
    }
    out = put_padding(out, text_size(kNullPointer), kAddressWidth);
    return put_text(out, kNullPointer);
}

char *put_value(char *out, std::int64_t value)
{
    // The magnitude in unsigned arithmetic, so that the lowest value has one.
    std::uint64_t magnitude = static_cast<std::uint64_t>(value);
    std::size_t sign_size = 0;
    if (value < 0) {
        // Unsigned subtraction wraps around, so -5, held as 2^64 - 5, becomes 5.
        magnitude = std::uint64_t{0} - magnitude;
        sign_size = 1;
    }
    // Starting at 1 gives zero its one digit.
    std::size_t digit_count = 1;
    for (std::uint64_t rest = magnitude / 10; rest != 0; rest /= 10) {
        ++digit_count;
    }
    // The sign counts towards the width, so -42 gets one blank before it.
    out = put_padding(out, sign_size + digit_count, kValueWidth);
    if (sign_size != 0) {
        *out++ = '-';
    }
    std::uint64_t rest = magnitude;
    for (std::size_t i = digit_count; i > 0; --i) {
        out[i - 1] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    }
    return out + digit_count;
}

char *put_tag(char *out, const char *tag)
{
    // The size is tested before the byte is read, so a tag without a zero byte is not read past
    // its end.
    for (std::size_t i = 0; i < kTagSize && tag[i] != '\0'; ++i) {
        *out++ = tag[i];
    }
    return out;
}

char *put_node_cell(char *out, const TaggedNode *node)
{
    out = put_text(out, kCellOpen);
    out = put_address(out, node);
    out = put_text(out, kDataLabel);
    out = put_value(out, node->data);
    out = put_text(out, kTagLabel);
    out = put_tag(out, node->s);
    return put_text(out, kCellClose);
}

char *put_list_line(char *out, const TaggedNode *node)
{
    out = put_text(out, kLinkOpen);
    out = put_link(out, node->prev);
    out = put_text(out, kPrevArrow);
    out = put_link(out, node);
    out = put_text(out, kNextArrow);
    out = put_link(out, node->next);
    out = put_text(out, kDataLabel);
    out = put_value(out, node->data);
    out = put_text(out, kTagLabel);
    out = put_tag(out, node->s);
    out = put_text(out, kListClose);
    *out = '\n';
    return out + 1;
}
