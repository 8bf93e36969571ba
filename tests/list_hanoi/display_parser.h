// The tower display as the tests read it: its texts rendered with snprintf,
// and a parser that reads back the towers that each display shows.
#pragma once

#include "list_fixture.h"
#include "tagged_list.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// ---- Display texts ----------------------------------------------------------

std::string node_cell(const TaggedNode *node);  // snprintf of the cell format
std::string filler_cell();                      // 33 asterisks and a bar
std::string footer();                           // rule, title, rule, empty line

// ---- Text reading ----------------------------------------------------------

// Reads a bracketed field at `at`: "[", blanks, a text without "]" or blanks,
// "]". On success moves `at` past it and gives the number of blanks and the
// text; otherwise leaves `at` alone.
bool read_bracketed(const std::string &text, std::size_t &at, std::size_t &blanks,
                    std::string &field);

// Reads `literal` at `at`, moving past it when it is there.
bool read_literal(const std::string &text, std::size_t &at, const std::string &literal);

// True for "0x" followed by one or more lowercase hex digits, the first not 0.
bool is_address(const std::string &field);

// ---- Display parser ---------------------------------------------------------

struct ShownDisk {
    std::uintptr_t address;
    std::int64_t data;
    std::string tag;
};
using ShownTower = std::vector<ShownDisk>;  // head (top) first
using ShownTowers = std::array<ShownTower, 3>;

// Splits `text` into displays and reads back the towers that each shows, in
// column order. Fails unless every display is well formed: three cells a row
// line, each tower bottom-aligned, every row line equal to its cells rendered
// again with snprintf, and the footer exact. `rest` gets what comes after
// the last display.
::testing::AssertionResult parse_displays(const std::string &text,
                                          std::vector<ShownTowers> &displays,
                                          std::string *rest = nullptr);
