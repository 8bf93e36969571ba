#include "death_output.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

std::string fresh_output_path()
{
    static long number = 0;
    return ::testing::TempDir() + "death_" + std::to_string(getpid()) + "_" +
           std::to_string(++number) + ".out";
}

void reopen_stdout(const std::string &path)
{
    if (std::freopen(path.c_str(), "w", stdout) == nullptr) {
        std::_Exit(125);
    }
}

std::string file_text(const std::string &path)
{
    std::string text;
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return "(no file " + path + ")";
    }
    char chunk[4096];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        text.append(chunk, got);
    }
    std::fclose(file);
    std::remove(path.c_str());
    return text;
}
