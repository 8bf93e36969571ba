// draw-pictures: writes the player page of the demos, index.html, from the
// programs' output at one second.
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

int failed(const std::string &why)
{
    std::cerr << why << "\n";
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
    std::string error;
    if (!read_file(argv[2], text) || !parse_xor(text, run.xor_run, error)) {
        return failed(error.empty() ? std::string("cannot read ") + argv[2] : error);
    }
    if (!read_file(argv[3], text) || !parse_bst(text, run.bst, error) ||
        !bst_steps(run.bst, run.bst_walk, error)) {
        return failed(error.empty() ? std::string("cannot read ") + argv[3] : error);
    }
    std::ios::sync_with_stdio(false);
    if (!read_hanoi(std::cin, run.hanoi, error) || !sort_steps(run.hanoi, run.sort, error)) {
        return failed(error);
    }
    run.played = run.hanoi.length > 0 && run.hanoi.length <= kPlayLimit;
    if (run.played && !walk_displays(std::cin, run.hanoi.sorted, run.displays, error)) {
        return failed(error);
    }
    if (!write_file(folder + "/index.html", page_html(run))) {
        return failed("cannot write " + folder + "/index.html");
    }
    return run.hanoi.length > kPlayLimit ? 10 : 0;
}
