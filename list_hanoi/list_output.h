// The lists' text as the driver writes it: pr's lines put into an Output of
// the output layer (stdout_output.h), so that main can gather the lists and
// write them before each step that may end the process.
#pragma once

#include "stdout_output.h"
#include "tagged_list.h"

// pr's lines, into `output`: on a terminal each line is written as it ends,
// elsewhere they gather until the buffer is full or `output` is written.
// Status 4 when a write fails.
void put_list(Output &output, const TaggedNode *node);
