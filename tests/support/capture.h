// Captures what a piece of code writes to standard output (descriptor 1).
#pragma once

#include <functional>
#include <string>

// Runs `body` with descriptor 1 redirected to a temporary file and returns
// every byte written to it, stdio's buffer included (it is flushed before
// the descriptor is restored).
std::string capture_stdout(const std::function<void()> &body);
