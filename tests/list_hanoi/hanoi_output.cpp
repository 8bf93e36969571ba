// The runs and output parts of hanoi_output.h.
#include "hanoi_output.h"

#include "program_checks.h"

#include <gtest/gtest.h>

std::string output_of(const RunResult &run)
{
    return run.layout_failure.empty() ? run.out : masked_addresses(run.out);
}

RunResult complete_run(RunOptions options, int status)
{
    // `options` is a copy, so the caller's own options do not gain the injector.
    add_write_failure(options, 1000000000);
    const RunResult run = run_program(LIST_HANOI_BIN, options);
    EXPECT_TRUE(run.exited && run.status == status) << describe(run);
    EXPECT_EQ("", run.err);
    return run;
}

// Each line keeps its newline. If the text has fewer newlines than `lines`, all of it is returned:
// "a\nb" gives "a\n" for one line and the whole text for two.
std::string first_lines(const std::string &text, std::size_t lines)
{
    std::size_t end = 0;
    for (std::size_t line = 0; line < lines && end != std::string::npos; ++line) {
        end = text.find('\n', end);
        end = end == std::string::npos ? end : end + 1;
    }
    return end == std::string::npos ? text : text.substr(0, end);
}
