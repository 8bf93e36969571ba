// The writers of the dot graphs and of the HTML page.
#include "pictures.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace {

// Builds dot graphs and an HTML page as strings and returns them; nothing here opens a file. The
// graph writers put boxes and edges into a string stream, and an edge finds its box only by
// spelling the same quoted name, so a change to how names are built must be made on both sides.
// Text from the data goes through escaped on its way into table labels and HTML. The tree writer
// also rebuilds the previous stage, to find what changed between the two.
const char *const kMarked = "#ffd966";  // a marked node's fill
const char *const kPlain = "#ffffff";

// The name goes in unchanged, so it must not hold a double quote itself.
std::string quoted(const std::string &name)
{
    return "\"" + name + "\"";
}

// A node name of a letter and a number, such as R3. Built by appending:
// GCC 12 takes a literal joined to a std::to_string in one expression for
// an overlapping copy (-Wrestrict) in optimised builds.
std::string numbered(std::string name, std::size_t number)
{
    name += std::to_string(number);
    return name;
}

// A box of rows as a dot HTML-like label.
std::string table(const std::vector<std::string> &rows, const char *fill)
{
    // The outer angle brackets tell dot that the label is HTML-like, so callers write it after
    // label= without quotes.
    std::string out = "<<TABLE BORDER=\"1\" CELLBORDER=\"0\" CELLSPACING=\"0\" CELLPADDING=\"3\" "
                      "BGCOLOR=\"" +
                      std::string(fill) + "\">";
    for (const std::string &row : rows) {
        // Rows are escaped here, so callers pass raw text; escaping it before as well would show
        // the entities themselves.
        out += "<TR><TD>" + escaped(row) + "</TD></TR>";
    }
    return out + "</TABLE>>";
}

// Links nodes numbered from 1 in both directions: a count of 3 gives 1 to 2 and 2 to 3, each with
// its way back. Starting at 1 and testing i < count writes nothing for a count of 0 or 1, with no
// unsigned count - 1 to wrap around.
void chain(std::ostringstream &dot, const std::string &prefix, std::size_t count)
{
    for (std::size_t i = 1; i < count; ++i) {
        const std::string here = quoted(prefix + std::to_string(i));
        const std::string after = quoted(prefix + std::to_string(i + 1));
        dot << "  " << here << " -> " << after << " [label=\"next\"];\n";
        // Without constraint=false the backward edge would take part in ranking the nodes and
        // disturb the left-to-right order.
        dot << "  " << after << " -> " << here
            << " [label=\"prev\", style=dashed, constraint=false];\n";
    }
}

// Walks down from the root at index 0, which relies on smaller keys being to the left and larger
// ones to the right. Gives -1 for an empty tree or an absent key, since a missing child is a
// negative index and ends the loop.
int find_key(const DrawnTree &tree, int key)
{
    int at = tree.empty() ? -1 : 0;
    while (at >= 0 && tree[static_cast<std::size_t>(at)].key != key) {
        const DrawnNode &here = tree[static_cast<std::size_t>(at)];
        at = key < here.key ? here.left : here.right;
    }
    return at;
}

// A path names a place in the tree, not a key, so a path taken from one tree can be looked up in
// another. Gives -1 when no node is at that place.
int at_path(const DrawnTree &tree, const std::string &path)
{
    const auto found = std::find_if(tree.begin(), tree.end(),
                                    [&path](const DrawnNode &node) { return node.path == path; });
    return found == tree.end() ? -1 : static_cast<int>(found - tree.begin());
}

// The keys that bst_demo's script removes after each stage (none after the
// second and fourth is 0, a key the script never holds).
constexpr std::array<int, 4> kRemovedNext = {65, 0, 66, 0};

}  // namespace

