// fuzz_dictionary: writes libFuzzer's dictionary of list_hanoi's format,
// one entry a piece of display_format.h, so that the fuzz targets' mutations
// put whole pieces of the format where a byte at a time would seldom build
// one. The footer's lines come from its rule and title; the rest are the
// pieces around a list line and a cell, the widest address and value,
// the tags' letters and the fields' widths as printf pads them.
// usage: fuzz_dictionary FILE
// Status: 0 once FILE is written, 1 when it cannot be, 2 for wrong
// arguments.
#include "display_format.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The entries written so far, each once.
struct Dictionary {
    std::vector<std::string> entries;
    std::string text;
};

// Adds the entry "piece", with '"', '\\' and the bytes outside printable
// ASCII written as \xHH, unless it is there already (the cells and the
// list lines share pieces).
void entry(Dictionary &dictionary, std::string_view piece)
{
    if (std::find(dictionary.entries.begin(), dictionary.entries.end(), piece) !=
        dictionary.entries.end()) {
        return;
    }
    dictionary.entries.emplace_back(piece);
    std::string &out = dictionary.text;
    out += "\"";
    for (const char c : piece) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7f || c == '"' || c == '\\') {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", byte);
            out += hex;
        } else {
            out += c;
        }
    }
    out += "\"\n";
}

// The padding that "%<width>..." puts before a field narrower than width.
std::string blanks(std::size_t width)
{
    return std::string(width, ' ');
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("usage: fuzz_dictionary FILE\n", stderr);
        return 2;
    }
    const std::string_view pieces[] = {
        kHeaderLine, kLengthLabel, kSortedTitle, kListRule,  kNullPointer, kEmptyListLine,
        kNoList,     kLinkOpen,    kPrevArrow,   kNextArrow, kListClose,   kFiller,
        kCellOpen,   kDataLabel,   kTagLabel,    kCellClose, kFooterRule,  kTitleLine,
    };
    Dictionary dictionary;
    for (const std::string_view piece : pieces) {
        entry(dictionary, piece);
    }
    // A line end after each line of the format, the footer's lines whole.
    for (const std::string_view line :
         {std::string_view(kHeaderLine), std::string_view(kSortedTitle),
          std::string_view(kListRule), std::string_view(kFooterRule),
          std::string_view(kTitleLine)}) {
        entry(dictionary, std::string(line) + "\n");
    }
    entry(dictionary, kFooter);
    // A null link as "%14p" pads it, an address's start, and the blanks
    // before a value of one digit.
    entry(dictionary, blanks(kAddressWidth - text_size(kNullPointer)) + kNullPointer);
    entry(dictionary, "0x");
    entry(dictionary, blanks(kValueWidth - 1));
    // The widest address that "%p" prints and the widest value of "%ld",
    // which no run of the program prints and a hostile text may.
    char widest[32];
    std::snprintf(widest, sizeof widest, "%p", reinterpret_cast<void *>(UINTPTR_MAX));
    entry(dictionary, widest);
    std::snprintf(widest, sizeof widest, "%ld", LONG_MIN);
    entry(dictionary, widest);
    // The tags' first and last letters, and a tag field that fills its
    // bytes with no zero byte.
    entry(dictionary, std::string(1, kFirstTagLetter));
    entry(dictionary, std::string(1, kLastTagLetter));
    entry(dictionary, std::string(kTagLetters, kFirstTagLetter));
    entry(dictionary, std::string(kTagSize, kLastTagLetter));
    std::FILE *out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const bool wrote = std::fputs(dictionary.text.c_str(), out) >= 0;
    if (std::fclose(out) != 0 || !wrote) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
