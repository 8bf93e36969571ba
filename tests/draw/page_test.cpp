// What `make draw` writes, end to end: scripts/draw-demos runs the built
// programs and the drawer at seconds chosen for what they draw, and the
// page is played in headless Chromium under real key presses (through
// tests/draw/browser/drive.js). What each frame shows is held against the
// programs' output and against oracles computed here: the rand draws after
// srand(T), the classic Hanoi states from the binary formula and the calls
// of the tests' recursion of move_tower, the exchange sort replayed on a vector,
// bst_demo's trees built beside.
//
// Numbering: towers 0, 1, 2 in code ("Tower 1" to "Tower 3" in text);
// disks by rank from 0, disk 0 the smallest, the sorted list's head; moves
// from 1 to 2^n - 1, "moves made" from 0; displays from 1 to the run's
// count.
#include "drawn_list.h"
#include "hanoi_model.h"
#include "hanoi_output.h"
#include "hanoi_schedule.h"
#include "hanoi_text.h"
#include "read_whole.h"
#include "run.h"
#include "second_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const std::string bin_dir = fs::path(LIST_HANOI_BIN).parent_path().string();
const std::string lib_dir = fs::path(FIXED_TIME_LIB).parent_path().string();

std::string read_file(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

void write_file(const fs::path &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// ---- Drawing ---------------------------------------------------------------------

// A case's own folder in the build tree, emptied; its path holds a blank.
fs::path case_folder(const std::string &name)
{
    const fs::path folder = fs::path(DRAW_TEST_DIR) / ("case " + name);
    fs::remove_all(folder);
    fs::create_directories(folder / "tmp");
    return folder;
}

RunResult draw(long long second, const fs::path &folder)
{
    RunOptions options;
    options.args = {DRAW_DEMOS, "--at", std::to_string(second), "--out", (folder / "out").string()};
    options.env = {"DEMOS_BIN=" + bin_dir, "DEMOS_LIB=" + lib_dir, "DEMOS_SAY=make draw",
                   "TMPDIR=" + (folder / "tmp").string()};
    const RunResult result = run_program(BASH_PROGRAM, options);
    EXPECT_TRUE(fs::is_empty(folder / "tmp")) << "the script left files in TMPDIR";
    return result;
}

// ---- The browser -------------------------------------------------------------------

// What drive.js recorded: by snapshot name, each field's value.
using Frame = std::map<std::string, std::string>;
using Frames = std::map<std::string, Frame>;

std::string unescaped_value(const std::string &value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char c = value[++i];
            out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
        } else {
            out += value[i];
        }
    }
    return out;
}

// Plays `page` in headless Chromium with `actions` (drive.js's, one a
// line); the records come back by snapshot name. A driver that did not run
// fails the test, naming what is missing.
Frames play(const fs::path &page, const std::vector<std::string> &actions, const fs::path &folder)
{
    EXPECT_STRNE(NODE_PROGRAM, "") << "node was not found: scripts/prerequisites test installs it";
    EXPECT_TRUE(fs::exists(fs::path(DRIVE_JS).parent_path() / "node_modules" / "playwright-core"))
        << "playwright-core is not installed beside " << DRIVE_JS
        << ": scripts/prerequisites test installs it (npm ci)";
    std::string script;
    for (const std::string &action : actions) {
        script += action + "\n";
    }
    const fs::path actions_file = folder / "actions.txt";
    const fs::path out_file = folder / "frames.txt";
    write_file(actions_file, script);
    fs::remove(out_file);
    RunOptions options;
    options.wrapper = {TIMEOUT_PROGRAM, "300"};
    options.args = {DRIVE_JS, page.string(), actions_file.string(), out_file.string()};
    options.env = {"PATH=" + fs::path(CHROMIUM_PROGRAM).parent_path().string() + ":/usr/bin:/bin"};
    const RunResult result = run_program(NODE_PROGRAM, options);
    EXPECT_TRUE(result.exited && result.status == 0) << describe(result);
    Frames frames;
    std::istringstream records(read_file(out_file));
    for (std::string line; std::getline(records, line);) {
        const std::size_t tab = line.find('\t');
        const std::size_t second_tab = line.find('\t', tab + 1);
        if (tab != std::string::npos && second_tab != std::string::npos) {
            frames[line.substr(0, tab)][line.substr(tab + 1, second_tab - tab - 1)] =
                unescaped_value(line.substr(second_tab + 1));
        }
    }
    EXPECT_EQ(frames["page"]["errors"], "") << "the page reported errors or left the file";
    return frames;
}

std::vector<std::string> split(const std::string &text, char by = '\n')
{
    std::vector<std::string> parts;
    if (text.empty()) {
        return parts;
    }
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, by);) {
        parts.push_back(part);
    }
    if (text.back() == by) {
        parts.emplace_back();
    }
    return parts;
}

// The tops of the towers' bases in the window, Tower 1 first: equal when
// the towers stand side by side, each lower than the one before when they
// stand one under the other.
std::vector<double> base_tops(const Frame &frame)
{
    std::vector<double> tops;
    for (const std::string &line : split(frame.at("towers"))) {
        tops.push_back(std::stod(split(line, '|').at(2)));
    }
    return tops;
}

// A frame's checks that hold for every picture: it has a text alternative,
// and the browser laid out every text of it.
void check_picture(const Frame &frame, const std::string &name)
{
    if (frame.at("picture").empty()) {
        return;
    }
    EXPECT_NE(frame.at("picture").find("role=\"img\""), std::string::npos) << name;
    EXPECT_FALSE(frame.at("label").empty()) << name << ": a picture without a text alternative";
    EXPECT_EQ(frame.at("unlaid"), "0") << name << ": texts laid out without width";
}

// ---- Oracles ---------------------------------------------------------------------

struct XorDraws {
    std::vector<std::string> a, b;
};

// list_xor's texts: two letters a draw, A's text and B's text by turns.
XorDraws xor_draws(long long second)
{
    std::srand(static_cast<unsigned>(second));
    XorDraws draws;
    for (int i = 0; i < 6; ++i) {
        std::string text;
        text += static_cast<char>('a' + std::rand() % 2);
        text += static_cast<char>('a' + std::rand() % 2);
        (i % 2 == 0 ? draws.a : draws.b).push_back(text);
    }
    return draws;
}

bool holds(const std::vector<std::string> &list, const std::string &text)
{
    return std::find(list.begin(), list.end(), text) != list.end();
}

int survivors(const XorDraws &draws)
{
    int count = 0;
    for (const auto &text : draws.a) {
        count += holds(draws.b, text) ? 0 : 1;
    }
    for (const auto &text : draws.b) {
        count += holds(draws.a, text) ? 0 : 1;
    }
    return count;
}

// bst_demo's trees, built beside as maps from a node's path ("" the root,
// "LR" the right child of its left child) to its key.
using PathTree = std::map<std::string, int>;

PathTree inserted(const std::vector<int> &keys)
{
    PathTree tree;
    for (const int key : keys) {
        std::string path;
        while (tree.count(path) != 0) {
            path += key < tree[path] ? "L" : "R";
        }
        tree[path] = key;
    }
    return tree;
}

// 66 has the right child 68 alone: 68's subtree moves up into 66's place.
PathTree after_removing_66()
{
    PathTree tree;
    for (const auto &[path, key] : inserted({70, 66, 68, 71, 67, 72})) {
        if (path.rfind("LR", 0) == 0) {
            tree["L" + path.substr(2)] = key;
        } else if (path != "L") {
            tree[path] = key;
        }
    }
    return tree;
}

const std::regex address_pattern("0x[1-9a-f][0-9a-f]*");

std::string masked(const std::string &text)
{
    return std::regex_replace(text, address_pattern, "ADDR");
}

// ---- The stories' checks -------------------------------------------------------

std::vector<std::string> xor_actions()
{
    return {"open xor/1", "snap xor-start", "key End", "snap xor-end"};
}

void check_xor(Frames &frames, long long second)
{
    SCOPED_TRACE("list_xor");
    const XorDraws draws = xor_draws(second);
    std::vector<std::string> result;
    std::vector<std::string> lines = {"Begin arrays:"};
    lines.insert(lines.end(), draws.a.begin(), draws.a.end());
    lines.emplace_back("");
    lines.insert(lines.end(), draws.b.begin(), draws.b.end());
    lines.insert(lines.end(), {"", "Final array:"});
    for (const auto &[own, other] : {std::pair{draws.a, draws.b}, std::pair{draws.b, draws.a}}) {
        for (const auto &text : own) {
            if (!holds(other, text)) {
                result.push_back(text);
            }
        }
    }
    lines.insert(lines.end(), result.begin(), result.end());
    if (result.empty()) {
        lines.emplace_back("");
    }
    for (const char *name : {"xor-start", "xor-end"}) {
        const Frame &frame = frames[name];
        check_picture(frame, name);
        EXPECT_EQ(split(frame.at("lines")), lines) << name;
        // A, B and the result, always in that order: the boxes of each
        // list in their row, A's texts marked when B holds them too.
        std::vector<std::string> nodes = split(frame.at("nodes"));
        std::vector<std::string> expected;
        for (const auto &[list, own, other] :
             {std::tuple{"A", draws.a, draws.b}, std::tuple{"B", draws.b, draws.a}}) {
            for (std::size_t i = 0; i < own.size(); ++i) {
                std::string node = std::string(list) + std::to_string(i) + "|node |" + own[i];
                if (holds(other, own[i])) {
                    node += std::string("|also in ") + (std::string(list) == "A" ? "B" : "A");
                }
                expected.push_back(node);
            }
        }
        const bool end = std::string(name) == "xor-end";
        const std::vector<std::string> shown = end ? result : std::vector<std::string>{};
        for (std::size_t i = 0; i < std::max<std::size_t>(shown.size(), 1); ++i) {
            expected.push_back("R" + std::to_string(i) + "|node |" +
                               (i < shown.size() ? shown[i] : "(empty)"));
        }
        EXPECT_EQ(nodes, expected) << name;
        // Each list in a row of its own, A above B above the result, each
        // box in its place whatever the run: the same in every frame.
        std::map<char, std::set<std::string>> tops;
        std::map<std::string, std::string> places;
        for (const std::string &place : split(frame.at("places"))) {
            const std::vector<std::string> f = split(place, ' ');
            ASSERT_EQ(f.size(), 3U) << place;
            tops[f[0][0]].insert(f[1]);
            places[f[0]] = f[1] + " " + f[2];
        }
        ASSERT_EQ(tops.size(), 3U);
        for (const auto &[list, top] : tops) {
            EXPECT_EQ(top.size(), 1U) << list << ": boxes out of their row";
        }
        EXPECT_LT(std::stod(*tops['A'].begin()), std::stod(*tops['B'].begin()));
        EXPECT_LT(std::stod(*tops['B'].begin()), std::stod(*tops['R'].begin()));
        if (end) {
            const std::vector<std::string> at_start = split(frames["xor-start"].at("places"));
            for (const std::string &place : at_start) {
                const std::string node = place.substr(0, place.find(' '));
                if (node[0] != 'R') {
                    EXPECT_EQ(places[node], place.substr(place.find(' ') + 1)) << node;
                }
            }
        }
        const std::size_t row = std::max<std::size_t>(shown.size(), 1);
        EXPECT_EQ(frame.at("links"), std::to_string(2 * (2 + 2 + row - 1))) << name;
        EXPECT_EQ(frame.at("traces"), std::to_string(end ? result.size() : 0)) << name;
    }
}

std::vector<std::string> sort_actions()
{
    return {"open sort/1", "snap sort-start", "key End", "snap sort-end"};
}

// The boxes of a list frame: address, contents, marked moved or not.
struct Box {
    std::string address;
    Disk contents;
    bool moved;
};

