// The pictures of the three demos' structures, drawn from the programs'
// standard output as the output reader gives it back: writers of a Graphviz
// dot graph for each picture and of the HTML page that shows them beside the
// text they were drawn from.
#pragma once

#include "bst_output.h"
#include "hanoi_output.h"
#include "xor_output.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Runs of list_hanoi of at most this many nodes get their tower displays
// drawn (70 displays); a larger run gets its two lists only.
constexpr int kTowerLimit = 6;

// The programs' output is read by the output reader (reader/): XorOutput,
// HanoiLists and HanoiDisplay, BstOutput.

// list_hanoi's output as far as it was read.
struct HanoiRun {
    HanoiLists lists;
    int length = 0;
    bool run_read = false;  // the displays were read, to the end of the output
    std::vector<HanoiDisplay> displays;
};

// Reads list_hanoi's output from `input`: the two lists, then, when they
// hold 1 to `limit` nodes, every display to the end of the output; with
// more nodes it stops reading after the sorted list. A list of no node must
// be followed by "No linked list" and the end. False, with `error`, on any
// text that the reader refuses.
bool read_hanoi(TextInput &input, int limit, HanoiRun &run, ReadError &error);

// The caption's words for what a display shows against the one before it:
// the start, a move ("move 3: 5 INOJJKOAQ from Tower 3 to Tower 2") or the
// same state shown again, and why.
std::string display_event(const HanoiDisplay &display);

// A display's lines as list_hanoi printed them: its row lines and its
// footer, the empty line that ends it included.
std::vector<std::string> display_lines(const HanoiDisplay &display);

// A tree rebuilt from a preorder walk: node 0 is the root, links are indices
// (-1 for none), `path` spells the way from the root ("" for the root, "LR"
// for the right child of its left child).
struct DrawnNode {
    int key = 0;
    int left = -1, right = -1, parent = -1;
    std::string path;
};
using DrawnTree = std::vector<DrawnNode>;

// Inserts the keys in the order given, ties going right: a preorder walk
// gives back the tree it was printed from. No keys give the empty tree.
DrawnTree tree_of(const std::vector<int> &keys);

// The dot graphs. Each names its nodes so that a picture can be read back:
// list nodes by their address, xor nodes A1..A3, B1..B3, R1.., tree nodes
// by "n" and their path, disks by tower and place from the top ("t2_1").
std::string xor_dot(const XorOutput &run);
// `before` is the generated list when `list` is the sorted one: nodes whose
// contents differ from it are marked as moved; empty for the generated list.
std::string list_dot(const std::vector<ListLine> &list, const std::vector<ListLine> &before);
std::string display_dot(const HanoiDisplay &display, int disks);
// Stage `stage` (0 to 3) of bst_demo's script drawn from its keys; the
// removed key of the next stage is marked, and the node that took a removed
// node's place after a removal.
std::string tree_dot(const BstOutput &run, int stage);

// One picture of the page: its SVG file, its sentence, and the lines it was
// drawn from.
struct Figure {
    std::string file, sentence;
    std::vector<std::string> lines;
};
struct Section {
    std::string title, note;  // note: a paragraph under the title, may be empty
    std::vector<Figure> figures;
};

// The page: a heading naming the second, then each section.
std::string page_html(long long second, const std::vector<Section> &sections);

// Text made safe inside HTML and inside dot's HTML-like labels.
std::string escaped(const std::string &text);
