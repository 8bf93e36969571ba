// draw-pictures: writes the dot graphs of the demos' structures and the page
// that shows them, from the programs' output at one second.
// usage: draw-pictures SECOND XOR_OUTPUT BST_OUTPUT FOLDER < LIST_HANOI_OUTPUT
// XOR_OUTPUT and BST_OUTPUT are files holding list_xor's and bst_demo's
// output; list_hanoi's comes on standard input and is read only as far as
// the pictures need. FOLDER receives one NAME.dot a picture and index.html,
// whose images are the NAME.svg that dot makes of them.
// Status: 0 when standard input was read to its end, 10 when list_hanoi's
// run was too large for the tower pictures and was left unread after the
// sorted list, 1 when an output does not fit (the reason on standard error),
// 2 for wrong arguments.
#include "pictures.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <unistd.h>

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

// The name of the picture of display `number` (from 1), its graph NAME.dot
// and its image NAME.svg.
std::string display_name(std::size_t number)
{
    char name[64];
    std::snprintf(name, sizeof name, "list_hanoi-display-%03zu", number);
    return name;
}

Section xor_section(const XorOutput &run)
{
    const std::string sentence =
        run.result.empty()
            ? "Lists A and B as list_xor built them, each box a node with its next and prev "
              "links: every text of each list is also in the other (marked), so no text "
              "survives and the result is its empty head."
            : "Lists A and B as list_xor built them, each box a node with its next and prev "
              "links, the texts that both hold marked in both, and the result, each of whose "
              "texts points (dotted) to the node of the list it came from.";
    return {"list_xor", "", {{"list_xor.svg", sentence, run.lines}}};
}

Section hanoi_section(const HanoiRun &run)
{
    Section section{"list_hanoi", "", {}};
    if (run.length == 0) {
        section.note = "This second draws no list: list_hanoi's first draw was 75 or more, so it "
                       "printed an empty list twice and ended with No linked list, and there is "
                       "no list and no tower to draw.";
        std::vector<std::string> lines = run.lists.generated_lines;
        lines.insert(lines.end(), run.lists.sorted_lines.begin(), run.lists.sorted_lines.end());
        lines.emplace_back("No linked list");
        section.figures.push_back({"", "What list_hanoi printed.", lines});
        return section;
    }
    section.figures.push_back(
        {"list_hanoi-generated.svg",
         "The list as list_hanoi generated it, one box a node at its printed address with its "
         "value and tag, and its next and prev arrows drawn from the printed links.",
         run.lists.generated_lines});
    section.figures.push_back(
        {"list_hanoi-sorted.svg",
         "The same nodes at the same addresses after the exchange sort: the links are unchanged "
         "and the marked boxes hold contents that moved there from another node.",
         run.lists.sorted_lines});
    if (!run.run_read) {
        section.note = "This run of " + std::to_string(run.length) + " nodes writes " +
                       display_count_text(run.length) +
                       " tower displays; the towers are drawn for runs of at most " +
                       std::to_string(kTowerLimit) +
                       " nodes, so they are left out and list_hanoi was stopped after its "
                       "sorted list.";
        return section;
    }
    const std::size_t count = run.displays.size();
    for (std::size_t i = 0; i < count; ++i) {
        section.figures.push_back({display_name(i + 1) + ".svg",
                                   "Display " + std::to_string(i + 1) + " of " +
                                       std::to_string(count) + ", " +
                                       display_event(run.displays[i]) +
                                       "; each disk's width follows its value, the top disk "
                                       "(the tower's head) uppermost.",
                                   display_lines(run.displays[i])});
    }
    return section;
}

Section bst_section(const BstOutput &run)
{
    const std::array<std::string, 4> sentences = {
        "The tree of the first line, 65 alone, marked as the key that the script removes next.",
        "The tree after 65 is removed: it holds no key, so the second line is empty.",
        "The tree after 70, 66, 68, 71, 67 and 72 are inserted, with its left and right links "
        "and dashed parent links; 66, which the script removes next, is marked.",
        "The tree after 66 is removed, with the node now in its place marked."};
    Section section{"bst_demo", "", {}};
    for (std::size_t i = 0; i < 4; ++i) {
        section.figures.push_back(
            {"bst_demo-" + std::to_string(i + 1) + ".svg", sentences[i], {run.lines[i]}});
    }
    return section;
}

void fail(const std::string &why)
{
    std::cerr << why << "\n";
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
    std::string text;
    ReadError error;
    XorOutput xor_run;
    BstOutput bst_run;
    HanoiRun hanoi_run;
    if (!read_file(argv[2], text)) {
        fail(std::string("cannot read ") + argv[2]);
        return 1;
    }
    if (!read_xor_output(text, xor_run, error)) {
        fail(std::string("list_xor's output: ") + error_text(error));
        return 1;
    }
    if (!read_file(argv[3], text)) {
        fail(std::string("cannot read ") + argv[3]);
        return 1;
    }
    if (!read_bst_output(text, bst_run, error)) {
        fail(std::string("bst_demo's output: ") + error_text(error));
        return 1;
    }
    TextInput input = fd_input(STDIN_FILENO);
    if (!read_hanoi(input, kTowerLimit, hanoi_run, error)) {
        fail(std::string("list_hanoi's output: ") + error_text(error));
        return 1;
    }
    std::vector<std::pair<std::string, std::string>> graphs = {{"list_xor", xor_dot(xor_run)}};
    if (hanoi_run.length > 0) {
        graphs.emplace_back("list_hanoi-generated", list_dot(hanoi_run.lists.generated, {}));
        graphs.emplace_back("list_hanoi-sorted",
                            list_dot(hanoi_run.lists.sorted, hanoi_run.lists.generated));
    }
    for (std::size_t i = 0; i < hanoi_run.displays.size(); ++i) {
        graphs.emplace_back(display_name(i + 1),
                            display_dot(hanoi_run.displays[i], hanoi_run.length));
    }
    for (int stage = 0; stage < 4; ++stage) {
        graphs.emplace_back("bst_demo-" + std::to_string(stage + 1), tree_dot(bst_run, stage));
    }
    for (const auto &[name, dot] : graphs) {
        std::string path = folder;
        path += "/";
        path += name;
        path += ".dot";
        if (!write_file(path, dot)) {
            fail("cannot write " + path);
            return 1;
        }
    }
    const long long second = std::stoll(argv[1]);
    const std::string page =
        page_html(second, {xor_section(xor_run), hanoi_section(hanoi_run), bst_section(bst_run)});
    if (!write_file(folder + "/index.html", page)) {
        fail("cannot write " + folder + "/index.html");
        return 1;
    }
    return hanoi_run.length > kTowerLimit ? 10 : 0;
}