std::vector<Box> boxes_of(const Frame &frame)
{
    std::vector<Box> boxes;
    const std::regex node(
        R"(([^|]*)\|node ([^|]*)\|([^|]*)\|data (-?[0-9]+)   s ([A-Y]{9})\|[0-9]+.*)");
    for (const std::string &line : split(frame.at("nodes"))) {
        std::smatch m;
        EXPECT_TRUE(std::regex_match(line, m, node)) << line;
        if (m.size() == 6) {
            EXPECT_EQ(m[1], m[3]) << "the box's address is its node's";
            boxes.push_back({m[3], {std::stoll(m[4]), m[5]}, m[2] == "moved"});
        }
    }
    return boxes;
}

void check_sort(Frames &frames, long long second)
{
    SCOPED_TRACE("the sort");
    const Generation drawn = generation(second);
    const std::size_t n = drawn.list.size();
    if (n == 0) {
        EXPECT_NE(frames["sort-start"]["event"].find("This second draws no list"),
                  std::string::npos);
        return;
    }
    Contents sorted = drawn.list;
    const long exchanges = indexed_exchange_sort(sorted);
    // pr's lines on the page: the addresses and links as list_hanoi printed
    // them, in its pattern; the boxes at those addresses.
    const Frame &start = frames["sort-start"];
    const Frame &end = frames["sort-end"];
    check_picture(start, "sort-start");
    check_picture(end, "sort-end");
    const std::vector<std::string> printed = split(start.at("lines"));
    ASSERT_EQ(printed.size(), n + 3);
    std::vector<std::string> addresses;
    for (std::size_t i = 0; i < n; ++i) {
        // The line as the output reader reads a list line: exactly what
        // printf writes for its fields.
        ListLine node;
        ASSERT_TRUE(read_list_line(printed[i + 1], node)) << printed[i + 1];
        EXPECT_NE(node.self, 0U);
        EXPECT_EQ(Disk({node.data, node.tag}), drawn.list[i]);
        addresses.push_back(pointer_text(node.self));
        EXPECT_TRUE(std::regex_match(addresses.back(), address_pattern)) << addresses.back();
        if (i > 0) {
            EXPECT_EQ(pointer_text(node.prev), addresses[i - 1]) << "prev link of node " << i;
        } else {
            EXPECT_EQ(node.prev, 0U) << "the head's prev link";
        }
    }
    const std::vector<Box> before = boxes_of(start);
    const std::vector<Box> after = boxes_of(end);
    ASSERT_EQ(before.size(), n);
    ASSERT_EQ(after.size(), n);
    for (std::size_t i = 0; i < n; ++i) {
        EXPECT_EQ(before[i].address, addresses[i]);
        EXPECT_EQ(after[i].address, addresses[i]) << "the sort moves no node";
        EXPECT_EQ(before[i].contents, drawn.list[i]);
        EXPECT_FALSE(before[i].moved);
        EXPECT_EQ(after[i].contents, sorted[i]);
        EXPECT_EQ(after[i].moved, !(sorted[i] == drawn.list[i])) << "box " << i;
    }
    EXPECT_EQ(start.at("links"), std::to_string(2 * n - 2));
    EXPECT_EQ(end.at("links"), std::to_string(2 * n - 2));
    EXPECT_NE(end.at("event").find("Sorted: " + std::to_string(exchanges) + " exchange" +
                                   (exchanges == 1 ? " in " : "s in ") +
                                   std::to_string(n * (n - 1) / 2) + " comparisons"),
              std::string::npos)
        << end.at("event");
}

std::vector<std::string> bst_actions(std::size_t steps)
{
    std::vector<std::string> actions = {"open bst/1"};
    for (std::size_t i = 0; i < steps; ++i) {
        actions.push_back("snap bst-" + std::to_string(i + 1));
        actions.emplace_back("key ArrowRight");
    }
    return actions;
}

// bst_demo's script makes this many steps on the page.
constexpr std::size_t kBstSteps = 40;

void check_bst(Frames &frames)
{
    SCOPED_TRACE("bst_demo");
    const std::vector<int> six = {70, 66, 68, 71, 67, 72};
    const std::array<PathTree, 4> trees = {inserted({65}), PathTree{}, inserted(six),
                                           after_removing_66()};
    const std::vector<std::string> lines = {"65 ", "", "70 66 68 67 71 72 ", "70 68 67 71 72 "};
    std::size_t printed = 0;
    std::vector<std::string> cases;
    std::string last_frame;
    std::size_t steps = 0;
    for (std::size_t i = 1; i <= kBstSteps; ++i) {
        const Frame &frame = frames["bst-" + std::to_string(i)];
        if (frame.at("frame") == last_frame) {
            break;  // the last step: the key press went nowhere
        }
        last_frame = frame.at("frame");
        steps = i;
        check_picture(frame, last_frame);
        EXPECT_EQ(split(frame.at("lines")), lines);
        const std::string &event = frame.at("event");
        if (event.rfind("Case: ", 0) == 0) {
            cases.push_back(event);
        }
        if (event.rfind("print_tree", 0) != 0) {
            continue;
        }
        // A print: its line marked, its tree the oracle's, each child
        // link with a parent link back.
        ASSERT_LT(printed, 4U) << "a fifth print";
        EXPECT_EQ(frame.at("marked"), lines[printed]) << event;
        std::map<std::string, int> shown;
        for (const std::string &node : split(frame.at("nodes"))) {
            const std::vector<std::string> fields = split(node, '|');
            ASSERT_GE(fields.size(), 3U) << node;
            shown[fields[0] == "root" ? "" : fields[0]] = std::stoi(fields[2]);
        }
        EXPECT_EQ(shown, trees[printed]) << event;
        EXPECT_EQ(frame.at("links"),
                  std::to_string(trees[printed].empty() ? 0 : 2 * trees[printed].size() - 2));
        ++printed;
    }
    EXPECT_EQ(printed, 4U);
    EXPECT_LT(steps, kBstSteps) << "the walk has more steps than the test visits";
    // 65 is alone in the tree, a leaf; 66 has only its right child, 68.
    ASSERT_EQ(cases.size(), 2U);
    EXPECT_EQ(cases[0].rfind("Case: a leaf (65 has no child)", 0), 0U) << cases[0];
    EXPECT_EQ(cases[1].rfind("Case: one child (66 has only a right child, 68)", 0), 0U) << cases[1];
}

// ---- The towers --------------------------------------------------------------------

std::string tower_name(int tower)
{
    return "Tower " + std::to_string(tower + 1);
}

// A call as the page names it.
std::string call_text(const Call &call)
{
    return "move_tower(" + std::to_string(call.n) + ", " + tower_name(call.source) + " → " +
           tower_name(call.destination) + ", spare " + tower_name(call.spare) + ")";
}

// The words by which the page says where a call is.
std::string step_words(CallStep step)
{
    switch (step) {
    case CallStep::First:
        return "in its first recursive call";
    case CallStep::Before:
        return "shows the towers before its move";
    case CallStep::After:
        return "shows the towers after its move";
    case CallStep::Second:
        return "in its second recursive call";
    }
    return "";
}

// The lines of list_hanoi/func.cpp, by the file's numbers (from 1), that
// the towers' code panel marks, found here in the file: move_tower's four
// show_towers calls, its two move_head calls and its two recursive calls,
// in order; move_head's line that takes the copy's block and the one that
// frees the old node.
struct CodePlaces {
    std::vector<int> shows, moves, recursions;
    int alloc = 0, free = 0;
};

CodePlaces code_places()
{
    const std::vector<std::string> file = lines_of(read_file(FUNC_CPP));
    CodePlaces places;
    // The numbers of the lines of the function `name` that hold `what`,
    // comments aside.
    const auto holding = [&file](const std::string &name, const std::string &what) {
        std::size_t start = 0;
        while (start < file.size() && file[start].rfind("void " + name + "(", 0) != 0) {
            ++start;
        }
        EXPECT_LT(start, file.size()) << "func.cpp defines no " << name;
        std::vector<int> found;
        for (std::size_t i = start + 1; i < file.size() && file[i] != "}"; ++i) {
            if (file[i].substr(0, file[i].find("//")).find(what) != std::string::npos) {
                found.push_back(static_cast<int>(i + 1));
            }
        }
        return found;
    };
    places.shows = holding("move_tower", "show_towers(run);");
    places.moves = holding("move_tower", "move_head(run, source, destination);");
    places.recursions = holding("move_tower", "move_tower(run, n - 1, ");
    const std::vector<int> alloc = holding("move_head", "alloc_node_or_exit(");
    const std::vector<int> free = holding("move_head", "del_head(");
    EXPECT_EQ(places.shows.size(), 4U);
    EXPECT_EQ(places.moves.size(), 2U);
    EXPECT_EQ(places.recursions.size(), 2U);
    EXPECT_EQ(alloc.size(), 1U);
    EXPECT_EQ(free.size(), 1U);
    places.alloc = alloc.empty() ? 0 : alloc[0];
    places.free = free.empty() ? 0 : free[0];
    return places;
}

// A call of the run as the page lists it: where it stands in the call tree
// (its path from the run's call, F for a first recursive call, S for a
// second: a call's path is a prefix of its callees', and F before S is the
// order of a walk of the tree), its own move's number, and its kinds.
struct ListedCall {
    Call call;
    std::size_t move = 0;
    bool active = false, returned = false, made = false, shows = false;
};

// The calls of `chain` (outermost first, as the recursion gives them) by path,
// each with the number of its own move: the run's call makes move 2^(n-1),
// and a call of k disks' first call makes 2^(k-2) moves less, its second
// 2^(k-2) more.
std::vector<std::pair<std::string, ListedCall>> by_path(int n, const std::vector<Call> &chain)
{
    std::vector<std::pair<std::string, ListedCall>> out;
    std::string path;
    std::size_t move = std::size_t{1} << (n - 1);
    for (const Call &call : chain) {
        out.push_back({path, {call, move}});
        if (call.step == CallStep::First || call.step == CallStep::Second) {
            const std::size_t half = call.n >= 2 ? std::size_t{1} << (call.n - 2) : 0;
            move = call.step == CallStep::First ? move - half : move + half;
            path += call.step == CallStep::First ? "F" : "S";
        }
    }
    return out;
}

// The run of list_hanoi whose page is played: its displays' texts.
struct Played {
    Contents sorted;
    std::vector<Towers> states;
    std::vector<ShownMove> shown;
    std::vector<std::string> displays;  // as printed, each its lines joined by \n
};

std::vector<std::string> displays_of(const std::string &output)
{
    const std::string footer_end = std::string(106, '-') + "\n\n";
    std::vector<std::string> displays;
    const std::size_t first = output.find("\n", output.find("Sorted linked list"));
    std::size_t at = output.find("-------------\n", first) + 14;
    for (std::size_t end = output.find(footer_end, at); end != std::string::npos;
         end = output.find(footer_end, at)) {
        displays.push_back(output.substr(at, end + footer_end.size() - 1 - at));
        at = end + footer_end.size();
    }
    return displays;
}

// How many moves were made when display x (from 0) was shown.
std::size_t moves_before(const Played &run, std::size_t x)
{
    return run.shown[x].after ? run.shown[x].move : run.shown[x].move - 1;
}

// A node cell as list_hanoi prints it.
std::string cell_text(const std::string &address, const Disk &disk)
{
    char cell[128];
    std::snprintf(cell, sizeof cell, "[%14s] data: [%4lld] s[%s]|", address.c_str(),
                  static_cast<long long>(disk.data), disk.tag.c_str());
    return cell;
}

