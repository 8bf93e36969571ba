// Standard output that goes out whole: a stream in place of stdout whose
// writes resume after a signal, go on where a short write stopped and wait
// while a non-blocking output is full, and that keeps the error of the
// first write that failed, so that the run's end can name it. A write that
// takes no byte of its request fails with EIO, and a wait whose poll fails
// with poll's error.
#pragma once

#include <cstdio>

// The stream's state, owned by main for the whole run.
struct WholeOutput {
    std::FILE *original = nullptr;  // the C library's stdout, put back at the end
    int error = 0;                  // errno of the first failed write; 0 while none has failed
};

// Puts a stream that writes descriptor 1 whole in place of stdout, buffered
// as stdio buffers it: by line on a terminal, fully otherwise. When that
// stream cannot be made, stdout stays as it is and writes as stdio does.
void open_whole_output(WholeOutput &output);

// Ends a complete run's output: flushes it and puts the C library's stdout
// back. Returns 0 when every byte went out; otherwise writes "bst_demo:
// write error: " and the first failed write's description to standard
// error and returns 4, for a full device, a closed descriptor, or a write
// that failed earlier, its text lost while later ones went out.
int finish_whole_output(const WholeOutput &output);