// Each input character is replaced once and the output is not read again, so the ampersand of a
// new entity is not escaped in turn. Text that is already escaped would change again: &lt; becomes
// &amp;lt;.
std::string escaped(const std::string &text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// A text found in both lists is marked in each of them; the texts found in one list only are what
// the result is traced back to.
std::string xor_dot(const XorRun &run)
{
    std::ostringstream dot;
    dot << "digraph list_xor {\n  rankdir=LR;\n  node [shape=plaintext, fontname=\"monospace\"];\n";
    const auto list = [&dot](const char *name, const std::vector<std::string> &texts,
                             const std::vector<std::string> &other, const char *other_name) {
        dot << "  subgraph cluster_" << name << " {\n    label=\"" << name << "\";\n";
        for (std::size_t i = 0; i < texts.size(); ++i) {
            // Only the other list is searched, so a text repeated within one list does not count
            // as shared.
            const bool shared = std::find(other.begin(), other.end(), texts[i]) != other.end();
            std::vector<std::string> rows = {texts[i]};
            if (shared) {
                rows.push_back(std::string("also in ") + other_name);
            }
            dot << "    " << quoted(name + std::to_string(i + 1))
                << " [label=" << table(rows, shared ? kMarked : kPlain) << "];\n";
        }
        dot << "  }\n";
    };
    list("A", run.a, run.b, "B");
    list("B", run.b, run.a, "A");
    dot << "  subgraph cluster_R {\n    label=\"result\";\n";
    // An empty cluster would have nothing to show, so a placeholder takes its place. Real results
    // are numbered from 1, so no edge refers to R0.
    if (run.result.empty()) {
        dot << "    \"R0\" [label=" << table({"no text survives: the head stays empty"}, kPlain)
            << "];\n";
    }
    for (std::size_t i = 0; i < run.result.size(); ++i) {
        dot << "    " << quoted(numbered("R", i + 1))
            << " [label=" << table({run.result[i]}, kPlain) << "];\n";
    }
    dot << "  }\n";
    chain(dot, "A", run.a.size());
    chain(dot, "B", run.b.size());
    chain(dot, "R", run.result.size());
    // Each survivor traced to its node: A's survivors first, in A's order,
    // then B's.
    std::size_t r = 0;
    // Capturing r by reference carries the numbering from the first call into the second. With A =
    // x, y and B = y, z, the edges are R1 to A1 and R2 to B2. The result's texts are not compared
    // here: the pairing rests on run.result holding the survivors in this same order.
    const auto trace = [&dot, &r](const char *name, const std::vector<std::string> &texts,
                                  const std::vector<std::string> &other) {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (std::find(other.begin(), other.end(), texts[i]) == other.end()) {
                ++r;
                dot << "  " << quoted(numbered("R", r)) << " -> "
                    << quoted(name + std::to_string(i + 1)) << " [label=\"from " << name
                    << "\", style=dotted, color=\"#1f77b4\", constraint=false];\n";
            }
        }
    };
    trace("A", run.a, run.b);
    trace("B", run.b, run.a);
    dot << "}\n";
    return dot.str();
}

// Nodes are named by their own address text and edges by the address text in their links, so the
// picture follows the links as recorded, not the order of the vector.
std::string list_dot(const std::vector<ListNode> &list, const std::vector<ListNode> &before)
{
    std::ostringstream dot;
    dot << "digraph list {\n  rankdir=LR;\n  node [shape=plaintext, fontname=\"monospace\"];\n";
    for (std::size_t i = 0; i < list.size(); ++i) {
        const ListNode &node = list[i];
        // Nodes are compared by position, on value and tag but not on address. The size test comes
        // first, so an empty or shorter `before` leaves the remaining nodes unmarked.
        const bool moved =
            i < before.size() && (before[i].data != node.data || before[i].tag != node.tag);
        std::vector<std::string> rows = {node.self, "data " + std::to_string(node.data), node.tag};
        if (moved) {
            rows.emplace_back("contents moved here");
        }
        dot << "  " << quoted(node.self) << " [label=" << table(rows, moved ? kMarked : kPlain)
            << "];\n";
    }
    for (const ListNode &node : list) {
        // The text "(nil)" stands for a null link; an edge to it would make dot draw an extra node
        // of that name.
        if (node.next != "(nil)") {
            dot << "  " << quoted(node.self) << " -> " << quoted(node.next)
                << " [label=\"next\"];\n";
        }
        if (node.prev != "(nil)") {
            dot << "  " << quoted(node.self) << " -> " << quoted(node.prev)
                << " [label=\"prev\", style=dashed, constraint=false];\n";
        }
    }
    dot << "}\n";
    return dot.str();
}

