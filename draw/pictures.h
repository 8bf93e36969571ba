// The pictures of the three demos' structures: parsers of the programs'
// standard output, and writers of a Graphviz dot graph for each picture and
// of the HTML page that shows them beside the text they were drawn from.
#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

// Runs of list_hanoi of at most this many nodes get their tower displays
// drawn (70 displays); a larger run gets its two lists only.
constexpr int kTowerLimit = 6;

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

// One disk of a tower display: its node's address, value and tag.
struct Disk {
    std::string address;
    std::int64_t data = 0;
    std::string tag;
};

// One display: Tower 1, 2 and 3, each head (top disk) first, and its lines.
struct Display {
    std::array<std::vector<Disk>, 3> towers;
    std::vector<std::string> lines;
};

// list_hanoi's output as far as it was read.
struct HanoiRun {
    std::vector<ListNode> generated, sorted;
    std::vector<std::string> generated_lines, sorted_lines;  // header and length lines included
    int length = 0;
    bool run_read = false;  // the displays were read, to the end of the output
    std::vector<Display> displays;
};

// Reads list_hanoi's output from `in`: the two lists, then, when they hold 1
// to `limit` nodes, every display to the end of the output; with more nodes
// it stops reading after the sorted list. A list of no node must be followed
// by "No linked list" and the end. False, with `error` naming the line that
// does not fit, on any other text.
bool read_hanoi(std::istream &in, int limit, HanoiRun &run, std::string &error);

// What the display at `index` shows against the one before it, for its
// caption: the start, a move ("move 3: 5 INOJJKOAQ from Tower 3 to Tower 2")
// or the same state shown again. `move` counts the moves so far and is
// advanced by a move.
std::string display_event(const std::vector<Display> &displays, std::size_t index, int &move);

// bst_demo's four lines, their keys in the order printed (preorder).
struct BstRun {
    std::array<std::vector<int>, 4> keys;
    std::vector<std::string> lines;
};

// False, with `error`, unless `text` is four lines of blank-ended keys.
bool parse_bst(const std::string &text, BstRun &run, std::string &error);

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
std::string xor_dot(const XorRun &run);
// `before` is the generated list when `list` is the sorted one: nodes whose
// contents differ from it are marked as moved; empty for the generated list.
std::string list_dot(const std::vector<ListNode> &list, const std::vector<ListNode> &before);
std::string display_dot(const Display &display, int disks);
// Stage `stage` (0 to 3) of bst_demo's script drawn from its keys; the
// removed key of the next stage is marked, and the node that took a removed
// node's place after a removal.
std::string tree_dot(const BstRun &run, int stage);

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
