// Reading a whole file into a string, and a text into its lines.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Every byte of `file`, from its start to its end.
std::string read_whole(std::FILE *file);

// The lines of `text`, without their line ends; a last line without one
// counts too.
std::vector<std::string> lines_of(const std::string &text);
