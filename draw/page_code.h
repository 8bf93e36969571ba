// A function of the demos' sources as the page shows it, put into
// draw-pictures by embed-assets (page_assets.h, kCodePieces).
#pragma once

#include <string_view>

// The definition of `name` in `file` (a path from the project's folder,
// "list_hanoi/func.cpp") with the comment lines just above it; first_line
// is the number in the file of text's first line, from 1.
struct CodePiece {
    std::string_view file;
    std::string_view name;
    int first_line = 0;
    std::string_view text;
};
