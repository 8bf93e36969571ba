// The one renderer of a cell and a list line (display_text.h) against
// snprintf with the same formats, at the widest fields that its sizes are
// derived for.
#include "display_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

// What printf writes for the fields: "%.10s" reads a tag field as "%s"
// does one of 10 bytes.
std::string printf_cell(std::uint64_t address, std::int64_t value, std::string_view tag)
{
    char text[256];
    const std::string field(tag.substr(0, 10));
    const int size =
        std::snprintf(text, sizeof text, "[%14p] data: [%4ld] s[%.10s]|",
                      reinterpret_cast<void *>(address), static_cast<long>(value), field.c_str());
    return {text, static_cast<std::size_t>(size)};
}

std::string printf_list_line(std::uint64_t prev, std::uint64_t self, std::uint64_t next,
                             std::int64_t value, std::string_view tag)
{
    char text[256];
    const std::string field(tag.substr(0, 10));
    const int size =
        std::snprintf(text, sizeof text, "[%14p]<-[%14p]->[%14p] data: [%4ld] s[%.10s]",
                      reinterpret_cast<void *>(prev), reinterpret_cast<void *>(self),
                      reinterpret_cast<void *>(next), static_cast<long>(value), field.c_str());
    return {text, static_cast<std::size_t>(size)};
}

struct Fields {
    std::uint64_t address;
    std::int64_t value;
    std::string_view tag;
};

using namespace std::string_view_literals;

// Each case the fault it shows: a null link; an address shorter and one
// longer than its padded field; the widest address, the lowest value and
// a tag field without its zero byte, which together make the widest cell
// and list line; a zero byte inside the tag, which ends it; a tag longer
// than its field, which is cut at 10 bytes; values wider than "%4ld".
const Fields kCases[] = {
    {0, 0, ""},
    {0x10000, 5, "A"},
    {0x55d0c2b1e2a0, 74, "ABCDEFGHI"},
    {0x123456789abcdef, -999, "QRSTUVWXY"},
    {UINT64_MAX, INT64_MIN, "ABCDEFGHIJ"},
    {0x55d0c2b1e2a0, INT64_MAX, "AB\0CD"sv},
    {0x55d0c2b1e2a0, -1, "ABCDEFGHIJKL"},
    {0x1, 10000, "Z"},
};

}  // namespace

TEST(DisplayText, CellsAndListLinesAreWhatPrintfWrites)
{
    for (const Fields &c : kCases) {
        SCOPED_TRACE(std::to_string(c.address) + " " + std::to_string(c.value));
        // Buffers of exactly the derived sizes, on the heap, so that the
        // sanitized build finds a write past them.
        std::vector<char> cell(kMaxCellSize);
        char *cell_end = render_cell(cell.data(), c.address, c.value, c.tag);
        EXPECT_EQ(printf_cell(c.address, c.value, c.tag),
                  std::string(cell.data(), static_cast<std::size_t>(cell_end - cell.data())));
        std::vector<char> line(kMaxListText);
        char *line_end = render_list_line(line.data(), c.address, c.address, 0, c.value, c.tag);
        EXPECT_EQ(printf_list_line(c.address, c.address, 0, c.value, c.tag),
                  std::string(line.data(), static_cast<std::size_t>(line_end - line.data())));
    }
}

TEST(DisplayText, TheWidestFieldsFillTheDerivedSizesExactly)
{
    // The sizes are bounds that the widest fields reach: a smaller bound
    // overflows a buffer sized from it, a larger one wastes none but says
    // the format wrong.
    const std::string_view tag = "ABCDEFGHIJ";
    std::vector<char> cell(kMaxCellSize);
    EXPECT_EQ(kMaxCellSize,
              static_cast<std::size_t>(render_cell(cell.data(), UINT64_MAX, INT64_MIN, tag) -
                                       cell.data()));
    std::vector<char> line(kMaxListText);
    EXPECT_EQ(kMaxListText,
              static_cast<std::size_t>(render_list_line(line.data(), UINT64_MAX, UINT64_MAX,
                                                        UINT64_MAX, INT64_MIN, tag) -
                                       line.data()));
    std::vector<char> narrow(kMinCellSize);
    EXPECT_EQ(kMinCellSize,
              static_cast<std::size_t>(render_cell(narrow.data(), 0x1000, 0, "") - narrow.data()));
}
