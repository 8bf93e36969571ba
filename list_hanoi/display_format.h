// The text that list_hanoi prints, each piece given once: the lines around
// its lists, the pieces of a list line, a display's cells and its footer;
// a text made of pieces (the empty list's line, the footer) is joined from
// them here. The program's writers and the reader of its output (reader/)
// both build on these; this header holds constants only and depends on no
// other part of the program.
#pragma once

#include <cstddef>

// The length of a literal, without its zero byte.
template <std::size_t Size> constexpr std::size_t text_size(const char (&/*text*/)[Size])
{
    return Size - 1;
}

// A text joined at compile time, ended by a zero byte.
template <std::size_t Size> struct JoinedText {
    char text[Size];
};

// The pieces one after another, each followed by `separator` when that is
// not the zero byte.
template <char Separator, std::size_t... Sizes>
constexpr JoinedText<(Sizes + ...) - sizeof...(Sizes) * (Separator == '\0' ? 1 : 0) + 1>
join_text(const char (&...pieces)[Sizes])
{
    JoinedText<(Sizes + ...) - sizeof...(Sizes) * (Separator == '\0' ? 1 : 0) + 1> joined{};
    std::size_t at = 0;
    const auto put = [&joined, &at](const char *piece, std::size_t size) {
        for (std::size_t i = 0; i + 1 < size; ++i) {
            joined.text[at++] = piece[i];
        }
        if (Separator != '\0') {
            joined.text[at++] = Separator;
        }
    };
    (put(pieces, Sizes), ...);
    joined.text[at] = '\0';
    return joined;
}

// ---- The lines around the lists ------------------------------------------

// The first line of every run.
constexpr char kHeaderLine[] = "Generated linked list (method of head)";
// The length line is this label and the count in decimal.
constexpr char kLengthLabel[] = "Length of linked list is: ";
// The title of the sorted list.
constexpr char kSortedTitle[] = "Sorted linked list";
// The line after the last node of a list: 13 hyphens.
constexpr char kListRule[] = "-------------";
// What "%p" prints for a null pointer.
constexpr char kNullPointer[] = "(nil)";
// What an empty run ends with, with no line end after it.
constexpr char kNoList[] = "No linked list";

// ---- A list line ----------------------------------------------------------

// "[%14p]<-[%14p]->[%14p] data: [%4ld] s[%s]": prev, the node and next,
// then the value and the tag.
constexpr char kLinkOpen[] = "[";
constexpr char kPrevArrow[] = "]<-[";
constexpr char kNextArrow[] = "]->[";
constexpr char kListClose[] = "]";

// An empty list's one line, "[%p]" of null.
inline constexpr auto kEmptyListText = join_text<'\0'>(kLinkOpen, kNullPointer, kListClose);
inline constexpr const auto &kEmptyListLine = kEmptyListText.text;

// ---- A display's cells ----------------------------------------------------

// The filler cell: 33 asterisks and a bar.
constexpr char kFiller[] = "*********************************|";

// The fixed parts of a node cell, "[%14p] data: [%4ld] s[%s]|", around its
// address, value and tag; a list line's value and tag have the same label.
constexpr char kCellOpen[] = "[";
constexpr char kDataLabel[] = "] data: [";
constexpr char kTagLabel[] = "] s[";
constexpr char kCellClose[] = "]|";

// "%14p" pads an address to 14 characters and "%4ld" a value to 4; neither
// cuts a wider one.
constexpr std::size_t kAddressWidth = 14;
constexpr std::size_t kValueWidth = 4;
// A node's tag field: 10 bytes, a text ended by a zero byte within them.
constexpr std::size_t kTagSize = 10;
// The tags that the program draws: nine letters, each from A to Y.
constexpr std::size_t kTagLetters = 9;
constexpr char kFirstTagLetter = 'A';
constexpr char kLastTagLetter = 'Y';

// ---- A display's footer ---------------------------------------------------

// The rule above and below the title line: 106 hyphens.
constexpr char kFooterRule[] =
    "----------------------------------------------------------------------"
    "------------------------------------";
// The title line: each tower's name, 27 blanks and a bar.
constexpr char kTitleLine[] =
    "Tower 1                           |Tower 2                           "
    "|Tower 3                           |";
// The footer of every display: rule, title line, rule, and the empty line
// that the last rule's own line end makes.
inline constexpr auto kFooterText = join_text<'\n'>(kFooterRule, kTitleLine, kFooterRule, "");
inline constexpr const auto &kFooter = kFooterText.text;
static_assert(text_size(kFooterRule) == 106 && text_size(kTitleLine) == 105 &&
              text_size(kFooter) == 2 * 107 + 106 + 1 && text_size(kEmptyListLine) == 7);