// Checks display x (from 0) as the page shows it in `frame` against the
// model and against the display list_hanoi printed.
void check_display(const Frame &frame, const Played &run, std::size_t x, const CodePlaces &places)
{
    const int n = static_cast<int>(run.sorted.size());
    const std::size_t count = run.shown.size();
    SCOPED_TRACE("display " + std::to_string(x + 1));
    ASSERT_LT(x, count);
    check_picture(frame, frame.at("frame"));
    EXPECT_EQ(frame.at("frame"), "#towers/" + std::to_string(x + 1));
    EXPECT_EQ(frame.at("position"),
              "display " + std::to_string(x + 1) + " of " + std::to_string(count));
    const std::size_t moves = moves_before(run, x);
    const Towers &state = run.states[moves];
    // The display's own lines, addresses and all, as list_hanoi printed it.
    EXPECT_EQ(frame.at("lines"), run.displays[x]);
    std::vector<ShownTowers> parsed;
    ASSERT_TRUE(parse_displays(frame.at("lines") + "\n", parsed));
    ASSERT_EQ(parsed.size(), 1U);
    EXPECT_EQ(without_addresses(parsed[0]), state);
    // The move that led here, its towers marked, and its disk's row; at a
    // repeat, no move of its own, nothing marked, the reason in its place.
    const bool repeated = x > 0 && moves_before(run, x - 1) == moves;
    const std::vector<Call> calls = recursion_show(n, x + 1).calls;
    std::string event = "No move yet: every disk on Tower 1.";
    int from = -1;
    int to = -1;
    if (moves > 0) {
        const Towers &before = run.states[moves - 1];
        for (int t = 0; t < 3; ++t) {
            from = before[static_cast<std::size_t>(t)].size() >
                           state[static_cast<std::size_t>(t)].size()
                       ? t
                       : from;
            to = before[static_cast<std::size_t>(t)].size() <
                         state[static_cast<std::size_t>(t)].size()
                     ? t
                     : to;
        }
        const Disk &disk = state[static_cast<std::size_t>(to)].front();
        event = "Move " + std::to_string(moves) + " of " + std::to_string((1L << n) - 1) + ": " +
                std::to_string(disk.data) + " " + disk.tag + " from " + tower_name(from) + " to " +
                tower_name(to) + ".";
    }
    if (repeated) {
        event = "The same towers as display " + std::to_string(x) + ": " +
                call_text(recursion_show(n, x).calls.back()) + " showed them after its move, and " +
                call_text(calls.back()) + " shows them before its own; no disk moved between.";
        from = to = -1;
    }
    if (from < 0) {
        EXPECT_EQ(frame.at("marked"), "");
        EXPECT_EQ(frame.at("picture").find("disk moved"), std::string::npos)
            << "a disk marked as moved";
    }
    EXPECT_EQ(frame.at("event"), event);
    EXPECT_EQ(frame.at("repeat"), "");
    const std::vector<std::string> towers = split(frame.at("towers"));
    ASSERT_EQ(towers.size(), 3U);
    for (int t = 0; t < 3; ++t) {
        const std::string role = t == from ? "source" : t == to ? "destination" : "";
        EXPECT_EQ(split(towers[static_cast<std::size_t>(t)], '|').at(1), "tower " + role)
            << tower_name(t);
    }
    // The calls listed: the active ones (from the tests' recursion),
    // those of the display before that are no longer active (they
    // returned), and the call that made the last move, in the order of a
    // walk of the call tree.
    std::map<std::string, ListedCall> listed;
    if (x > 0) {
        for (auto [path, call] : by_path(n, recursion_show(n, x).calls)) {
            call.returned = true;
            listed[path] = call;
        }
    }
    if (moves > 0) {
        const auto maker = by_path(n, calls_of_move(n, moves));
        for (const auto &[path, call] : maker) {
            listed.emplace(path, call);
        }
        listed[maker.back().first].made = true;
        listed[maker.back().first].returned = true;
    }
    const auto active = by_path(n, calls);
    for (const auto &[path, call] : active) {
        const bool made = listed.count(path) != 0 && listed[path].made;
        listed[path] = call;
        listed[path].active = true;
        listed[path].made = made;
    }
    listed[active.back().first].shows = true;
    std::vector<std::string> rows = split(frame.at("calls"));
    // Calls that wait may fold into one line, or show with the line that
    // folds them again above them.
    std::size_t fold_at = rows.size();
    std::size_t folded = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].rfind("fold", 0) == 0) {
            std::smatch m;
            ASSERT_TRUE(std::regex_search(rows[i], m, std::regex("the ([0-9]+) calls that wait")))
                << rows[i];
            fold_at = i;
            folded = rows[i].rfind("fold|", 0) == 0 ? std::stoul(m[1]) : 0;
            rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    ASSERT_EQ(rows.size() + folded, listed.size()) << frame.at("calls");
    std::size_t r = 0;
    std::size_t shown_row = 0;
    for (const auto &[path, call] : listed) {
        if (r >= fold_at && r < fold_at + folded) {
            EXPECT_TRUE(call.active && !call.made && !call.shows && !call.returned)
                << "folded " << path;
            ++r;
            continue;
        }
        std::string kinds;
        for (const auto &[on, word] : {std::pair{call.active, "active"},
                                       {call.returned, "returned"},
                                       {call.made, "made"},
                                       {call.shows, "shows"}}) {
            kinds += on ? (kinds.empty() ? "" : " ") + std::string(word) : "";
        }
        const std::string expected_start =
            kinds + "|" + std::to_string(call.move) + "|" + call_text(call.call) + " ";
        const std::string &row = rows[shown_row++];
        EXPECT_EQ(row.rfind(expected_start, 0), 0U) << row << "\nexpected " << expected_start;
        if (call.active) {
            EXPECT_NE(row.find(step_words(call.call.step)), std::string::npos) << row;
        }
        if (call.made) {
            EXPECT_NE(row.find("its move_head made move " + std::to_string(moves) + ": "),
                      std::string::npos)
                << row;
        }
        EXPECT_EQ(call.returned, row.size() >= 8 && row.substr(row.size() - 8) == "returned")
            << row;
        ++r;
    }
    // The call that made the last move, named even after it returned.
    if (moves > 0) {
        const auto maker = by_path(n, calls_of_move(n, moves)).back().second;
        const bool gone = std::none_of(active.begin(), active.end(),
                                       [&](const auto &a) { return a.second.move == maker.move; });
        EXPECT_EQ(frame.at("maker"), "Move " + std::to_string(moves) +
                                         " was made by the move_head of " + call_text(maker.call) +
                                         (gone ? ", which has returned." : "."));
    } else {
        EXPECT_EQ(frame.at("maker"), "No move yet.");
    }
    EXPECT_EQ(frame.at("mapCall"), std::to_string(active.back().second.move));
    // The code: the line that wrote this display (which of move_tower's
    // four show_towers calls), the recursive calls that the active calls
    // wait in, and, after a move, the line that made it and move_head's
    // block lines, each by the file's own number.
    const Call &inner = calls.back();
    const int show = (inner.n == 1 ? 0 : 2) + (inner.step == CallStep::After ? 1 : 0);
    const std::string shown_line =
        std::to_string(places.shows[static_cast<std::size_t>(show)]) + ": show_towers(run);";
    EXPECT_EQ(frame.at("code"), shown_line);
    std::set<std::string> marks;
    for (std::size_t c = 0; c + 1 < calls.size(); ++c) {
        marks.insert("active " +
                     std::to_string(places.recursions[calls[c].step == CallStep::First ? 0 : 1]));
    }
    if (moves > 0 && !repeated) {
        const int maker_disks = calls_of_move(n, moves).back().n;
        marks.insert("made " + std::to_string(places.moves[maker_disks == 1 ? 0 : 1]));
        marks.insert("made " + std::to_string(places.alloc));
        marks.insert("made " + std::to_string(places.free));
    }
    marks.insert("runs " + std::to_string(places.shows[static_cast<std::size_t>(show)]));
    std::set<std::string> shown_marks;
    for (const std::string &line : split(frame.at("codeKinds"))) {
        shown_marks.insert(line.substr(0, line.find(':')));
    }
    EXPECT_EQ(shown_marks, marks) << frame.at("codeKinds");
    // Every panel shows its text whole at the page's width.
    for (const std::string &line : split(frame.at("panelWidths"))) {
        const std::vector<std::string> f = split(line, ' ');
        ASSERT_EQ(f.size(), 3U) << line;
        EXPECT_EQ(f[1], f[2]) << "hidden text in the panel " << f[0];
    }
    // The disks: each with its value, tag and its node's address as
    // printed; top disk uppermost, wider as its value is greater.
    std::map<std::string, std::string> printed_at;  // tag -> address
    for (const auto &tower : parsed[0]) {
        for (const ShownDisk &disk : tower) {
            std::ostringstream address;
            address << "0x" << std::hex << disk.address;
            printed_at[disk.tag] = address.str();
        }
    }
    struct Drawn {
        int tower;
        double width, top;
        std::string label, address;
    };
    std::vector<Drawn> drawn;
    for (const std::string &line : split(frame.at("disks"))) {
        const std::vector<std::string> f = split(line, '|');
        ASSERT_EQ(f.size(), 6U) << line;
        drawn.push_back({std::stoi(f[0]) - 1, std::stod(f[2]), std::stod(f[3]), f[4], f[5]});
    }
    ASSERT_EQ(drawn.size(), run.sorted.size());
    std::size_t d = 0;
    for (std::size_t t = 0; t < 3; ++t) {
        for (std::size_t place = 0; place < state[t].size(); ++place, ++d) {
            const Drawn &disk = drawn[d];
            EXPECT_EQ(disk.tower, static_cast<int>(t));
            EXPECT_EQ(disk.label, std::to_string(state[t][place].data) + " " + state[t][place].tag);
            EXPECT_EQ(disk.address, printed_at[state[t][place].tag]);
            EXPECT_TRUE(std::regex_match(disk.address, address_pattern)) << disk.address;
            if (place > 0) {
                EXPECT_LT(drawn[d - 1].top, disk.top) << "the head is uppermost";
            }
        }
    }
    for (const Drawn &a : drawn) {
        for (const Drawn &b : drawn) {
            const auto value = [](const Drawn &disk) { return std::stoll(disk.label); };
            if (value(a) < value(b)) {
                EXPECT_LT(a.width, b.width) << a.label << " < " << b.label;
            }
        }
    }
    // The heap: the copy's new address, the freed node's, as printed in
    // this display and in the one before the move.
    if (repeated) {
        EXPECT_EQ(frame.at("heap"), "No move since display " + std::to_string(x) +
                                        ": every block holds what it held there.");
    } else if (moves > 0) {
        const Disk &disk = state[static_cast<std::size_t>(to)].front();
        const std::string now = printed_at[disk.tag];
        // The moved disk's cell is marked in the display's text, on the
        // last row line, where the heads stand.
        EXPECT_EQ(frame.at("marked"), cell_text(now, disk));
        const std::vector<std::string> lines = split(run.displays[x]);
        EXPECT_NE(lines[lines.size() - 5].find(cell_text(now, disk)), std::string::npos);
        const std::string &heap = frame.at("heap");
        EXPECT_NE(heap.find("with put_at_head(alloc_node_or_exit(…)) and gets " + now),
                  std::string::npos)
            << heap;
        const std::regex freed("then del_head frees the old node at (0x[0-9a-f]+)\\.$");
        std::smatch m;
        ASSERT_TRUE(std::regex_search(heap, m, freed)) << heap;
        EXPECT_TRUE(std::regex_match(m[1].str(), address_pattern));
        EXPECT_NE(m[1], now) << "the copy is made before the old node is freed";
        // The display before the move showed the disk at the freed node.
        std::size_t earlier = x;
        while (earlier > 0 && moves_before(run, earlier) >= moves) {
            --earlier;
        }
        EXPECT_NE(run.displays[earlier].find(cell_text(m[1], disk)), std::string::npos)
            << "display " << earlier + 1 << " shows " << disk.tag << " at " << m[1];
    }
}

Played played_run(const std::string &output, const Contents &sorted)
{
    Played run;
    run.sorted = sorted;
    const int n = static_cast<int>(sorted.size());
    run.states = classic_states({sorted, {}, {}}, n, 0, 2);
    run.shown = shown_moves(run.states);
    run.displays = displays_of(output);
    EXPECT_EQ(run.displays.size(), run.shown.size());
    EXPECT_EQ(run.shown.size(), display_count(n));
    return run;
}

