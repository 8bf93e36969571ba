// The runs of the built list_hanoi that the output tests compare with, and
// the parts of an output that they compare.
#pragma once

#include "run.h"

#include <cstddef>
#include <string>

// `run`'s output, addresses masked when its layout could not be fixed.
std::string output_of(const RunResult &run);

// A complete run with `options` and the write injector loaded but set past
// the last write: the output that the runs with the injector must give.
// Checks that it ends with `status` and nothing on standard error.
RunResult complete_run(RunOptions options, int status = 0);

// The first `lines` lines of `text`.
std::string first_lines(const std::string &text, std::size_t lines);
