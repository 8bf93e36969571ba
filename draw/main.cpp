// draw-pictures: writes the player page of the demos, index.html, from the
// programs' output at one second, read strictly by the output reader.
// usage: draw-pictures SECOND XOR_OUTPUT BST_OUTPUT FOLDER < LIST_HANOI_OUTPUT
// SECOND is the run's clock in seconds since the epoch, decimal digits
// only. XOR_OUTPUT and BST_OUTPUT are files holding list_xor's and
// bst_demo's output; list_hanoi's comes on standard input: a run of at most
// 16 nodes is read to its end and every display checked, a larger one only
// as far as its sorted list. Every input is read line by line (a line
// longer than 1 MiB, or a list of more than 500 nodes, does not fit).
// FOLDER receives index.html, which holds all that the page needs.
// Status: 0 when standard input was read to its end, 10 when list_hanoi's
// run was too large to be played and was left unread after the sorted list,
// 1 when an output does not fit, cannot be read, or the page cannot be
// written (the reason on standard error), 2 for wrong arguments (with the
// usage).
#include "pictures.h"
#include "whole_write.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <unistd.h>

namespace {

constexpr int kDoesNotFit = 1;
constexpr int kWrongArguments = 2;
constexpr int kNotPlayed = 10;

int usage()
{
    std::cerr << "usage: draw-pictures SECOND XOR_OUTPUT BST_OUTPUT FOLDER < LIST_HANOI_OUTPUT\n";
    return kWrongArguments;
}

// A second: decimal digits only, within a long long.
bool read_second(const char *text, long long &second)
{
    if (*text == '\0') {
        return false;
    }
    long long value = 0;
    for (const char *c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') {
            return false;
        }
        const int digit = *c - '0';
        if (value > (LLONG_MAX - digit) / 10) {
            return false;
        }
        value = value * 10 + digit;
    }
    second = value;
    return true;
}

int cannot(const char *what, const std::string &path, int error)
{
    std::cerr << "cannot " << what << " " << path << ": " << std::strerror(error) << "\n";
    return kDoesNotFit;
}

int failed(const std::string &what, const ReadError &error)
{
    std::cerr << what << ": " << error_text(error) << "\n";
    return kDoesNotFit;
}

// Reads the file at `path` with `read` (a reader of text_input.h): 0 when
// it fits; otherwise the status, its reason told.
template <typename Output, typename Read>
int read_file(const std::string &path, const std::string &what, Output &output, const Read &read)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return cannot("read", path, errno);
    }
    TextInput input = fd_input(fd);
    ReadError error;
    const bool fits = read(input, output, error);
    close(fd);
    if (input.read_errno != 0) {
        return cannot("read", path, input.read_errno);
    }
    return fits ? 0 : failed(what, error);
}

// Writes `text` to `path`, made or emptied: 0, or the errno of the failure.
int write_file(const std::string &path, const std::string &text)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        return errno;
    }
    const int error = write_whole(fd, text);
    if (close(fd) != 0 && error == 0) {
        return errno;
    }
    return error;
}

}  // namespace

int main(int argc, char **argv)
{
    PageRun run;
    if (argc != 5 || !read_second(argv[1], run.second)) {
        return usage();
    }
    const std::string folder = argv[4];
    const auto read_xor = [](TextInput &input, XorOutput &output, ReadError &error) {
        return read_xor_output(input, output, error);
    };
    const auto read_bst = [](TextInput &input, BstOutput &output, ReadError &error) {
        return read_bst_output(input, output, error);
    };
    if (const int status = read_file(argv[2], "list_xor's output", run.xor_run, read_xor)) {
        return status;
    }
    if (const int status = read_file(argv[3], "bst_demo's output", run.bst, read_bst)) {
        return status;
    }
    run.bst_walk = bst_frames(run.bst);
    TextInput input = fd_input(STDIN_FILENO);
    HanoiReader reader;
    ReadError error;
    bool fits = start_hanoi_reading(input, reader, error);
    if (fits) {
        run.lists = reader.lists;
        run.played = reader.disks > 0 && reader.disks <= kPlayLimit;
        if (run.played) {
            fits = play_displays(input, reader, run.displays, error);
        } else if (reader.disks == 0) {
            fits = read_next_display(input, reader, error) == HanoiStep::done;
        }
    }
    if (input.read_errno != 0) {
        return cannot("read", "standard input", input.read_errno);
    }
    if (!fits) {
        return failed("list_hanoi's output", error);
    }
    const std::string page = folder + "/index.html";
    if (const int written = write_file(page, page_html(run))) {
        return cannot("write", page, written);
    }
    return reader.disks > kPlayLimit ? kNotPlayed : 0;
}
