// The death tests' output of death_output.h: what a child printed before it
// ended, read back from the file it wrote into.
#include "death_output.h"

#include "read_whole.h"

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
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return "(no file " + path + ")";
    }
    std::string text = read_whole(file);
    std::fclose(file);
    std::remove(path.c_str());
    return text;
}