// Draws each tower as a column of boxes held in order by invisible edges, from the top gap down to
// the base.
std::string display_dot(const Display &display, int disks)
{
    std::ostringstream dot;
    dot << "digraph display {\n  nodesep=0.15;\n  ranksep=0.05;\n"
           "  node [shape=box, style=filled, fixedsize=true, height=0.32, fontname=\"monospace\", "
           "fontsize=11];\n  edge [style=invis, weight=100];\n";
    for (int t = 0; t < 3; ++t) {
        const auto &tower = display.towers[static_cast<std::size_t>(t)];
        const std::string prefix = numbered("t", static_cast<std::size_t>(t) + 1) + "_";
        // Gaps fill each column up to the same number of boxes: with 5 disks in all, a tower of 2
        // gets 3 gaps. A tower taller than `disks` gives a negative count, and the loop then adds
        // none.
        const int empty = disks - static_cast<int>(tower.size());
        std::vector<std::string> column;
        for (int slot = 0; slot < empty; ++slot) {
            column.push_back(quoted(prefix + "gap" + std::to_string(slot + 1)));
            dot << "  " << column.back() << " [style=invis, label=\"\", width=0.1];\n";
        }
        for (std::size_t d = 0; d < tower.size(); ++d) {
            const Disk &disk = tower[d];
            char width[16];
            // The width grows with the value, from 1.20 at 0 to 2.20 at 40, and stops growing at
            // 99. The clamp also bounds the text to four characters, well within the buffer; the
            // label still shows the unclamped value.
            std::snprintf(
                width, sizeof width, "%.2f",
                1.2 + 0.025 * static_cast<double>(std::clamp<std::int64_t>(disk.data, 0, 99)));
            column.push_back(quoted(prefix + std::to_string(d + 1)));
            dot << "  " << column.back() << " [label=\"" << disk.data << " " << escaped(disk.tag)
                << "\", width=" << width << ", fillcolor=\"#9ecae1\"];\n";
        }
        column.push_back(quoted(prefix + "base"));
        dot << "  " << column.back() << " [label=\"Tower " << t + 1
            << "\", width=3.2, height=0.3, fillcolor=\"#8c6d31\", fontcolor=white];\n";
        // Depends on the order in which the column was filled: gaps, then disks from tower[0],
        // then the base, so tower[0] is drawn uppermost.
        for (std::size_t i = 1; i < column.size(); ++i) {
            dot << "  " << column[i - 1] << " -> " << column[i] << ";\n";
        }
    }
    // Puts the bases on one level, and their edges, invisible by the default set above, keep the
    // towers in order from left to right.
    dot << "  { rank=same; \"t1_base\" -> \"t2_base\" -> \"t3_base\"; }\n}\n";
    return dot.str();
}

