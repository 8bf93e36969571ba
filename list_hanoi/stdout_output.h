// The output layer: text gathers in a caller's buffer and goes to standard
// output, either handed to stdout's stream or written to descriptor 1 with
// the write system call, whole whatever the sink takes at a time. A failed
// output ends the process with a status the caller names, after one line
// on standard error.
#pragma once

#include <cstddef>
#include <cstring>

// The most bytes a write to descriptor 1 carries: a regular file or a
// device takes 1 MiB at a time, a pipe or a socket its default capacity,
// whose reader keeps pace best with writes of that size. A terminal takes
// each piece as it ends (a line of the lists, a display), and stdout's
// stream at most kDisplayStreamWrite at a time.
constexpr std::size_t kDisplayFileWrite = std::size_t{1} << 20;
constexpr std::size_t kDisplayPipeWrite = std::size_t{64} << 10;
constexpr std::size_t kDisplayStreamWrite = std::size_t{16} << 10;

// The buffer of the lists' text: it is written whenever the next line
// would not fit.
constexpr std::size_t kListBufferSize = std::size_t{4} << 10;

// Where an Output's text goes.
enum class Sink {
    Stream,      // stdout's stream, by fwrite
    Descriptor,  // descriptor 1, by write, after stdout's stream is flushed
};

// Pending text in a buffer of the caller's. Made by stream_output or
// stdout_output; a piece (room_for, then commit) is never split between
// two writes.
struct Output {
    char *bytes;              // the buffer
    std::size_t buffer_size;  // its size: the largest piece that room_for may give room for
    std::size_t write_size;   // the most pending bytes a write carries, at most buffer_size
    std::size_t used;         // the pending bytes, from bytes on
    bool each_piece;          // a terminal: each piece is written once it ends (end_piece)
    Sink sink;
    int held_error;  // a failure that write_pending_or_hold kept; 0 for none
};

// An Output handed to stdout's stream whenever its buffer of `size` bytes
// is full and when written (write_pending). `bytes` may be null for size 0.
Output stream_output(char *bytes, std::size_t size);

// An Output written to descriptor 1 in writes of the size that the sink
// takes best (kDisplay...Write above, at most `size`), asked of the
// descriptor once here; on a terminal each piece goes out as it ends.
Output stdout_output(char *bytes, std::size_t size);

// Writes the pending text: to stdout's stream, or to descriptor 1 after the
// stream is flushed, where a short write goes on where it stopped, an
// interrupted one (EINTR) is made again and one that would block (EAGAIN,
// a non-blocking output that is full) waits until the sink takes more. A
// write that takes no byte fails with EIO, a wait whose poll fails with
// poll's error.
// Returns 0, or the error of the failed write (-1 for a failure of the
// stream that left no description) or of the held failure; the pending text
// is dropped either way.
int write_pending(Output &output);

// write_pending, ending the process with `status` when it fails or a
// failure is held: "list_hanoi: write error: <description>" on standard
// error first, or "list_hanoi: write error" for a failure that left no
// description.
void write_pending_or_exit(Output &output, int status);

// write_pending, before a step that may end the process on a site of its
// own: a failure is held, nothing more is written, and the next
// write_pending_or_exit or room_for that writes ends the process with its
// status, so that the site keeps its status and the output is a prefix.
void write_pending_or_hold(Output &output);

// Room for a piece of `size` bytes, at most buffer_size: the pending text
// is written first (status 4 when that fails) when the piece would take it
// past write_size. Returns where the piece goes; commit ends it.
char *room_for(Output &output, std::size_t size);

// The piece given room by room_for ends at `end`.
inline void commit(Output &output, const char *end)
{
    output.used = static_cast<std::size_t>(end - output.bytes);
}

// A piece is complete: on a terminal it is written at once (status 4 when
// that fails).
inline void end_piece(Output &output)
{
    if (output.each_piece) {
        write_pending_or_exit(output, 4);
    }
}

// `size` bytes at `text` as one piece; `size` is at most buffer_size.
inline void put_bytes(Output &output, const char *text, std::size_t size)
{
    char *out = room_for(output, size);
    std::memcpy(out, text, size);
    commit(output, out + size);
    end_piece(output);
}

// A literal and a line end, as one piece.
template <std::size_t Size> void put_line(Output &output, const char (&text)[Size])
{
    char *out = room_for(output, Size);
    std::memcpy(out, text, Size - 1);
    out[Size - 1] = '\n';
    commit(output, out + Size);
    end_piece(output);
}
