// What a reading that failed reports: the line, what was expected there and
// what was found, and the text that says so.
#pragma once

#include <string>
#include <string_view>

// The line is numbered from 1; 0 when the failure concerns no line (an
// argument of the reader's own, say).
struct ReadError {
    long long line = 0;
    std::string expected;
    std::string found;
};

// "line L: expected E, found F", or "expected E, found F" for line 0.
std::string error_text(const ReadError &error);

// Fills `error` and returns false, so that a check can end with
// `return failed(error, ...)`.
bool failed(ReadError &error, long long line, std::string expected, std::string found);

// A line of the input as the found part of a message shows it: between
// quotes, cut after 80 bytes, bytes outside printable ASCII as \xHH.
std::string quoted(std::string_view text);
