// Reading a whole file into a string.
#pragma once

#include <cstdio>
#include <string>

// Every byte of `file`, from its start to its end.
std::string read_whole(std::FILE *file);
