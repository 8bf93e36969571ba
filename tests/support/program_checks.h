// Checks that every program must pass, run on the built program with the
// clock fixed at a given second.
#pragma once

#include <string>

// The program's output and status stay those of a plain run when it gets
// many, very long or non-UTF-8 arguments, an empty environment, or a
// closed or binary standard input. Every run has the same address layout,
// so printed heap addresses compare too.
void expect_input_ignored(const std::string &program, long long seconds);

// A complete run whose standard output cannot be written (a full device, a
// closed descriptor) ends with status 4 and one line on standard error:
// "<name>: write error: <description>".
void expect_write_errors_reported(const std::string &program, const std::string &name,
                                  long long seconds);
