// What a death test's child printed: the child reopens its standard output
// on a fresh file, which the parent reads once the child has ended.
#pragma once

#include <string>

// A path for one child's output, new on every call.
std::string fresh_output_path();

// In the child: standard output now goes to `path`; ends the child with
// status 125 when the file cannot be opened.
void reopen_stdout(const std::string &path);

// In the parent: the whole text of `path`, which is then removed; a note
// naming the path when there is no such file.
std::string file_text(const std::string &path);