// `stage` indexes both run.keys and kRemovedNext without a check, so it must be from 0 to 3 and
// have its keys in the run.
std::string tree_dot(const BstRun &run, int stage)
{
    const auto index = static_cast<std::size_t>(stage);
    const DrawnTree tree = tree_of(run.keys[index]);
    std::ostringstream dot;
    dot << "digraph tree {\n  node [shape=circle, style=filled, fontname=\"monospace\"];\n";
    if (tree.empty()) {
        dot << "  \"empty\" [shape=plaintext, style=\"\", label=\"no key: the tree is empty\"];\n";
    }
    // After a removal, the node in the removed node's place: the successor's
    // key copied into it when the removed node had two children, otherwise
    // the child that moved up.
    int took_place = -1;
    std::string took_what;
    // The stage test must come first, as index - 1 would wrap around at stage 0.
    if (stage > 0 && kRemovedNext[index - 1] != 0) {
        const DrawnTree before = tree_of(run.keys[index - 1]);
        const int removed = find_key(before, kRemovedNext[index - 1]);
        if (removed >= 0) {
            const DrawnNode &gone = before[static_cast<std::size_t>(removed)];
            // The removed node's path is looked up in the new tree. If it was a leaf, no node is
            // there now, and the -1 matches no index in the loop below.
            took_place = at_path(tree, gone.path);
            took_what = gone.left >= 0 && gone.right >= 0 ? "successor's key" : "took its place";
        }
    }
    const int removed_next = kRemovedNext[index] != 0 ? find_key(tree, kRemovedNext[index]) : -1;
    for (std::size_t i = 0; i < tree.size(); ++i) {
        const DrawnNode &node = tree[i];
        std::string label = std::to_string(node.key);
        const char *fill = kPlain;
        // This test comes first, so a node that took a place and is also removed next shows only
        // the coming removal.
        if (static_cast<int>(i) == removed_next) {
            // The doubled backslash puts a backslash and an n into the dot text, which dot draws
            // as a line break. The same backslash later selects the ellipse, which gives two lines
            // more room.
            label += "\\nremoved next";
            fill = "#f4a582";
        } else if (static_cast<int>(i) == took_place) {
            label += "\\n" + took_what;
            fill = kMarked;
        }
        dot << "  " << quoted("n" + node.path) << " [label=\"" << label << "\", fillcolor=\""
            << fill << "\"" << (label.find('\\') != std::string::npos ? ", shape=ellipse" : "")
            << "];\n";
    }
    for (const DrawnNode &node : tree) {
        // The root has no parent and so gets no edge; the test also keeps path.back() from being
        // called on a root's empty path.
        if (node.parent >= 0) {
            const std::string parent =
                quoted("n" + tree[static_cast<std::size_t>(node.parent)].path);
            const std::string self = quoted("n" + node.path);
            dot << "  " << parent << " -> " << self << " [label=\""
                << (node.path.back() == 'L' ? "left" : "right") << "\"];\n";
            dot << "  " << self << " -> " << parent
                << " [label=\"parent\", style=dashed, color=\"#777777\", constraint=false];\n";
        }
    }
    dot << "}\n";
    return dot.str();
}

// Sections and figures appear in the order given. Titles, notes, file names, sentences and lines
// are escaped here, so callers pass them raw.
std::string page_html(long long second, const std::vector<Section> &sections)
{
    std::ostringstream html;
    html << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<title>The demos' structures at second "
         << second
         << "</title>\n<style>\n"
            "body { font-family: sans-serif; margin: 1.5em; }\n"
            "figure { display: flex; flex-wrap: wrap; gap: 1.5em; align-items: flex-start; "
            "margin: 1em 0; padding-bottom: 1em; border-bottom: 1px solid #ddd; }\n"
            "figure img { max-width: 100%; }\n"
            "figcaption { max-width: 60em; }\n"
            "pre { font-size: 11px; background: #f6f6f6; padding: 0.5em; overflow-x: auto; }\n"
            "</style>\n</head>\n<body>\n<h1>The demos' structures at second "
         << second << "</h1>\n";
    for (const Section &section : sections) {
        html << "<section>\n<h2>" << escaped(section.title) << "</h2>\n";
        if (!section.note.empty()) {
            html << "<p>" << escaped(section.note) << "</p>\n";
        }
        for (const Figure &figure : section.figures) {
            html << "<figure>\n";
            // A figure without a file keeps its caption and lines but gets no image element.
            if (!figure.file.empty()) {
                // Both values stand inside quoted attributes, which is why escaped must replace
                // double quotes too.
                html << "<img src=\"" << escaped(figure.file) << "\" alt=\""
                     << escaped(figure.sentence) << "\">\n";
            }
            html << "<figcaption>\n<p>" << escaped(figure.sentence) << "</p>\n<pre>";
            for (const std::string &line : figure.lines) {
                html << escaped(line) << "\n";
            }
            html << "</pre>\n</figcaption>\n</figure>\n";
        }
        html << "</section>\n";
    }
    html << "</body>\n</html>\n";
    return html.str();
}