// ---- Cases: make draw ----------------------------------------------------------

struct DrawCase {
    const char *name;
    std::function<long long()> second;
};

std::ostream &operator<<(std::ostream &out, const DrawCase &c)
{
    return out << c.name;
}

class Draws : public ::testing::TestWithParam<DrawCase> {};

TEST_P(Draws, PagePlaysWhatTheProgramsPrinted)
{
    const long long second = GetParam().second();
    const fs::path folder = case_folder(GetParam().name);
    const RunResult result = draw(second, folder);
    ASSERT_TRUE(result.exited && result.status == 0) << describe(result);
    EXPECT_EQ(result.err, "");
    const fs::path out = folder / "out";
    EXPECT_EQ(result.out, "make draw: drew second " + std::to_string(second) + " into " +
                              (out / "index.html").string() + "\n");
    // One page that holds everything: nothing else in the folder but the
    // list of what the draw put there, which names the page alone; nothing
    // fetched from elsewhere.
    std::set<std::string> files;
    for (const auto &entry : fs::directory_iterator(out)) {
        files.insert(entry.path().filename().string());
    }
    EXPECT_EQ(files, (std::set<std::string>{".linked-demos-draw", "index.html"}));
    EXPECT_EQ(read_file(out / ".linked-demos-draw"), "index.html\n");
    const std::string html = read_file(out / "index.html");
    for (const char *outside : {" src=", "<link", "@import", "url(http", "https:"}) {
        EXPECT_EQ(html.find(outside), std::string::npos) << outside;
    }
    std::vector<std::string> actions = xor_actions();
    for (const auto &list : {sort_actions(), bst_actions(kBstSteps)}) {
        actions.insert(actions.end(), list.begin(), list.end());
    }
    actions.insert(actions.end(),
                   {"open towers/1", "snap towers-first", "key End", "snap towers-last"});
    Frames frames = play(out / "index.html", actions, folder);
    check_xor(frames, second);
    check_sort(frames, second);
    check_bst(frames);
    const Generation drawn = generation(second);
    const std::size_t n = drawn.list.size();
    const Frame &first = frames["towers-first"];
    const Frame &last = frames["towers-last"];
    if (n == 0) {
        EXPECT_NE(first.at("event").find("This second draws no list"), std::string::npos);
    } else if (n > 16) {
        EXPECT_EQ(
            first.at("event"),
            "This run of " + std::to_string(n) + " nodes writes " +
                [&] {
                    std::string count = display_count_text(static_cast<int>(n));
                    for (int at = static_cast<int>(count.size()) - 3; at > 0; at -= 3) {
                        count.insert(static_cast<std::size_t>(at), ",");
                    }
                    return count;
                }() +
                " tower displays; the player plays runs of at most 16 nodes, so only the "
                "lists and the sort are shown and list_hanoi was stopped after its sorted "
                "list.");
        EXPECT_EQ(first.at("picture"), "");
    } else {
        // The first and last displays, without the run's own text: their
        // states, addresses masked.
        Contents sorted = drawn.list;
        indexed_exchange_sort(sorted);
        const std::uint64_t count = display_count(static_cast<int>(n));
        EXPECT_EQ(first.at("position"), "display 1 of " + std::to_string(count));
        EXPECT_EQ(last.at("position"),
                  "display " + std::to_string(count) + " of " + std::to_string(count));
        Towers start;
        start[0] = sorted;
        Towers end;
        end[2] = sorted;
        for (const auto &[frame, state] : {std::pair{&first, start}, std::pair{&last, end}}) {
            std::vector<ShownTowers> parsed;
            ASSERT_TRUE(parse_displays(frame->at("lines") + "\n", parsed));
            ASSERT_EQ(parsed.size(), 1U);
            EXPECT_EQ(without_addresses(parsed[0]), state);
            EXPECT_EQ(masked(frame->at("lines")).find("0x"), std::string::npos);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Seconds, Draws,
    ::testing::Values(
        // The size that make draw NODES=4 draws: 18 displays, two states
        // shown twice in a row.
        DrawCase{"FourNodes", [] { return second_with_nodes(4); }},
        // The largest run that is played (65,790 displays), against an
        // off-by-one in the limit.
        DrawCase{"SixteenNodes", [] { return second_with_nodes(16); }},
        // The smallest run that is not played: the lists and the sort only.
        DrawCase{"SeventeenNodes", [] { return second_with_nodes(17); }},
        // An 18-node run writes 356 MB; only its lists are read.
        DrawCase{"EighteenNodes", [] { return second_with_nodes(18); }},
        // No list at all: list_hanoi ends with status 6.
        DrawCase{"NoList", [] { return second_with_nodes(0); }},
        // One disk: two displays, the smallest run.
        DrawCase{"OneNode", [] { return second_with_nodes(1); }},
        // Equal values in one list: the sort is not stable, so the moved
        // marks follow the tags, not the values alone.
        DrawCase{"EqualValues",
                 [] {
                     return second_where("equal values in 3 to 6 nodes", [](const Generation &g) {
                         std::set<std::int64_t> values;
                         for (const auto &disk : g.list) {
                             values.insert(disk.data);
                         }
                         return g.list.size() >= 3 && g.list.size() <= 6 &&
                                values.size() < g.list.size();
                     });
                 }},
        // list_xor keeps no text: the result is its empty head.
        DrawCase{"NothingSurvives",
                 [] {
                     return first_second_that_draws("no xor survivor", [](long long t) {
                         return survivors(xor_draws(t)) == 0;
                     });
                 }},
        // list_xor keeps all six texts: no shared marks, six traces.
        DrawCase{"SixSurvive",
                 [] {
                     return first_second_that_draws("six xor survivors", [](long long t) {
                         return survivors(xor_draws(t)) == 6;
                     });
                 }},
        // A text twice in A and nowhere in B survives twice, each traced to
        // its own node.
        DrawCase{"TwiceInA",
                 [] {
                     return first_second_that_draws("a text twice in A only", [](long long t) {
                         const XorDraws d = xor_draws(t);
                         for (const auto &text : d.a) {
                             if (std::count(d.a.begin(), d.a.end(), text) == 2 &&
                                 !holds(d.b, text)) {
                                 return true;
                             }
                         }
                         return false;
                     });
                 }}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- Cases: the player, on a run kept here ----------------------------------------

// The page of the run at `second`, drawn by draw-pictures from outputs that
// this test kept, so that every address on the page can be held against
// what list_hanoi printed.
struct KeptRun {
    fs::path page;
    std::string output;
    Contents sorted;
};

KeptRun kept_run(long long second, const fs::path &folder)
{
    KeptRun kept;
    for (const std::string program : {"list_xor", "bst_demo", "list_hanoi"}) {
        RunOptions options = program == "bst_demo" ? RunOptions{} : fixed_clock(second);
        const RunResult result = run_program(bin_dir + "/" + program, options);
        EXPECT_TRUE(result.exited) << describe(result);
        write_file(folder / (program + ".txt"), result.out);
        if (program == "list_hanoi") {
            kept.output = result.out;
        }
    }
    RunOptions options;
    options.args = {std::to_string(second), (folder / "list_xor.txt").string(),
                    (folder / "bst_demo.txt").string(), folder.string()};
    options.stdin_mode = StdinMode::File;
    options.stdin_file = (folder / "list_hanoi.txt").string();
    const RunResult drawn = run_program(bin_dir + "/draw-pictures", options);
    EXPECT_TRUE(drawn.exited && drawn.status == 0) << describe(drawn);
    kept.page = folder / "index.html";
    Generation generated = generation(second);
    kept.sorted = generated.list;
    indexed_exchange_sort(kept.sorted);
    return kept;
}

// Every field of a frame but its render time and the numbers of its nodes.
Frame shown_part(Frame frame)
{
    frame.erase("renderMs");
    // Which nodes drew the frame is not what it shows: a call's row folded
    // away and listed again is a new node.
    frame.erase("drawnNodes");
    return frame;
}

// Four disks: every display in turn under the → key, each against the
// program's text and the model, the address naming it; each ← restores the
// frame before exactly; End, Home, space and the speed keys.
TEST(Player, FourNodesStepByStepAndBack)
{
    const fs::path folder = case_folder("player four");
    const KeptRun kept = kept_run(second_with_nodes(4), folder);
    const Played run = played_run(kept.output, kept.sorted);
    const std::size_t count = run.shown.size();
    std::vector<std::string> actions = {"open"};
    for (std::size_t x = 0; x < count; ++x) {
        actions.push_back("snap d" + std::to_string(x + 1));
        actions.emplace_back("key ArrowRight");
        actions.push_back("snap forward" + std::to_string(x + 1));
        actions.emplace_back("key ArrowLeft");
        actions.push_back("snap back" + std::to_string(x + 1));
        actions.emplace_back("key ArrowRight");
    }
    actions.insert(actions.end(), {"key Home", "snap home", "key End", "snap end", "key +",
                                   "snap faster", "key -", "key -", "snap slower", "key Space",
                                   "snap playing", "key Space", "snap paused"});
    Frames frames = play(kept.page, actions, folder);
    const CodePlaces places = code_places();
    for (std::size_t x = 0; x < count; ++x) {
        const std::string name = std::to_string(x + 1);
        check_display(frames["d" + name], run, x, places);
        // The address names each frame once it is painted.
        EXPECT_EQ(frames["d" + name]["hash"], "#towers/" + name);
        if (x + 1 < count) {
            EXPECT_EQ(shown_part(frames["forward" + name]),
                      shown_part(frames["d" + std::to_string(x + 2)]));
            EXPECT_EQ(shown_part(frames["back" + name]), shown_part(frames["d" + name]))
                << "→ then ← at display " << name;
        } else {
            EXPECT_EQ(shown_part(frames["forward" + name]), shown_part(frames["d" + name]))
                << "→ at the last display stays";
            EXPECT_EQ(shown_part(frames["back" + name]),
                      shown_part(frames["d" + std::to_string(x)]));
        }
    }
    EXPECT_EQ(frames["home"]["frame"], "#towers/1");
    EXPECT_EQ(frames["end"]["frame"], "#towers/" + std::to_string(count));
    EXPECT_EQ(frames["faster"]["speed"], "8 a second");
    EXPECT_EQ(frames["slower"]["speed"], "2 a second");
    EXPECT_EQ(frames["playing"]["playing"], "true");
    EXPECT_EQ(frames["paused"]["playing"], "false");
}

// The heap panel of four disks: before the first move, the block that no
// disk holds says where it came from and which copy gets it; the toggle
// shows every address of the picture and the panel as an offset from the
// run's lowest block (the printed text stays as printed) and back; the
// command that replays the run.
TEST(Player, HeapBlocksOffsetsAndReplay)
{
    const fs::path folder = case_folder("player heap");
    const long long second = second_with_nodes(4);
    const KeptRun kept = kept_run(second, folder);
    const Played run = played_run(kept.output, kept.sorted);
    Frames frames = play(kept.page,
                         {"open towers/1", "snap start", "open towers/3", "click #address-offsets",
                          "snap offsets", "click #address-offsets", "snap absolute"},
                         folder);
    // The addresses that the run printed, each display's by tag.
    std::vector<std::map<std::string, std::uint64_t>> at;
    std::uint64_t lowest = UINT64_MAX;
    for (const std::string &display : run.displays) {
        std::vector<ShownTowers> parsed;
        ASSERT_TRUE(parse_displays(display + "\n", parsed));
        at.emplace_back();
        for (const auto &tower : parsed.at(0)) {
            for (const ShownDisk &disk : tower) {
                at.back()[disk.tag] = disk.address;
                lowest = std::min(lowest, disk.address);
            }
        }
    }
    const auto hex = [](std::uint64_t value) {
        std::ostringstream out;
        out << "0x" << std::hex << value;
        return out.str();
    };
    Contents generated = generation(second).list;
    const bool exchanged = indexed_exchange_sort(generated) > 0;
    // Display 2 follows move 1, which moved the smallest disk.
    const std::string first_copy = hex(at[1][run.sorted[0].tag]);
    std::vector<std::string> blocks = split(frames["start"]["blocks"]);
    ASSERT_EQ(blocks.size(), run.sorted.size() + 2);
    EXPECT_EQ(blocks[0], "block|holds");
    std::size_t free_blocks = 0;
    for (std::size_t b = 1; b < blocks.size(); ++b) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(blocks[b], m, std::regex("(0x[0-9a-f]+)\\|(.*)")))
            << blocks[b];
        const auto disk = std::find_if(run.sorted.begin(), run.sorted.end(), [&](const Disk &d) {
            return hex(at[0][d.tag]) == m[1].str();
        });
        if (disk != run.sorted.end()) {
            EXPECT_EQ(m[2].str(), std::to_string(disk->data) + " " + disk->tag + " on Tower 1");
            continue;
        }
        ++free_blocks;
        EXPECT_EQ(m[1].str(), first_copy);
        EXPECT_EQ(m[2].str(), exchanged ? "no disk yet: the sort's swap took its scratch node here "
                                          "and freed it; malloc hands it back for move 1's copy"
                                        : "no disk yet: malloc hands it out for move 1's copy");
    }
    EXPECT_EQ(free_blocks, 1U);
    // Offsets in the picture, the table and the sentence; the text as
    // printed.
    const Frame &offsets = frames["offsets"];
    EXPECT_EQ(offsets.at("lines"), run.displays[2]);
    for (const std::string &line : split(offsets.at("disks"))) {
        const std::vector<std::string> f = split(line, '|');
        ASSERT_EQ(f.size(), 6U) << line;
        const std::string tag = f[4].substr(f[4].find(' ') + 1);
        std::ostringstream offset;
        offset << "+0x" << std::hex << at[2][tag] - lowest;
        EXPECT_EQ(f[5], offset.str()) << line;
    }
    for (const std::string &block : split(offsets.at("blocks"))) {
        EXPECT_TRUE(block == "block|holds" || block.rfind("+0x", 0) == 0) << block;
    }
    EXPECT_EQ(std::regex_search(offsets.at("heap"), std::regex("(^|[^+])0x")), false)
        << offsets.at("heap");
    EXPECT_NE(offsets.at("heap").find("gets +0x"), std::string::npos) << offsets.at("heap");
    // And back: every address as printed.
    const Frame &absolute = frames["absolute"];
    for (const std::string &line : split(absolute.at("disks"))) {
        const std::vector<std::string> f = split(line, '|');
        ASSERT_EQ(f.size(), 6U) << line;
        EXPECT_EQ(f[5], hex(at[2][f[4].substr(f[4].find(' ') + 1)])) << line;
    }
    const std::string replay = absolute.at("replay");
    for (const std::string &command : {"linked-demos draw --at " + std::to_string(second),
                                       "make draw AT=" + std::to_string(second)}) {
        EXPECT_NE(replay.find(command), std::string::npos) << replay;
    }
    EXPECT_NE(replay.find("the address space is laid out anew each run"), std::string::npos);
}

// Five disks: each display reached by a step forward, by a step back, by
// a jump and by opening the page at it has the same markup, picture and
// panels, and the same scroll of the code and the calls, as the page
// opened at that display draws: a step that brings the page's parts to
// the new frame in place leaves nothing of the frame before (an attribute,
// a row, a disk on its old tower, a scroll), in ordinary and class mode.
TEST(Player, EveryWayToAFrameGivesTheSameMarkup)
{
    const fs::path folder = case_folder("player markup");
    const KeptRun kept = kept_run(second_with_nodes(5), folder);
    const std::size_t count = 38;
    std::vector<std::string> actions = {"open"};
    for (std::size_t x = 1; x <= count; ++x) {
        actions.push_back("snap f" + std::to_string(x));
        actions.emplace_back("key ArrowRight");
    }
    for (std::size_t x = count; x >= 1; --x) {
        actions.push_back("snap b" + std::to_string(x));
        actions.emplace_back("key ArrowLeft");
    }
    // Jumps far across the run, each into a frame of another shape: the
    // last display, the first, a repeat (display 3 repeats display 2's
    // towers at 5 disks), the middle.
    const std::vector<std::size_t> jumps = {38, 1, 3, 20};
    for (const std::size_t x : jumps) {
        actions.push_back("fill #jump " + std::to_string(x));
        actions.emplace_back("key Enter");
        actions.push_back("snap j" + std::to_string(x));
    }
    // Class mode, where the calls scroll: stepping forward against the
    // page opened at each display.
    actions.emplace_back("viewport 1280 720");
    actions.emplace_back("open towers/14");
    actions.emplace_back("key c");
    for (std::size_t x = 14; x <= 24; ++x) {
        actions.push_back("snap c" + std::to_string(x));
        actions.emplace_back("key ArrowRight");
    }
    for (std::size_t x = 1; x <= count; ++x) {
        actions.emplace_back("viewport 1280 900");
        actions.push_back("open towers/" + std::to_string(x));
        actions.push_back("snap o" + std::to_string(x));
        if (x >= 14 && x <= 24) {
            actions.emplace_back("viewport 1280 720");
            actions.push_back("open towers/" + std::to_string(x));
            actions.emplace_back("key c");
            actions.push_back("snap oc" + std::to_string(x));
        }
    }
    Frames frames = play(kept.page, actions, folder);
    for (std::size_t x = 1; x <= count; ++x) {
        const std::string at = std::to_string(x);
        const Frame &opened = frames["o" + at];
        ASSERT_EQ(opened.at("frame"), "#towers/" + at);
        ASSERT_NE(opened.at("markup").find("id=\"chain\""), std::string::npos) << at;
        std::vector<std::string> ways = {"f" + at, "b" + at};
        if (std::find(jumps.begin(), jumps.end(), x) != jumps.end()) {
            ways.push_back("j" + at);
        }
        for (const std::string &way : ways) {
            EXPECT_EQ(frames[way]["frame"], opened.at("frame")) << way;
            EXPECT_EQ(frames[way]["markup"], opened.at("markup")) << way;
            EXPECT_EQ(frames[way]["scrolls"], opened.at("scrolls")) << way;
        }
    }
    // The towers, the code, the heap's table and the calls are drawn in
    // place: every step, forward, back or a jump, keeps the picture, the
    // code's lines, the table's rows and the outermost call's row that the
    // page opened with.
    const std::vector<std::string> drawn = split(frames["f1"]["drawnNodes"], ' ');
    EXPECT_EQ(drawn.size(), 4U);
    for (const std::string &node : drawn) {
        EXPECT_NE(node, "0") << "a part not drawn: " << frames["f1"]["drawnNodes"];
    }
    for (const auto &[name, frame] : frames) {
        if (name[0] == 'f' || name[0] == 'b' || name[0] == 'j') {
            EXPECT_EQ(frame.at("drawnNodes"), frames["f1"]["drawnNodes"]) << name;
        }
    }
    // In class mode's tall frame five disks' towers are drawn larger one
    // under the other than side by side.
    const std::vector<double> tops = base_tops(frames["c14"]);
    ASSERT_EQ(tops.size(), 3U);
    EXPECT_LT(tops[0], tops[1]);
    EXPECT_LT(tops[1], tops[2]);
    bool scrolled = false;
    for (std::size_t x = 14; x <= 24; ++x) {
        const std::string at = std::to_string(x);
        const Frame &opened = frames["oc" + at];
        EXPECT_EQ(frames["c" + at]["markup"], opened.at("markup")) << "class mode, " << at;
        EXPECT_EQ(frames["c" + at]["scrolls"], opened.at("scrolls")) << "class mode, " << at;
        scrolled = scrolled || opened.at("scrolls").find("chain 0") == std::string::npos;
    }
    EXPECT_TRUE(scrolled) << "the calls never scrolled in class mode: the case shows nothing";
}

// Five disks: every display in turn, each against the program's text and
// the tests' model of the recursion (the calls listed, the call that made
// the last move even once it returned, the code marked); the picture's
// top the same at every display, repeats included; a click on a call of
// the map goes to the first display at which that call shows.
TEST(Player, FiveNodesEveryDisplayNamesItsCalls)
{
    const fs::path folder = case_folder("player five");
    const KeptRun kept = kept_run(second_with_nodes(5), folder);
    const Played run = played_run(kept.output, kept.sorted);
    const std::size_t count = run.shown.size();
    ASSERT_EQ(count, 38U);
    std::vector<std::string> actions = {"open"};
    for (std::size_t x = 0; x < count; ++x) {
        actions.push_back("snap d" + std::to_string(x + 1));
        actions.emplace_back("key ArrowRight");
    }
    // The calls clicked: the run's own (move 16), a call of one disk that
    // shows no display of its own (move 5: Tower 2 holds a disk, and its
    // source keeps one), one that shows the towers before its move onto an
    // empty tower (move 1), and one of 3 disks in
    // the second half (move 20).
    const std::vector<std::size_t> clicked = {16, 5, 1, 20};
    for (const std::size_t move : clicked) {
        actions.push_back("click #call-map circle[data-move=\"" + std::to_string(move) + "\"]");
        actions.push_back("snap call" + std::to_string(move));
    }
    Frames frames = play(kept.page, actions, folder);
    const CodePlaces places = code_places();
    const int n = 5;
    const std::vector<ModelShow> shows = recursion_shows(n);
    for (std::size_t x = 0; x < count; ++x) {
        const Frame &frame = frames["d" + std::to_string(x + 1)];
        check_display(frame, run, x, places);
        EXPECT_EQ(frame.at("pictureTop"), frames["d1"]["pictureTop"])
            << "the picture moved at display " << x + 1;
    }
    for (const std::size_t move : clicked) {
        // The first display whose active calls hold the call, or, for one
        // that shows none, the first after its move.
        std::size_t first = count;
        for (std::size_t x = 0; x < count && first == count; ++x) {
            for (const auto &[path, call] : by_path(n, shows[x].calls)) {
                first = call.move == move ? x : first;
            }
        }
        if (first == count) {
            first = 0;
            while (moves_before(run, first) < move) {
                ++first;
            }
        }
        EXPECT_EQ(frames["call" + std::to_string(move)]["frame"],
                  "#towers/" + std::to_string(first + 1))
            << "call " << move;
    }
}

// Sixteen disks, the largest run played: displays reached by every way
// there is (End, Home, the address's #, the move field), each against the
// program's text, the model's chain of calls and the code line; a repeated
// display; and the page's load and step times, recorded.
TEST(Player, SixteenNodesJumpsAndTimes)
{
    const fs::path folder = case_folder("player sixteen");
    const KeptRun kept = kept_run(second_with_nodes(16), folder);
    const Played run = played_run(kept.output, kept.sorted);
    const std::size_t count = run.shown.size();
    ASSERT_EQ(count, 65790U);
    // The first repeated display, and one deep in the run.
    std::vector<std::size_t> repeats;
    for (std::size_t x = 1; x < count; ++x) {
        if (moves_before(run, x) == moves_before(run, x - 1) &&
            (repeats.empty() || x > count / 2)) {
            repeats.push_back(x);
            if (repeats.size() == 2) {
                break;
            }
        }
    }
    ASSERT_EQ(repeats.size(), 2U);
    const std::size_t middle = 32767;  // the top call's own move, 2^15
    std::vector<std::string> actions = {"open",
                                        "snap first",
                                        "key End",
                                        "snap last",
                                        "key ArrowLeft",
                                        "snap before-last",
                                        "key ArrowRight",
                                        "snap last-again",
                                        "key Home",
                                        "snap home",
                                        "open towers/" + std::to_string(repeats[0] + 1),
                                        "snap repeat1",
                                        "open towers/" + std::to_string(repeats[1] + 1),
                                        "snap repeat2",
                                        "key ArrowRight",
                                        "snap after-repeat2",
                                        "key ArrowLeft",
                                        "snap repeat2-again",
                                        "click #calls-fold",
                                        "snap unfolded",
                                        "key ArrowRight",
                                        "snap unfolded-next",
                                        "fill #move " + std::to_string(middle),
                                        "key Enter",
                                        "snap move-jump",
                                        "open towers/" + std::to_string(middle),
                                        "time timed-step ArrowRight 30",
                                        "time timed-back ArrowLeft 30",
                                        "time timed-end End 1",
                                        "time timed-home Home 1",
                                        "open towers/" + std::to_string(middle),
                                        "key p",
                                        "time timed-predict ArrowLeft 30",
                                        "key p",
                                        "key c",
                                        "time timed-class ArrowRight 30"};
    Frames frames = play(kept.page, actions, folder);
    const CodePlaces places = code_places();
    check_display(frames["first"], run, 0, places);
    check_display(frames["last"], run, count - 1, places);
    check_display(frames["before-last"], run, count - 2, places);
    check_display(frames["repeat1"], run, repeats[0], places);
    check_display(frames["repeat2"], run, repeats[1], places);
    check_display(frames["after-repeat2"], run, repeats[1] + 1, places);
    EXPECT_EQ(shown_part(frames["last-again"]), shown_part(frames["last"]));
    EXPECT_EQ(shown_part(frames["repeat2-again"]), shown_part(frames["repeat2"]));
    EXPECT_EQ(shown_part(frames["home"]), shown_part(frames["first"]));
    EXPECT_EQ(frames["repeat1"]["event"].rfind("The same towers as display ", 0), 0U);
    // Sixteen calls and more fold their outer ones into one line, which a
    // click opens; it stays open from display to display.
    EXPECT_NE(frames["repeat2"]["calls"].find("\nfold|"), std::string::npos)
        << frames["repeat2"]["calls"];
    check_display(frames["unfolded"], run, repeats[1], places);
    check_display(frames["unfolded-next"], run, repeats[1] + 1, places);
    EXPECT_NE(frames["unfolded"]["calls"].find("\nfold open|"), std::string::npos);
    for (const char *name : {"unfolded", "unfolded-next"}) {
        EXPECT_EQ(frames[name]["calls"].find("\nfold|"), std::string::npos) << name;
        EXPECT_GE(split(frames[name]["calls"]).size(), 16U) << name;
    }
    // The move field goes to the first display of the state after it.
    std::size_t of_move = 0;
    while (moves_before(run, of_move) < middle) {
        ++of_move;
    }
    check_display(frames["move-jump"], run, of_move, places);
    // The times, for the log and a file; a benchmark, not a check.
    std::ostringstream times;
    times << "16-node page (" << fs::file_size(kept.page) << " bytes): load "
          << frames["open"]["load ms"] << " ms";
    for (const char *name : {"step", "back", "end", "home", "predict", "class"}) {
        const std::string timed = std::string("timed-") + name;
        times << "; " << name << ": key to painted frame " << frames[timed]["keyToPaint median ms"]
              << " ms median, " << frames[timed]["keyToPaint max ms"] << " largest (drawing "
              << frames[timed]["render median ms"] << ", with the protocol's round trip "
              << frames[timed]["step median ms"] << ")";
    }
    std::cout << times.str() << "\n";
    write_file(fs::path(DRAW_TEST_DIR) / "player-times.txt", times.str() + "\n");
}

// The keyboard alone reaches every control, in the page's order; at a
// phone's width nothing runs off the page sideways; the screenshot of the
// page as users get it is kept beside the test.
TEST(Player, KeyboardReachesEveryControlAndPhoneWidthFits)
{
    const fs::path folder = case_folder("player keys");
    const KeptRun kept = kept_run(second_with_nodes(4), folder);
    const fs::path shot = fs::path(DRAW_TEST_DIR) / "page.png";
    fs::remove(shot);
    Frames frames = play(kept.page,
                         {"open towers/6", "tabs 16", "shot " + shot.string(), "viewport 390 844",
                          "snap phone", "open sort/2", "snap phone-sort"},
                         folder);
    const std::vector<std::string> reached = split(frames["tabs"]["reached"]);
    for (const char *control : {"tab-xor", "tab-sort", "tab-towers", "tab-bst", "first", "back",
                                "play", "forward", "last", "speed", "jump", "move"}) {
        EXPECT_TRUE(std::find(reached.begin(), reached.end(), control) != reached.end())
            << control << " is not reached by Tab:\n"
            << frames["tabs"]["reached"];
    }
    EXPECT_EQ(frames["phone"]["scrollWidth"], "390");
    EXPECT_EQ(frames["phone-sort"]["scrollWidth"], "390");
    ASSERT_TRUE(fs::exists(shot));
    EXPECT_EQ(read_file(shot).substr(0, 8), "\x89PNG\r\n\x1a\n");
}

// ---- Cases: predict mode, the keys, the code panels, class mode ------------------

// The number (from 1) of the one line of `file` after the line that starts
// function `name` whose text holds `text`; 0 when none does or several do.
int source_line(const char *file, const std::string &name, const std::string &text)
{
    const std::vector<std::string> lines = lines_of(read_file(file));
    const std::regex start("[^ /].*[ *&]" + name + "\\(.*[^;]");
    std::size_t at = 0;
    while (at < lines.size() && !std::regex_match(lines[at], start)) {
        ++at;
    }
    EXPECT_LT(at, lines.size()) << file << " defines no " << name;
    int found = 0;
    for (std::size_t i = at + 1; i < lines.size() && lines[i] != "}"; ++i) {
        if (lines[i].find(text) != std::string::npos) {
            found = found == 0 ? static_cast<int>(i + 1) : -1;
        }
    }
    EXPECT_GT(found, 0) << file << ": " << name << " holds \"" << text << "\" not once";
    return found;
}

std::string trimmed(const std::string &text)
{
    const std::size_t start = text.find_first_not_of(' ');
    return start == std::string::npos ? "" : text.substr(start);
}

// What the code panel should mark: "N: the line's text".
std::string code_mark(const char *file, const std::string &name, const std::string &text)
{
    const int line = source_line(file, name, text);
    const std::vector<std::string> lines = lines_of(read_file(file));
    return line > 0 ? std::to_string(line) + ": " + trimmed(lines[line - 1]) : "";
}

// The sort's comparisons: [i, j, exchanged] in order, on a copy of the
// generated list.
std::vector<std::tuple<std::size_t, std::size_t, bool>> sort_steps(Contents list)
{
    std::vector<std::tuple<std::size_t, std::size_t, bool>> steps;
    for (std::size_t i = 0; i + 1 < list.size(); ++i) {
        for (std::size_t j = i + 1; j < list.size(); ++j) {
            const bool exchange = list[j].data < list[i].data;
            steps.emplace_back(i, j, exchange);
            if (exchange) {
                std::swap(list[i], list[j]);
            }
        }
    }
    return steps;
}

// Predict mode in the sort, bst_demo and list_xor: a right and a wrong
// answer graded against the run, the score, the frame shown after; and
// each story's code panel marking the line of the step, against the line
// found here in the source, with no text hidden sideways at 1280 px.
TEST(Player, PredictModeAndCodePanels)
{
    const fs::path folder = case_folder("player predict");
    const long long second =
        second_where("4 to 6 nodes, the first two in order", [](const Generation &g) {
            return g.list.size() >= 4 && g.list.size() <= 6 && g.list[1].data >= g.list[0].data;
        });
    const KeptRun kept = kept_run(second, folder);
    const auto steps = sort_steps(generation(second).list);
    ASSERT_FALSE(std::get<2>(steps[0])) << "the first comparison exchanges nothing";
    const XorDraws draws = xor_draws(second);
    const bool a0_kept = !holds(draws.b, draws.a[0]);
    // The frames of bst_demo with predict mode off, to find its questions.
    std::vector<std::string> walk = {"open bst/1"};
    for (std::size_t i = 0; i < kBstSteps; ++i) {
        walk.push_back("snap bst-" + std::to_string(i + 1));
        walk.emplace_back("key ArrowRight");
    }
    Frames bst = play(kept.page, walk, folder);
    std::size_t compare = 0;   // the first comparison's frame, from 1
    std::size_t deletion = 0;  // the first deletion's case
    for (std::size_t i = kBstSteps; i >= 1; --i) {
        const std::string &event = bst["bst-" + std::to_string(i)]["event"];
        compare = event.rfind("Compare ", 0) == 0 ? i : compare;
        deletion = event.rfind("Case: ", 0) == 0 ? i : deletion;
    }
    ASSERT_GT(compare, 1U);
    ASSERT_GT(deletion, 1U);
    int key = 0;
    int with = 0;
    ASSERT_EQ(std::sscanf(bst["bst-" + std::to_string(compare)]["event"].c_str(),
                          "Compare %d with %d", &key, &with),
              2);
    const std::string way = key < with ? "ArrowLeft" : "ArrowRight";
    const std::string at = std::to_string(compare - 1);
    Frames frames =
        play(kept.page,
             {// The sort: comparison 1 exchanges nothing (answered right, n),
              // comparison 2 answered wrong.
              "open sort/1", "key p", "snap sort-off-score", "key ArrowRight", "snap sort-q1",
              "key n", "snap sort-a1", "key Enter", "snap sort-r1", "key ArrowRight",
              "snap sort-q2", std::string("key ") + (std::get<2>(steps[1]) ? "n" : "y"),
              "snap sort-a2", "key Space", "snap sort-r2",
              // The frames of the code panel, predict mode off.
              "key p", "key Home", "key ArrowRight", "snap sort-compare",
              "open sort/" + std::to_string(std::get<2>(steps[1]) ? 4 : 5), "snap sort-second",
              // bst_demo: its first comparison, answered right by an arrow; its
              // first deletion's case (65, alone in the tree: no child),
              // answered wrong.
              "open bst/" + at, "key p", "key PageDown", "key PageDown", "snap bst-q", "key " + way,
              "snap bst-a", "key Enter", "snap bst-r", "open bst/" + std::to_string(deletion - 1),
              "key p", "key PageDown", "snap case-q", "key 4", "snap case-a", "key 1",
              "snap case-again", "key Enter", "snap case-r",
              // list_xor: A[0]'s verdict, by y or n.
              "open xor/4", "key p", "key ArrowRight", "snap xor-q",
              std::string("key ") + (a0_kept ? "y" : "n"), "snap xor-a", "key Enter", "snap xor-r",
              "key p", "open xor/2", "snap xor-compare"},
             folder);
    // A question holds the frame back; its verdict; the frame after it.
    EXPECT_EQ(frames["sort-off-score"]["score"], "Score: 0 right of 0");
    EXPECT_EQ(frames["sort-q1"]["frame"], "#sort/1") << "the question holds the frame back";
    EXPECT_NE(frames["sort-q1"]["prompt"].find("Comparison 1 of"), std::string::npos);
    EXPECT_EQ(frames["sort-q1"]["announced"].rfind(frames["sort-q1"]["prompt"], 0), 0U)
        << "the question is announced";
    EXPECT_EQ(frames["sort-a1"]["score"], "Score: 1 right of 1");
    EXPECT_EQ(frames["sort-a1"]["verdict"].rfind("Right.", 0), 0U) << frames["sort-a1"]["verdict"];
    EXPECT_EQ(frames["sort-a1"]["frame"], "#sort/1");
    EXPECT_EQ(frames["sort-r1"]["frame"], "#sort/2");
    EXPECT_EQ(frames["sort-r1"]["prompt"].find("Comparison"), std::string::npos);
    EXPECT_EQ(frames["sort-q2"]["frame"], "#sort/2") << "no exchange frame between";
    EXPECT_NE(frames["sort-q2"]["prompt"].find("Comparison 2 of"), std::string::npos);
    EXPECT_EQ(frames["sort-a2"]["score"], "Score: 1 right of 2");
    EXPECT_EQ(frames["sort-a2"]["verdict"].rfind("Not so", 0), 0U);
    EXPECT_NE(frames["sort-a2"]["announced"].find("Not so"), std::string::npos)
        << "the verdict is announced";
    EXPECT_EQ(frames["sort-r2"]["frame"], "#sort/3");
    EXPECT_EQ(frames["bst-q"]["frame"], "#bst/" + at);
    EXPECT_EQ(frames["bst-q"]["scrollY"], "0") << "a second PageDown while asked scrolled the page";
    EXPECT_NE(frames["bst-q"]["prompt"].find("is at " + std::to_string(with)), std::string::npos)
        << frames["bst-q"]["prompt"];
    EXPECT_EQ(frames["bst-a"]["score"], "Score: 1 right of 1");
    EXPECT_NE(frames["bst-a"]["choices"].find(
                  way + "|" + (way == "ArrowLeft" ? "← Left" : "Right →") + "|right|"),
              std::string::npos)
        << frames["bst-a"]["choices"];
    EXPECT_EQ(frames["bst-r"]["frame"], "#bst/" + std::to_string(compare));
    EXPECT_EQ(frames["bst-r"]["event"], bst["bst-" + std::to_string(compare)]["event"]);
    EXPECT_NE(frames["case-q"]["prompt"].find("found 65"), std::string::npos)
        << frames["case-q"]["prompt"];
    EXPECT_EQ(frames["case-a"]["score"], "Score: 0 right of 1");
    EXPECT_EQ(frames["case-again"]["score"], "Score: 0 right of 1") << "one answer a question";
    EXPECT_NE(frames["case-a"]["choices"].find("1|1: no child|right|"), std::string::npos)
        << frames["case-a"]["choices"];
    EXPECT_NE(frames["case-a"]["choices"].find("4|4: two children|wrong|"), std::string::npos);
    EXPECT_EQ(frames["case-r"]["frame"], "#bst/" + std::to_string(deletion));
    EXPECT_EQ(frames["xor-q"]["frame"], "#xor/4");
    EXPECT_EQ(frames["xor-a"]["score"], "Score: 1 right of 1");
    EXPECT_EQ(frames["xor-r"]["frame"], "#xor/5");
    EXPECT_NE(frames["xor-r"]["event"].find(a0_kept ? "kept" : "dropped"), std::string::npos);
    // The code panels: file and functions named, the step's line marked.
    EXPECT_EQ(frames["sort-compare"]["codeTitle"], "list_hanoi/func.cpp: sort, swap");
    EXPECT_EQ(frames["sort-compare"]["codeMarks"],
              code_mark(FUNC_CPP, "sort", "if (later->data < low->data)"));
    EXPECT_EQ(frames["sort-second"]["codeMarks"],
              std::get<2>(steps[1]) ? code_mark(FUNC_CPP, "sort", "swap(low, later);")
                                    : code_mark(FUNC_CPP, "sort", "if (later->data < low->data)"));
    EXPECT_EQ(frames["bst-r"]["codeMarks"],
              code_mark(BST_FUNC_CPP, "add_node", "TreeNode *below = key < last->key ?"))
        << "the first comparison of an insertion";
    EXPECT_EQ(frames["case-r"]["codeMarks"],
              code_mark(BST_FUNC_CPP, "del_node", "TreeNode *child ="));
    EXPECT_EQ(frames["xor-compare"]["codeMarks"],
              code_mark(XOR_FUNC_CPP, "occurs_in", "std::strcmp(text, other.text)"));
    EXPECT_EQ(frames["xor-r"]["codeMarks"],
              a0_kept ? code_mark(XOR_FUNC_CPP, "add_tail", "std::memcpy(list->text")
                      : code_mark(XOR_FUNC_CPP, "append_survivors", "if (!occurs_in("));
    for (const char *name : {"sort-compare", "bst-r", "case-r", "xor-compare", "xor-r"}) {
        EXPECT_EQ(frames[name]["overflowing"], "") << name << ": text hidden sideways at 1280 px";
    }
}

// The keys and the controls on a 4-node run: Space after a mouse click on
// each control plays; a control reached by the keyboard keeps Space and
// Enter; a number field keeps its keys, and its Enter jumps and gives the
// keys back; PageDown and PageUp step; keys with Ctrl, Alt or Meta are the
// browser's; Play at the last frame starts from the first; numbers past
// the end; the slowest and fastest speeds; what a screen reader is told.
TEST(Player, KeysControlsAndNames)
{
    const fs::path folder = case_folder("player controls");
    const KeptRun kept = kept_run(second_with_nodes(4), folder);
    const Played run = played_run(kept.output, kept.sorted);
    const std::size_t count = run.shown.size();
    std::size_t repeat = 1;
    while (moves_before(run, repeat) != moves_before(run, repeat - 1)) {
        ++repeat;
    }
    std::vector<std::string> actions = {"open towers/" + std::to_string(repeat + 1), "snap repeat",
                                        "open towers/3", "snap start"};
    // Each control clicked, then Space: it plays (and Space pauses again).
    const std::vector<std::string> clicked = {"tab-towers", "first",      "back",    "forward",
                                              "last",       "speed",      "jump-go", "move-go",
                                              "class-mode", "ask-address"};
    for (const std::string &control : clicked) {
        actions.insert(actions.end(), {"open towers/3", "key - 3", "click #" + control, "key Space",
                                       "snap click-" + control, "key Space"});
    }
    actions.insert(actions.end(),
                   {// Play clicked plays; Space then pauses.
                    "open towers/3", "click #play", "key Space", "snap click-play",
                    // Reached by the keyboard: Space and Enter click.
                    "open towers/3", "focus #forward", "key Space", "snap focus-space", "key Enter",
                    "snap focus-enter", "focus #tab-bst", "key Enter", "snap focus-tab",
                    // A number field keeps its keys; Enter jumps and gives
                    // them back.
                    "open towers/3", "focus #jump", "key ArrowRight", "key Space", "key p",
                    "snap in-field", "fill #jump 5", "key Enter", "snap jumped", "key ArrowRight",
                    "snap after-jump", "fill #move 3", "key Enter", "snap moved", "key ArrowRight",
                    "snap after-move",
                    // Past the end.
                    "fill #jump 99999", "key Enter", "snap jump-past", "fill #move 99999",
                    "key Enter", "snap move-past",
                    // A clicker's keys.
                    "open towers/3", "key PageDown", "snap page-down", "key PageUp", "key PageUp",
                    "snap page-up",
                    // The browser's keys.
                    "key Control+ArrowRight", "key Alt+ArrowRight", "key Meta+ArrowRight",
                    "key Control+End", "key Control+p", "snap modified",
                    // Play at the last frame, at the slowest speed.
                    "key - 9", "snap slowest", "key End", "key Space", "snap replay", "key Space",
                    "key + 9", "snap fastest"});
    Frames frames = play(kept.page, actions, folder);
    EXPECT_EQ(frames["start"]["playing"], "false");
    for (const std::string &control : clicked) {
        EXPECT_EQ(frames["click-" + control]["playing"], "true")
            << "Space after a click on " << control;
        EXPECT_EQ(frames["click-" + control]["focused"], "") << control << " kept the keys";
    }
    EXPECT_EQ(frames["click-play"]["playing"], "false") << "Space after Play pauses";
    EXPECT_EQ(frames["focus-space"]["frame"], "#towers/4");
    EXPECT_EQ(frames["focus-space"]["playing"], "false");
    EXPECT_EQ(frames["focus-space"]["focused"], "forward");
    EXPECT_EQ(frames["focus-enter"]["frame"], "#towers/5");
    EXPECT_EQ(frames["focus-tab"]["frame"], "#bst/1");
    EXPECT_EQ(frames["in-field"]["frame"], "#towers/3");
    EXPECT_EQ(frames["in-field"]["playing"], "false");
    EXPECT_EQ(frames["in-field"]["predict"], "off");
    EXPECT_EQ(frames["jumped"]["frame"], "#towers/5");
    EXPECT_EQ(frames["jumped"]["focused"], "");
    EXPECT_EQ(frames["after-jump"]["frame"], "#towers/6");
    std::size_t of_move = 0;
    while (moves_before(run, of_move) < 3) {
        ++of_move;
    }
    EXPECT_EQ(frames["moved"]["frame"], "#towers/" + std::to_string(of_move + 1));
    EXPECT_EQ(frames["after-move"]["frame"], "#towers/" + std::to_string(of_move + 2));
    EXPECT_EQ(frames["jump-past"]["frame"], "#towers/" + std::to_string(count));
    EXPECT_EQ(frames["move-past"]["frame"], "#towers/" + std::to_string(count));
    EXPECT_EQ(frames["page-down"]["frame"], "#towers/4");
    EXPECT_EQ(frames["page-up"]["frame"], "#towers/2");
    EXPECT_EQ(frames["modified"]["frame"], "#towers/2") << "a key with Ctrl, Alt or Meta";
    EXPECT_EQ(frames["modified"]["predict"], "off");
    EXPECT_EQ(frames["slowest"]["speed"], "0.5 a second");
    EXPECT_EQ(frames["slowest"]["speedText"], "0.5 a second");
    EXPECT_EQ(frames["replay"]["frame"], "#towers/1") << "Play at the last frame";
    EXPECT_EQ(frames["replay"]["playing"], "true");
    EXPECT_EQ(frames["fastest"]["speedText"], "60 a second");
    // A screen reader: the frame's sentence, the tab selected in its
    // list, the speed in words, a name of its own for every control.
    const Frame &start = frames["start"];
    for (const Frame &frame : {frames["start"], frames["repeat"]}) {
        EXPECT_EQ(frame.at("announced"),
                  frame.at("repeat").empty() ? frame.at("event") : frame.at("repeat"));
    }
    // A repeat's sentence is its reason, in the move sentence's place.
    EXPECT_EQ(frames["repeat"]["event"].rfind(
                  "The same towers as display " + std::to_string(repeat) + ": ", 0),
              0U)
        << "display " << repeat + 1 << " repeats: " << frames["repeat"]["event"];
    EXPECT_EQ(start.at("tabs"), "tab-xor|in a tablist|false\ntab-sort|in a tablist|false\n"
                                "tab-towers|in a tablist|true\ntab-bst|in a tablist|false");
    EXPECT_EQ(start.at("speedText"), "4 a second");
    std::set<std::string> names;
    for (const std::string &line : split(start.at("names"))) {
        const std::string name = line.substr(line.find('|') + 1);
        EXPECT_FALSE(name.empty()) << line;
        EXPECT_TRUE(names.insert(name).second) << "two controls named " << name;
    }
}

// Predict mode in the towers of a 5-node run, by the keys alone once the
// address question is ticked: at one display the from-tower answered
// right, the to-tower wrong, the copy's block right; at a later one the
// other way round. The block's answer is held against the addresses that
// list_hanoi printed: the copy of move m at the display after it, the
// node that move m - 1 freed at a display before that move.
TEST(Player, PredictModeInTheTowers)
{
    const fs::path folder = case_folder("player towers predict");
    const KeptRun kept = kept_run(second_with_nodes(5), folder);
    const Played run = played_run(kept.output, kept.sorted);
    const std::size_t count = run.shown.size();
    // The printed top of tower t at the first display of `moves` moves made.
    const auto top_address = [&](std::size_t moves, int t) {
        std::size_t x = 0;
        while (x < count && moves_before(run, x) != moves) {
            ++x;
        }
        std::vector<ShownTowers> parsed;
        EXPECT_TRUE(x < count && parse_displays(run.displays[x] + "\n", parsed));
        std::ostringstream address;
        address << "0x" << std::hex << parsed.at(0).at(static_cast<std::size_t>(t)).front().address;
        return address.str();
    };
    // Move k's towers, from the classic states.
    const auto towers_of = [&](std::size_t k) {
        std::pair<int, int> move{-1, -1};
        for (int t = 0; t < 3; ++t) {
            const auto i = static_cast<std::size_t>(t);
            move.first = run.states[k - 1][i].size() > run.states[k][i].size() ? t : move.first;
            move.second = run.states[k - 1][i].size() < run.states[k][i].size() ? t : move.second;
        }
        return move;
    };
    // Displays (from 0) that follow a move of number 2 or more: the first,
    // and the last, of one more disk's run apart.
    std::vector<std::size_t> asked;
    for (std::size_t x = 1; x < count; ++x) {
        if (moves_before(run, x) >= 2 && moves_before(run, x) > moves_before(run, x - 1)) {
            asked.push_back(x);
        }
    }
    ASSERT_GE(asked.size(), 2U);
    const std::vector<std::size_t> at = {asked.front(), asked.back()};
    std::vector<std::string> actions = {"open towers/" + std::to_string(at[0]), "key p",
                                        "click #ask-address"};
    struct Expected {
        std::size_t moves;
        std::pair<int, int> towers;
        std::string copy, freed;
        bool reused;
    };
    std::vector<Expected> expected;
    for (std::size_t i = 0; i < at.size(); ++i) {
        const std::size_t m = moves_before(run, at[i]);
        const Expected e{m, towers_of(m), top_address(m, towers_of(m).second),
                         top_address(m - 2, towers_of(m - 1).first), false};
        expected.push_back(e);
        expected.back().reused = e.copy == e.freed;
        // At the first display the towers' second answer is the wrong
        // one, at the second the first answer and the block's.
        const bool first_right = i == 0;
        const int from = first_right ? e.towers.first : (e.towers.first + 1) % 3;
        const int to = first_right ? (e.towers.second + 1) % 3 : e.towers.second;
        const bool block_right = i == 0;
        const std::string block = expected.back().reused == block_right ? "r" : "n";
        const std::string name = "t" + std::to_string(i);
        if (i > 0) {
            actions.insert(actions.end(), {"fill #jump " + std::to_string(at[i]), "key Enter"});
        }
        actions.insert(actions.end(),
                       {"key ArrowRight", "snap " + name + "-from",
                        "key " + std::to_string(from + 1), "snap " + name + "-from-a", "key Enter",
                        "snap " + name + "-to", "key " + std::to_string(to + 1),
                        "snap " + name + "-to-a", "key Enter", "snap " + name + "-block",
                        "key " + block, "snap " + name + "-block-a", "key Enter",
                        "snap " + name + "-shown"});
    }
    Frames frames = play(kept.page, actions, folder);
    // Score after each answer: right, wrong, right; then wrong, right, wrong.
    const std::vector<std::string> scores = {"1 right of 1", "1 right of 2", "2 right of 3",
                                             "2 right of 4", "3 right of 5", "3 right of 6"};
    for (std::size_t i = 0; i < at.size(); ++i) {
        const std::string name = "t" + std::to_string(i);
        const std::string m = std::to_string(expected[i].moves);
        SCOPED_TRACE(name + ": display " + std::to_string(at[i] + 1) + ", move " + m);
        const std::string held = "#towers/" + std::to_string(at[i]);
        for (const char *step : {"-from", "-from-a", "-to", "-to-a", "-block", "-block-a"}) {
            EXPECT_EQ(frames[name + step]["frame"], held) << step << " showed the frame";
        }
        EXPECT_EQ(frames[name + "-from"]["prompt"],
                  "Move " + m + " of 31: from which tower does it take a disk?");
        EXPECT_NE(frames[name + "-to"]["prompt"].find("onto which tower"), std::string::npos);
        const std::string right_from = std::to_string(expected[i].towers.first + 1);
        const std::string right_to = std::to_string(expected[i].towers.second + 1);
        EXPECT_NE(frames[name + "-from-a"]["choices"].find(right_from + "|Tower " + right_from +
                                                           "|right|"),
                  std::string::npos)
            << frames[name + "-from-a"]["choices"];
        EXPECT_NE(
            frames[name + "-to-a"]["choices"].find(right_to + "|Tower " + right_to + "|right|"),
            std::string::npos)
            << frames[name + "-to-a"]["choices"];
        // The block question names the freed node's address as printed,
        // and the verdict the copy's.
        EXPECT_NE(frames[name + "-block"]["choices"].find("r|The block move " +
                                                          std::to_string(expected[i].moves - 1) +
                                                          " freed, " + expected[i].freed + "|"),
                  std::string::npos)
            << frames[name + "-block"]["choices"];
        const std::string &verdict = frames[name + "-block-a"]["verdict"];
        EXPECT_EQ(verdict.rfind(i == 0 ? "Right." : "Not so: ", 0), 0U) << verdict;
        EXPECT_NE(verdict.find("list_hanoi printed the copy at " + expected[i].copy +
                               " in display " + std::to_string(at[i] + 1)),
                  std::string::npos)
            << verdict;
        // The right block's choice marked right, whichever was given.
        const std::string right_block = expected[i].reused ? "r|" : "n|";
        std::size_t marked = 0;
        for (const std::string &choice : split(frames[name + "-block-a"]["choices"])) {
            marked += choice.find("|right|") != std::string::npos ? 1 : 0;
            if (choice.rfind(right_block, 0) == 0) {
                EXPECT_NE(choice.find("|right|"), std::string::npos) << choice;
            }
        }
        EXPECT_EQ(marked, 1U) << frames[name + "-block-a"]["choices"];
        for (std::size_t a = 0; a < 3; ++a) {
            const char *step = a == 0 ? "-from-a" : a == 1 ? "-to-a" : "-block-a";
            EXPECT_EQ(frames[name + step]["score"], "Score: " + scores[i * 3 + a]) << step;
        }
        // The frame revealed once the last answer is seen.
        EXPECT_EQ(frames[name + "-shown"]["frame"], "#towers/" + std::to_string(at[i] + 1));
        EXPECT_EQ(frames[name + "-shown"]["event"].rfind("Move " + m + " of 31: ", 0), 0U)
            << frames[name + "-shown"]["event"];
        EXPECT_EQ(frames[name + "-shown"]["lines"], run.displays[at[i]]);
    }
}

// The address after fast stepping and playing on the 16-node run, past
// the rate at which Chromium drops history.replaceState (200 in 10 s): once
// the keys stop or play pauses it names the frame shown, and a reload
// reopens that frame; a story named with no number opens at its first
// frame; class mode at 1280x720 holds the towers, the calls and the code
// in the first screen; a phone keeps the controls in reach beside the
// towers; at 200 px nothing scrolls sideways, the heap's table included.
TEST(Player, AddressClassModeAndNarrowScreens)
{
    const fs::path folder = case_folder("player address");
    const KeptRun kept = kept_run(second_with_nodes(16), folder);
    Frames frames = play(kept.page,
                         {"open towers/1",
                          "key ArrowRight 300",
                          "settle",
                          "snap stepped",
                          "reload",
                          "snap stepped-reloaded",
                          "key + 9",
                          "key Space",
                          "waitframe 560",
                          "key Space",
                          "snap paused",
                          "reload",
                          "snap paused-reloaded",
                          "open bst",
                          "snap bst",
                          "open sort",
                          "snap sort",
                          "open xor",
                          "snap xor",
                          "viewport 1280 720",
                          "open towers/9",
                          "key c",
                          "snap class",
                          "key p",
                          "key ArrowRight",
                          "key 1",
                          "snap class-asking",
                          "key p",
                          "viewport 390 844",
                          "open towers/9",
                          "scroll #picture svg",
                          "snap phone",
                          "key p",
                          "key ArrowRight",
                          "scroll #picture svg",
                          "snap phone-asking",
                          "key p",
                          "viewport 200 800",
                          "open towers/9",
                          "snap narrow"},
                         folder);
    EXPECT_EQ(frames["stepped"]["frame"], "#towers/301");
    EXPECT_EQ(frames["stepped-reloaded"]["frame"], "#towers/301");
    const std::string paused = frames["paused"]["frame"];
    EXPECT_GE(std::stoi(paused.substr(paused.find('/') + 1)), 560);
    EXPECT_EQ(frames["paused"]["hash"], paused) << "the address once play paused";
    EXPECT_EQ(frames["paused-reloaded"]["frame"], paused);
    for (const char *story : {"bst", "sort", "xor"}) {
        EXPECT_EQ(frames[story]["frame"], "#" + std::string(story) + "/1");
        EXPECT_EQ(frames[story]["tab"], "tab-" + std::string(story));
    }
    // Each part's top, bottom, left and right in the window.
    const auto box = [&frames](const std::string &frame, const std::string &part) {
        for (const std::string &line : split(frames[frame]["boxes"])) {
            const std::vector<std::string> f = split(line, ' ');
            if (f[0] == part && f.size() == 5) {
                return std::array<double, 4>{std::stod(f[1]), std::stod(f[2]), std::stod(f[3]),
                                             std::stod(f[4])};
            }
        }
        ADD_FAILURE() << frame << ": no " << part << " shown";
        return std::array<double, 4>{};
    };
    // A question of predict mode with its verdict shown takes its room from
    // the frame, which still fits the first screen.
    for (const char *frame : {"class", "class-asking"}) {
        for (const char *part : {"picture", "chain", "code"}) {
            const auto [top, bottom, left, right] = box(frame, part);
            EXPECT_GE(top, 0) << frame << ": " << part;
            EXPECT_LE(bottom, 720) << frame << ": " << part << " below the first screen";
            EXPECT_GE(left, 0) << frame << ": " << part;
            EXPECT_LE(right, 1280) << frame << ": " << part;
        }
    }
    const auto question = box("class-asking", "predict");
    EXPECT_LE(question[1], box("class-asking", "picture")[0]) << "the question over the towers";
    EXPECT_NE(frames["class-asking"]["verdict"], "") << "the verdict is shown";
    // The line that wrote the display in the code's view, which scrolls
    // within the first screen.
    const auto code = box("class", "code");
    const auto marked = box("class", "marked");
    EXPECT_GE(marked[0], code[0]) << "the marked line above the code's view";
    EXPECT_LE(marked[1], code[1]) << "the marked line below the code's view";
    EXPECT_EQ(frames["class"]["scrollWidth"], "1280");
    // Sixteen disks are drawn larger side by side than one tower under the
    // other in class mode's frame; on the narrow screens, one under the other.
    const std::vector<double> side = base_tops(frames["class"]);
    ASSERT_EQ(side.size(), 3U);
    EXPECT_EQ(side[0], side[1]);
    EXPECT_EQ(side[1], side[2]);
    for (const char *frame : {"phone", "narrow"}) {
        const std::vector<double> tops = base_tops(frames[frame]);
        ASSERT_EQ(tops.size(), 3U) << frame;
        EXPECT_LT(tops[0], tops[1]) << frame;
        EXPECT_LT(tops[1], tops[2]) << frame;
    }
    const auto picture = box("phone", "picture");
    EXPECT_LT(picture[0], 844) << "the towers in view";
    EXPECT_GT(picture[1], 0);
    for (const char *control : {"play", "forward", "back"}) {
        const auto [top, bottom, left, right] = box("phone", control);
        EXPECT_GE(top, 0) << control << " out of reach";
        EXPECT_LE(bottom, 844) << control;
        EXPECT_LE(right, 390) << control;
    }
    EXPECT_EQ(frames["phone"]["scrollWidth"], "390");
    // Predict mode's question stays in reach beside the towers too.
    const auto asked = box("phone-asking", "predict");
    EXPECT_GE(asked[0], 0) << "the question out of reach";
    EXPECT_LE(asked[1], 844) << "the question out of reach";
    EXPECT_LT(box("phone-asking", "picture")[0], 844) << "the towers in view";
    EXPECT_EQ(frames["narrow"]["scrollWidth"], "200");
    EXPECT_EQ(frames["narrow"]["overflowing"].find("TABLE"), std::string::npos)
        << frames["narrow"]["overflowing"];
    EXPECT_NE(frames["narrow"]["blocks"], "") << "the heap's table is there";
}

}  // namespace
