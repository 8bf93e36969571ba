// draw-pictures: writes the player page of the demos, index.html, from the
// programs' output at one second, read strictly by the output reader.
// usage: draw-pictures SECOND XOR_OUTPUT BST_OUTPUT FOLDER < LIST_HANOI_OUTPUT
// XOR_OUTPUT and BST_OUTPUT are files holding list_xor's and bst_demo's
// output; list_hanoi's comes on standard input: a run of at most 16 nodes is
// read to its end and every display checked, a larger one only as far as
// its sorted list. FOLDER receives index.html, which holds all that the page
// needs.
// Status: 0 when standard input was read to its end, 10 when list_hanoi's
// run was too large to be played and was left unread after the sorted list,
// 1 when an output does not fit (the reason on standard error), 2 for wrong
// arguments.
#include "pictures.h"

#include <fstream>
#include <iostream>
#include <sstream>

namespace {

bool read_file(const std::string &path, std::string &text)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return static_cast<bool>(in);
}

bool write_file(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    return static_cast<bool>(out);
}

int failed(const std::string &what, const ReadError &error)
{
    std::cerr << what << ": " << error_text(error) << "\n";
    return 1;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 5) {
        std::cerr
            << "usage: draw-pictures SECOND XOR_OUTPUT BST_OUTPUT FOLDER < LIST_HANOI_OUTPUT\n";
        return 2;
    }
    const std::string folder = argv[4];
    PageRun run;
    run.second = std::stoll(argv[1]);
    std::string text;
    ReadError error;
    if (!read_file(argv[2], text)) {
        std::cerr << "cannot read " << argv[2] << "\n";
        return 1;
    }
    if (!read_xor_output(text, run.xor_run, error)) {
        return failed("list_xor's output", error);
    }
    if (!read_file(argv[3], text)) {
        std::cerr << "cannot read " << argv[3] << "\n";
        return 1;
    }
    if (!read_bst_output(text, run.bst, error)) {
        return failed("bst_demo's output", error);
    }
    run.bst_walk = bst_frames(run.bst);
    TextInput input = fd_input(0);
    HanoiReader reader;
    if (!start_hanoi_reading(input, reader, error)) {
        return failed("list_hanoi's output", error);
    }
    run.lists = reader.lists;
    run.played = reader.disks > 0 && reader.disks <= kPlayLimit;
    if (run.played && !play_displays(input, reader, run.displays, error)) {
        return failed("list_hanoi's output", error);
    }
    if (reader.disks == 0 && read_next_display(input, reader, error) != HanoiStep::done) {
        return failed("list_hanoi's output", error);
    }
    if (!write_file(folder + "/index.html", page_html(run))) {
        std::cerr << "cannot write " << folder << "/index.html\n";
        return 1;
    }
    return reader.disks > kPlayLimit ? 10 : 0;
}
