// The player page of the three demos: what it needs of the programs'
// output, read strictly by the output reader (reader/), and the writer of
// the one HTML page that plays it.
#pragma once

#include "bst_output.h"
#include "hanoi_output.h"
#include "xor_output.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Runs of list_hanoi of at most this many nodes are played display by
// display (65,790 displays); a larger run gets its two lists and its sort.
constexpr int kPlayLimit = 16;

// The displays of a run, as far as the page needs them: the node addresses
// that the run printed, each once (the sorted list's first, in its order),
// and for each move k (from 1) the index in `addresses` of the new node that
// it made, at moved_to[k - 1].
struct PlayedRun {
    std::vector<std::uint64_t> addresses;
    std::vector<std::uint32_t> moved_to;
    std::uint64_t displays = 0;
};

// Reads every display after the lists with `reader` (started on `input` by
// start_hanoi_reading), each checked by the reader, to the end of the
// output. False, with `error`, on the first display that does not fit.
bool play_displays(TextInput &input, HanoiReader &reader, PlayedRun &run, ReadError &error);

// A tree node of a frame, named by its path from the root ("" for the
// root, "LR" for the right child of its left child); its parent is the path
// less its last letter.
struct PathKey {
    std::string path;
    std::int32_t key = 0;
};

// One frame of bst_demo's script: what happens, in a sentence; the tree
// then (preorder); the nodes it marks with their role ("visit", "new",
// "found", "successor", "removed", "moved up"); and for a print, the line
// (0 to 3) that it wrote, -1 otherwise.
struct BstFrame {
    std::string text;
    std::vector<PathKey> tree;
    std::vector<std::pair<std::string, std::string>> marks;  // path, role
    int line = -1;
};

// The frames of bst_demo's script as the reader replayed it: each
// comparison of an insertion or a search, each attachment with its parent
// link, each deletion named by its case, each print.
std::vector<BstFrame> bst_frames(const BstOutput &output);

// Everything the page is made of.
struct PageRun {
    long long second = 0;
    XorOutput xor_run;
    HanoiLists lists;
    bool played = false;  // the displays were read and checked
    PlayedRun displays;
    BstOutput bst;
    std::vector<BstFrame> bst_walk;
};

// The page: the player's template with its style, its scripts, the
// functions of the demos' sources that it shows, and the run as the data
// it plays.
std::string page_html(const PageRun &run);

// The run as the page's data, a JavaScript object literal (JSON).
std::string run_json(const PageRun &run);
