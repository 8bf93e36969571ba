// The player page of the three demos: readers of the programs' standard
// output, the replays that turn it into steps (the exchange sort, bst_demo's
// script, the displays of the Hanoi run checked against its recursion), and
// the writer of the one HTML page that plays them.
#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

// Runs of list_hanoi of at most this many nodes are played display by
// display (65,790 displays); a larger run gets its two lists and its sort.
constexpr int kPlayLimit = 16;

// list_xor's output: the lists A and B and the result, one text a node, and
// the output's lines as printed.
struct XorRun {
    std::vector<std::string> a, b, result;  // result: empty when nothing survives
    std::vector<std::string> lines;
};

// Fills `run` from list_xor's whole output. False, with `error` saying what
// does not fit, when the text is not a complete output whose result is the
// texts of A that B lacks followed by the texts of B that A lacks.
bool parse_xor(const std::string &text, XorRun &run, std::string &error);

// One line of a list printed with its links, addresses as printed
// ("0x55d0c1a2b2a0", "(nil)").
struct ListNode {
    std::string prev, self, next;
    std::int64_t data = 0;
    std::string tag;
};

// list_hanoi's output as far as its sorted list.
struct HanoiRun {
    std::vector<ListNode> generated, sorted;
    std::vector<std::string> generated_lines, sorted_lines;  // header and length lines included
    int length = 0;
};

// Reads list_hanoi's output from `in` as far as the end of its sorted list;
// a list of no node must be followed by "No linked list" and the end, which
// is read too. False, with `error` naming what does not fit, on any other
// text, or when the sorted list is not the same nodes with the same links.
bool read_hanoi(std::istream &in, HanoiRun &run, std::string &error);

// The displays of a run, as far as the page needs them: the node addresses
// that the run printed, each once (the sorted list's first, in its order),
// and for each move k (from 1) the index in `addresses` of the new node that
// it made, at moved_to[k - 1].
struct PlayedRun {
    std::vector<std::string> addresses;
    std::vector<std::uint32_t> moved_to;
    long long displays = 0;
};

// Reads every display after the sorted list to the end of `in`, each
// checked byte for byte against the recursion of move_tower run on the
// sorted list's disks (which display comes where, each disk's value, tag and
// address, every cell, the footer). False, with `error` naming the display
// and what was expected there, on the first that differs, or on a cut run.
bool walk_displays(std::istream &in, const std::vector<ListNode> &sorted, PlayedRun &run,
                   std::string &error);

// One comparison of the exchange sort: positions i and j (from 0), and
// whether the contents at j were smaller and the two were exchanged.
struct SortStep {
    int i = 0, j = 0;
    bool exchanged = false;
};

// The comparisons that sort makes on the generated list, in order. False,
// with `error`, when they do not end at the printed sorted list.
bool sort_steps(const HanoiRun &run, std::vector<SortStep> &steps, std::string &error);

// bst_demo's four lines, their keys in the order printed (preorder).
struct BstRun {
    std::array<std::vector<int>, 4> keys;
    std::vector<std::string> lines;
};

// False, with `error`, unless `text` is four lines of blank-ended keys.
bool parse_bst(const std::string &text, BstRun &run, std::string &error);

// A tree node of a step, named by its path from the root ("" for the root,
// "LR" for the right child of its left child); its parent is the path less
// its last letter.
struct PathKey {
    std::string path;
    int key = 0;
};

// One step of bst_demo's script: what happens, in a sentence; the tree
// after it (preorder); the nodes it marks with their role ("visit", "new",
// "found", "successor", "removed", "moved up"); and for a print, the line
// (0 to 3) that it wrote.
struct BstStep {
    std::string text;
    std::vector<PathKey> tree;
    std::vector<std::pair<std::string, std::string>> marks;  // path, role
    int line = -1;
};

// bst_demo's script replayed on a tree of its own: every comparison of an
// insertion or a search, each attachment with its parent link, each
// deletion named by its case. False, with `error`, when a print of the
// replay differs from the line that bst_demo wrote there.
bool bst_steps(const BstRun &run, std::vector<BstStep> &steps, std::string &error);

// Everything the page is made of.
struct PageRun {
    long long second = 0;
    XorRun xor_run;
    HanoiRun hanoi;
    std::vector<SortStep> sort;
    bool played = false;  // the displays were read and checked
    PlayedRun displays;
    BstRun bst;
    std::vector<BstStep> bst_walk;
};

// The page: the player's template with its style, its scripts, the source
// of move_tower and move_head, and the run as the data it plays.
std::string page_html(const PageRun &run);

// The run as the page's data, a JavaScript object literal (JSON).
std::string run_json(const PageRun &run);

// Text made safe inside HTML.
std::string escaped(const std::string &text);
