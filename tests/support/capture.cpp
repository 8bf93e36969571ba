// The capture of capture.h: standard output redirected into a temporary
// file while the code runs, then read back.
#include "capture.h"

#include "read_whole.h"

#include <cstdio>
#include <stdexcept>
#include <unistd.h>

std::string capture_stdout(const std::function<void()> &body)
{
    std::fflush(stdout);
    std::FILE *sink = std::tmpfile();
    if (sink == nullptr) {
        throw std::runtime_error("capture_stdout: tmpfile failed");
    }
    const int saved = dup(STDOUT_FILENO);
    if (saved < 0 || dup2(fileno(sink), STDOUT_FILENO) < 0) {
        std::fclose(sink);
        throw std::runtime_error("capture_stdout: dup failed");
    }
    body();
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);

    std::string out = read_whole(sink);
    std::fclose(sink);
    return out;
}
