// list_xor's output read strictly and given back as data: the lists A and
// B, the result, and the steps of xor_find that make the result, replayed
// on the reader's own copy of the lists and checked against the printed
// result. Nothing here prints or ends the process.
#pragma once

#include "read_error.h"
#include "text_input.h"

#include <string>
#include <string_view>
#include <vector>

// One lookup of xor_find: a text of A looked up in every text of B (the
// first pass), or of B in A (the second); the positions of the other list
// where it was found, and whether it was kept (appended to the result)
// because it was found nowhere.
struct XorLookup {
    bool of_a = true;
    int position = 0;  // in its own list, from 0
    std::string text;
    std::vector<int> found_at;
    bool kept = false;
};

// The output's lines as printed (those read, when the reading failed), the texts of A, B and the
// result (empty when nothing survives: the result's empty head, printed as one empty line), the
// number of each list's first line, and the lookups in order.
struct XorOutput {
    std::vector<std::string> lines;
    std::vector<std::string> a, b, result;
    long long a_line = 0;
    long long b_line = 0;
    long long result_line = 0;
    std::vector<XorLookup> lookups;
    bool last_ended = false;  // the last line read had its line end
};

// The lookups of xor_find(a, b), in the order it makes them.
std::vector<XorLookup> replay_xor_find(const std::vector<std::string> &a,
                                       const std::vector<std::string> &b);

// Reads list_xor's whole output: "Begin arrays:", A's three texts, an
// empty line, B's three texts, an empty line, "Final array:", then the
// result, one text a line, or one empty line when nothing survives, and the
// end. Every text is two letters, each a or b. The result must be what
// replay_xor_find keeps. Read line by line from `input`, no further than
// the line that fails. False, with `error`, at the first line that does
// not fit, or at an input that ends before the output does or on a read
// error or a line too long (text_input.h).
bool read_xor_output(TextInput &input, XorOutput &output, ReadError &error);

// The same of a whole text in memory.
bool read_xor_output(std::string_view text, XorOutput &output, ReadError &error);
