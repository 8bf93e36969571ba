// What `make draw` writes, end to end: scripts/draw-demos runs the built
// programs and the drawer at seconds chosen for what they draw, and each
// page is read back, its SVG pictures parsed and held against the programs'
// output and against oracles computed here (the rand draws after srand(T),
// the classic Hanoi moves, bst_demo's tree built beside). Then headless
// Chromium opens a page and reports each picture as it rendered.
#include "drawn_list.h"
#include "hanoi_model.h"
#include "hanoi_output.h"
#include "hanoi_schedule.h"
#include "read_whole.h"
#include "run.h"
#include "second_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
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

std::string unescaped(std::string text)
{
    const std::vector<std::pair<std::string, std::string>> entities = {
        {"&#45;", "-"},   {"&gt;", ">"},   {"&lt;", "<"},
        {"&quot;", "\""}, {"&#160;", " "}, {"&amp;", "&"}};
    for (const auto &[entity, plain] : entities) {
        for (std::size_t at = text.find(entity); at != std::string::npos;
             at = text.find(entity, at + plain.size())) {
            text.replace(at, entity.size(), plain);
        }
    }
    return text;
}

// ---- The pictures as dot draws them ------------------------------------------

struct SvgNode {
    std::vector<std::string> texts;
    double width = 0;  // of its outline
    double top = 0;    // least y of its outline
};
struct Svg {
    std::map<std::string, SvgNode> nodes;  // by title
    std::multiset<std::string> edges;      // "tail->head"
};

Svg read_svg(const fs::path &path)
{
    const std::string text = read_file(path);
    Svg svg;
    const std::regex group(R"re(<g id="[^"]*" class="(node|edge)">\n<title>([^<]*)</title>\n)re");
    const std::regex text_element(R"re(<text[^>]*>([^<]*)</text>)re");
    const std::regex number(R"(-?[0-9.]+)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), group);
         it != std::sregex_iterator(); ++it) {
        const auto start = static_cast<std::size_t>(it->position(0) + it->length(0));
        const std::string body = text.substr(start, text.find("</g>", start) - start);
        const std::string title = unescaped((*it)[2]);
        if ((*it)[1] == "edge") {
            svg.edges.insert(title);
            continue;
        }
        SvgNode &node = svg.nodes[title];
        for (auto t = std::sregex_iterator(body.begin(), body.end(), text_element);
             t != std::sregex_iterator(); ++t) {
            node.texts.push_back(unescaped((*t)[1]));
        }
        const std::size_t points = body.find("points=\"");
        if (points != std::string::npos) {
            const std::string list =
                body.substr(points + 8, body.find('"', points + 8) - points - 8);
            std::vector<double> xs;
            std::vector<double> ys;
            for (auto n = std::sregex_iterator(list.begin(), list.end(), number);
                 n != std::sregex_iterator(); ++n) {
                (xs.size() == ys.size() ? xs : ys).push_back(std::stod(n->str()));
            }
            node.width =
                *std::max_element(xs.begin(), xs.end()) - *std::min_element(xs.begin(), xs.end());
            node.top = *std::min_element(ys.begin(), ys.end());
        }
    }
    return svg;
}

// ---- The page -------------------------------------------------------------------

struct PageFigure {
    std::string file, sentence;  // file: empty for text shown without a picture
    std::vector<std::string> lines;
};
struct Page {
    std::string html;
    std::vector<PageFigure> figures;
};

Page read_page(const fs::path &path)
{
    Page page{read_file(path), {}};
    const std::regex figure(
        R"re(<figure>\n(?:<img src="([^"]*)" alt="[^"]*">\n)?<figcaption>\n<p>([^<]*)</p>\n<pre>([^<]*)</pre>)re");
    for (auto it = std::sregex_iterator(page.html.begin(), page.html.end(), figure);
         it != std::sregex_iterator(); ++it) {
        page.figures.push_back({(*it)[1], unescaped((*it)[2]), lines_of(unescaped((*it)[3]))});
    }
    return page;
}

const PageFigure *figure_of(const Page &page, const std::string &file)
{
    for (const PageFigure &figure : page.figures) {
        if (figure.file == file) {
            return &figure;
        }
    }
    return nullptr;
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

RunResult draw(long long second, const fs::path &folder, const std::string &path_env = "")
{
    RunOptions options;
    options.args = {DRAW_DEMOS, "--at", std::to_string(second), "--out", (folder / "out").string()};
    options.env = {"DEMOS_BIN=" + bin_dir, "DEMOS_LIB=" + lib_dir, "DEMOS_SAY=make draw",
                   "TMPDIR=" + (folder / "tmp").string()};
    if (!path_env.empty()) {
        options.env.push_back("PATH=" + path_env);
    }
    const RunResult result = run_program(BASH_PROGRAM, options);
    EXPECT_TRUE(fs::is_empty(folder / "tmp")) << "the script left files in TMPDIR";
    return result;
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

// ---- Checks ----------------------------------------------------------------------

void check_xor(const fs::path &out, const Page &page, long long second)
{
    SCOPED_TRACE("list_xor");
    const XorDraws draws = xor_draws(second);
    std::vector<std::string> result;
    std::vector<std::string> traced;
    std::vector<std::string> lines = {"Begin arrays:"};
    lines.insert(lines.end(), draws.a.begin(), draws.a.end());
    lines.emplace_back("");
    lines.insert(lines.end(), draws.b.begin(), draws.b.end());
    lines.insert(lines.end(), {"", "Final array:"});
    for (const auto &[name, own, other] :
         {std::tuple{"A", draws.a, draws.b}, std::tuple{"B", draws.b, draws.a}}) {
        for (std::size_t i = 0; i < own.size(); ++i) {
            if (!holds(other, own[i])) {
                result.push_back(own[i]);
                traced.push_back("R" + std::to_string(result.size()) + "->" + name +
                                 std::to_string(i + 1));
            }
        }
    }
    lines.insert(lines.end(), result.begin(), result.end());
    if (result.empty()) {
        lines.emplace_back("");
    }
    const PageFigure *figure = figure_of(page, "list_xor.svg");
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->lines, lines);

    const Svg svg = read_svg(out / "list_xor.svg");
    std::size_t edges = 0;
    for (const auto &[name, own, other] :
         {std::tuple{"A", draws.a, draws.b}, std::tuple{"B", draws.b, draws.a},
          std::tuple{"R", result, std::vector<std::string>{}}}) {
        for (std::size_t i = 0; i < own.size(); ++i) {
            const std::string title = name + std::to_string(i + 1);
            ASSERT_EQ(svg.nodes.count(title), 1U) << title;
            std::vector<std::string> texts = {own[i]};
            if (holds(other, own[i])) {
                texts.push_back(std::string("also in ") + (std::string(name) == "A" ? "B" : "A"));
            }
            EXPECT_EQ(svg.nodes.at(title).texts, texts) << title;
            if (i > 0) {
                const std::string before = name + std::to_string(i);
                EXPECT_EQ(svg.edges.count(before + "->" + title), 1U) << title << " next";
                EXPECT_EQ(svg.edges.count(title + "->" + before), 1U) << title << " prev";
                edges += 2;
            }
        }
    }
    for (const auto &edge : traced) {
        EXPECT_EQ(svg.edges.count(edge), 1U) << edge;
    }
    EXPECT_EQ(svg.edges.size(), edges + traced.size());
    EXPECT_EQ(svg.nodes.size(), 6 + std::max<std::size_t>(result.size(), 1));
    if (result.empty()) {
        ASSERT_EQ(svg.nodes.count("R0"), 1U);
    }
}

// The page's text of a list (the lines after its title) against the oracle's
// contents, and its picture against that text: a box a printed address
// holding it, its value and tag, an arrow a printed link. Gives the
// addresses.
std::vector<std::string> check_list(const fs::path &out, const Page &page, const std::string &name,
                                    const Contents &contents, const Contents &before)
{
    SCOPED_TRACE(name);
    const PageFigure *figure = figure_of(page, name + ".svg");
    EXPECT_NE(figure, nullptr);
    if (figure == nullptr) {
        return {};
    }
    const Svg svg = read_svg(out / (name + ".svg"));
    std::vector<std::string> addresses;
    std::size_t links = 0;
    for (std::size_t i = 0; i < contents.size(); ++i) {
        // The line as the output reader reads a list line: exactly what
        // printf writes for its fields.
        ListLine node;
        EXPECT_TRUE(read_list_line(figure->lines.at(i + 1), node)) << figure->lines.at(i + 1);
        EXPECT_NE(node.self, 0U);
        EXPECT_EQ(node.data, contents[i].data);
        EXPECT_EQ(node.tag, contents[i].tag);
        const std::string self = pointer_text(node.self);
        addresses.push_back(self);
        std::vector<std::string> texts = {self, "data " + std::to_string(contents[i].data),
                                          contents[i].tag};
        if (!before.empty() && !(before[i] == contents[i])) {
            texts.emplace_back("contents moved here");
        }
        EXPECT_EQ(svg.nodes.count(self), 1U) << self;
        if (svg.nodes.count(self) == 1) {
            EXPECT_EQ(svg.nodes.at(self).texts, texts);
        }
        for (const std::uint64_t link : {node.prev, node.next}) {
            if (link != 0) {
                EXPECT_EQ(svg.edges.count(self + "->" + pointer_text(link)), 1U)
                    << self << "->" << pointer_text(link);
                ++links;
            }
        }
    }
    EXPECT_EQ(figure->lines.at(contents.size() + 1), "-------------");
    EXPECT_EQ(svg.nodes.size(), contents.size());
    EXPECT_EQ(svg.edges.size(), links);
    EXPECT_EQ(links, 2 * contents.size() - 2);
    return addresses;
}

std::string disk_text(const Disk &disk)
{
    return std::to_string(disk.data) + " " + disk.tag;
}

void check_towers(const fs::path &out, const Page &page, const Contents &sorted)
{
    const int n = static_cast<int>(sorted.size());
    const std::vector<Towers> states = classic_states({sorted, {}, {}}, n, 0, 2);
    const std::vector<std::size_t> schedule = display_schedule(states);
    ASSERT_EQ(schedule.size(), display_count(n));
    for (std::size_t i = 0; i < schedule.size(); ++i) {
        char file[64];
        std::snprintf(file, sizeof file, "list_hanoi-display-%03zu.svg", i + 1);
        SCOPED_TRACE(file);
        const PageFigure *figure = figure_of(page, file);
        ASSERT_NE(figure, nullptr);
        const Towers &state = states[schedule[i]];
        // The text beside it is that display as list_hanoi wrote it.
        std::string text;
        for (const auto &line : figure->lines) {
            text += line + "\n";
        }
        std::vector<ShownTowers> shown;
        ASSERT_TRUE(parse_displays(text, shown));
        ASSERT_EQ(shown.size(), 1U);
        EXPECT_EQ(without_addresses(shown[0]), state);
        // The sentence names the move that led to it, or the repeat.
        std::string event = "the start: every disk on Tower 1";
        if (i > 0 && schedule[i] == schedule[i - 1]) {
            event = "the state of the display before, shown a second time";
        } else if (i > 0) {
            const Towers &before = states[schedule[i] - 1];
            std::size_t from = 0;
            std::size_t to = 0;
            for (std::size_t t = 0; t < 3; ++t) {
                from = before[t].size() > state[t].size() ? t : from;
                to = before[t].size() < state[t].size() ? t : to;
            }
            event = "move " + std::to_string(schedule[i]) + ": " + disk_text(state[to].front()) +
                    " from Tower " + std::to_string(from + 1) + " to Tower " +
                    std::to_string(to + 1);
        }
        EXPECT_NE(figure->sentence.find(event), std::string::npos) << figure->sentence;
        // Each tower's disks, top disk uppermost, as wide as their values
        // rank them, and its base.
        const Svg svg = read_svg(out / file);
        std::vector<const SvgNode *> disks;
        for (std::size_t t = 0; t < 3; ++t) {
            const std::string prefix = "t" + std::to_string(t + 1) + "_";
            ASSERT_EQ(svg.nodes.count(prefix + "base"), 1U);
            EXPECT_EQ(svg.nodes.at(prefix + "base").texts,
                      std::vector<std::string>{"Tower " + std::to_string(t + 1)});
            for (std::size_t d = 0; d < state[t].size(); ++d) {
                const std::string title = prefix + std::to_string(d + 1);
                ASSERT_EQ(svg.nodes.count(title), 1U) << title;
                const SvgNode &disk = svg.nodes.at(title);
                EXPECT_EQ(disk.texts, std::vector<std::string>{disk_text(state[t][d])}) << title;
                if (d > 0) {
                    EXPECT_LT(svg.nodes.at(prefix + std::to_string(d)).top, disk.top) << title;
                }
                EXPECT_LT(disk.top, svg.nodes.at(prefix + "base").top) << title;
                disks.push_back(&disk);
            }
        }
        EXPECT_EQ(disks.size(), sorted.size());
        std::vector<Disk> all;
        for (const auto &tower : state) {
            all.insert(all.end(), tower.begin(), tower.end());
        }
        for (std::size_t a = 0; a < all.size(); ++a) {
            for (std::size_t b = 0; b < all.size(); ++b) {
                if (all[a].data < all[b].data) {
                    EXPECT_LT(disks[a]->width, disks[b]->width)
                        << disk_text(all[a]) << " < " << disk_text(all[b]);
                }
            }
        }
    }
    char after_last[64];
    std::snprintf(after_last, sizeof after_last, "list_hanoi-display-%03zu.svg",
                  schedule.size() + 1);
    EXPECT_EQ(figure_of(page, after_last), nullptr);
}

void check_hanoi(const fs::path &out, const Page &page, long long second)
{
    SCOPED_TRACE(drawn_case(second));
    const Generation drawn = generation(second);
    const std::size_t n = drawn.list.size();
    if (n == 0) {
        EXPECT_NE(page.html.find("This second draws no list"), std::string::npos);
        EXPECT_FALSE(fs::exists(out / "list_hanoi-generated.svg"));
        return;
    }
    Contents sorted = drawn.list;
    indexed_exchange_sort(sorted);
    const auto generated_at = check_list(out, page, "list_hanoi-generated", drawn.list, {});
    const auto sorted_at = check_list(out, page, "list_hanoi-sorted", sorted, drawn.list);
    EXPECT_EQ(generated_at, sorted_at) << "the sort moves no node";
    const std::string left_out =
        "This run of " + std::to_string(n) + " nodes writes " +
        display_count_text(static_cast<int>(n)) +
        " tower displays; the towers are drawn for runs of at most 6 nodes";
    if (n > 6) {
        EXPECT_NE(page.html.find(left_out), std::string::npos);
        EXPECT_EQ(figure_of(page, "list_hanoi-display-001.svg"), nullptr);
    } else {
        EXPECT_EQ(page.html.find("This run of"), std::string::npos);
        check_towers(out, page, sorted);
    }
}

void check_bst(const fs::path &out, const Page &page)
{
    const std::vector<int> six = {70, 66, 68, 71, 67, 72};
    const std::array<PathTree, 4> trees = {inserted({65}), PathTree{}, inserted(six),
                                           after_removing_66()};
    const std::array<std::string, 4> lines = {"65 ", "", "70 66 68 67 71 72 ", "70 68 67 71 72 "};
    // The marks: 65 and 66 before their removal, the node in 66's place
    // after it.
    const std::array<std::pair<std::string, std::string>, 4> marks = {
        std::pair{"", "removed next"}, std::pair{"-", ""}, std::pair{"L", "removed next"},
        std::pair{"L", "took its place"}};
    for (std::size_t stage = 0; stage < 4; ++stage) {
        const std::string file = "bst_demo-" + std::to_string(stage + 1) + ".svg";
        SCOPED_TRACE(file);
        const PageFigure *figure = figure_of(page, file);
        ASSERT_NE(figure, nullptr);
        EXPECT_EQ(figure->lines, std::vector<std::string>{lines[stage]});
        const Svg svg = read_svg(out / file);
        if (trees[stage].empty()) {
            ASSERT_EQ(svg.nodes.count("empty"), 1U);
            EXPECT_EQ(svg.nodes.size(), 1U);
            EXPECT_TRUE(svg.edges.empty());
            continue;
        }
        EXPECT_EQ(svg.nodes.size(), trees[stage].size());
        EXPECT_EQ(svg.edges.size(), 2 * trees[stage].size() - 2);
        for (const auto &[path, key] : trees[stage]) {
            const std::string title = "n" + path;
            ASSERT_EQ(svg.nodes.count(title), 1U) << title;
            std::vector<std::string> texts = {std::to_string(key)};
            if (path == marks[stage].first) {
                texts.push_back(marks[stage].second);
            }
            EXPECT_EQ(svg.nodes.at(title).texts, texts) << title;
            if (!path.empty()) {
                const std::string parent = "n" + path.substr(0, path.size() - 1);
                EXPECT_EQ(svg.edges.count(parent + "->" + title), 1U) << title << " child link";
                EXPECT_EQ(svg.edges.count(title + "->" + parent), 1U) << title << " parent link";
            }
        }
    }
}

// ---- Cases -----------------------------------------------------------------------

struct DrawCase {
    const char *name;
    std::function<long long()> second;
};

std::ostream &operator<<(std::ostream &out, const DrawCase &c)
{
    return out << c.name;
}

class Draws : public ::testing::TestWithParam<DrawCase> {};

TEST_P(Draws, PicturesHoldWhatTheProgramsPrinted)
{
    const long long second = GetParam().second();
    const fs::path folder = case_folder(GetParam().name);
    const RunResult result = draw(second, folder);
    ASSERT_TRUE(result.exited && result.status == 0) << describe(result);
    EXPECT_EQ(result.err, "");
    const fs::path out = folder / "out";
    EXPECT_EQ(result.out, "make draw: drew second " + std::to_string(second) + " into " +
                              (out / "index.html").string() + "\n");
    const Page page = read_page(out / "index.html");
    // Every picture written is on the page, every picture named is written,
    // and nothing else is in the folder but the list of the files drawn.
    std::set<std::string> files;
    for (const auto &entry : fs::directory_iterator(out)) {
        files.insert(entry.path().filename().string());
    }
    EXPECT_EQ(files.erase(".linked-demos-draw"), 1U);
    std::set<std::string> named = {"index.html"};
    for (const PageFigure &figure : page.figures) {
        if (!figure.file.empty()) {
            named.insert(figure.file);
        }
    }
    EXPECT_EQ(files, named);
    check_xor(out, page, second);
    check_hanoi(out, page, second);
    check_bst(out, page);
}

INSTANTIATE_TEST_SUITE_P(
    Seconds, Draws,
    ::testing::Values(
        // The size that make draw NODES=4 draws: 18 displays, two states
        // shown twice in a row.
        DrawCase{"FourNodes", [] { return second_with_nodes(4); }},
        // The largest run whose towers are drawn (70 displays), against an
        // off-by-one in the limit.
        DrawCase{"SixNodes", [] { return second_with_nodes(6); }},
        // The smallest run whose towers are left out: the lists only.
        DrawCase{"SevenNodes", [] { return second_with_nodes(7); }},
        // No list at all: list_hanoi ends with status 6.
        DrawCase{"NoList", [] { return second_with_nodes(0); }},
        // An 18-node run writes 356 MB; only its lists are read.
        DrawCase{"EighteenNodes", [] { return second_with_nodes(18); }},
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

// Without dot nothing runs and nothing is written: the message names the
// Debian package. PATH holds dirname alone, which the script needs first.
TEST(Draw, MissingDotIsNamedBeforeAnything)
{
    const fs::path folder = case_folder("no dot");
    fs::create_directories(folder / "path");
    fs::create_symlink(DIRNAME_PROGRAM, folder / "path" / "dirname");
    const RunResult result = draw(second_with_nodes(4), folder, (folder / "path").string());
    EXPECT_TRUE(result.exited && result.status == 1) << describe(result);
    EXPECT_EQ(result.err,
              "make draw: dot is not installed: it draws the pictures (Debian package graphviz)\n");
    EXPECT_EQ(result.out, "");
    EXPECT_FALSE(fs::exists(folder / "out"));
}

// ---- In a browser ----------------------------------------------------------------

// Appended to a copy of the page: once everything has loaded, each image's
// state, and the texts of its SVG's nodes that the browser laid out with a
// width, one line an image.
const char *const kCheckScript = R"js(<script>
window.addEventListener('load', () => {
  const lines = [];
  for (const img of document.images) {
    const request = new XMLHttpRequest();
    request.open('GET', img.src, false);
    request.send();
    const holder = document.createElement('div');
    holder.innerHTML = request.responseText.substring(request.responseText.indexOf('<svg'));
    document.body.appendChild(holder);
    const texts = [...holder.querySelectorAll('g.node text')];
    const drawn = texts.filter(t => t.getBBox().width > 0).map(t => t.textContent);
    lines.push([img.getAttribute('src'), img.complete && img.naturalWidth > 0 ? 'loaded' : 'broken',
                texts.length, drawn.join('|')].join('\t'));
  }
  const out = document.createElement('pre');
  out.id = 'rendered';
  out.textContent = '\n' + lines.join('\n') + '\n';
  document.body.appendChild(out);
});
</script>
)js";

// Chromium puts its singleton's socket in TMPDIR, and a socket's path has
// at most 107 bytes: a build folder's may be longer. The browser's TMPDIR is
// a short folder of its own under /tmp, removed once the browser has ended.
RunResult chromium(const fs::path &folder, const std::vector<std::string> &args)
{
    std::string short_tmp = "/tmp/draw-browser-XXXXXX";
    if (mkdtemp(short_tmp.data()) == nullptr) {
        ADD_FAILURE() << "cannot make a folder under /tmp for the browser";
        return {};
    }
    struct Removal {
        fs::path path;
        ~Removal()
        {
            fs::remove_all(path);
        }
    } removal{short_tmp};
    RunOptions options;
    options.wrapper = {TIMEOUT_PROGRAM, "180"};
    options.args = {"--headless", "--no-sandbox", "--disable-gpu", "--disable-crash-reporter",
                    "--user-data-dir=" + (folder / "profile").string()};
    options.args.insert(options.args.end(), args.begin(), args.end());
    options.env = {"HOME=" + (folder / "home").string(), "TMPDIR=" + short_tmp,
                   "XDG_CONFIG_HOME=" + (folder / "home").string(),
                   "XDG_CACHE_HOME=" + (folder / "home").string()};
    return run_program(CHROMIUM_PROGRAM, options);
}

TEST(Draw, EveryPictureRendersInChromium)
{
    ASSERT_STRNE(CHROMIUM_PROGRAM, "")
        << "chromium was not found: install the Debian package chromium";
    ASSERT_STRNE(DOT_PROGRAM, "") << "dot was not found: install the Debian package graphviz";
    // The Done-when size: four nodes.
    const long long second = second_with_nodes(4);
    const fs::path folder = fs::path(DRAW_TEST_DIR) / "browser";
    fs::remove_all(folder);
    fs::create_directories(folder / "tmp");
    fs::create_directories(folder / "home");
    const RunResult drawn = draw(second, folder);
    ASSERT_TRUE(drawn.exited && drawn.status == 0) << describe(drawn);
    const fs::path out = folder / "out";
    std::string html = read_file(out / "index.html");
    html.insert(html.rfind("</body>"), kCheckScript);
    std::ofstream(out / "check.html") << html;
    const RunResult dom = chromium(folder, {"--allow-file-access-from-files", "--dump-dom",
                                            "file://" + (out / "check.html").string()});
    ASSERT_TRUE(dom.exited && dom.status == 0) << describe(dom);
    const std::size_t start = dom.out.find("<pre id=\"rendered\">");
    ASSERT_NE(start, std::string::npos) << "the check did not run:\n" << dom.out.substr(0, 2000);
    const std::string report =
        unescaped(dom.out.substr(start, dom.out.find("</pre>", start) - start));
    std::map<std::string, std::vector<std::string>> rendered;
    for (const auto &line : lines_of(report)) {
        std::istringstream fields(line);
        std::string file;
        std::string state;
        std::string count;
        std::string labels;
        if (std::getline(fields, file, '\t') && std::getline(fields, state, '\t') &&
            std::getline(fields, count, '\t')) {
            std::getline(fields, labels);
            EXPECT_EQ(state, "loaded") << file;
            std::vector<std::string> list;
            std::istringstream split(labels);
            for (std::string label; std::getline(split, label, '|');) {
                list.push_back(label);
            }
            EXPECT_EQ(std::to_string(list.size()), count)
                << file << ": a label laid out without width";
            rendered[file] = list;
        }
    }
    // Every SVG of the folder was shown, with every label of its nodes.
    std::size_t svgs = 0;
    for (const auto &entry : fs::directory_iterator(out)) {
        if (entry.path().extension() != ".svg") {
            continue;
        }
        ++svgs;
        const std::string file = entry.path().filename().string();
        ASSERT_EQ(rendered.count(file), 1U) << file << " is not on the page";
        std::vector<std::string> labels;
        for (const auto &[title, node] : read_svg(entry.path()).nodes) {
            labels.insert(labels.end(), node.texts.begin(), node.texts.end());
        }
        std::vector<std::string> seen = rendered[file];
        std::sort(labels.begin(), labels.end());
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, labels) << file;
    }
    EXPECT_EQ(rendered.size(), svgs);
    EXPECT_EQ(svgs, 1 + 2 + 18 + 4U);  // list_xor, two lists, 18 displays, four trees
    fs::remove(out / "check.html");

    // The page as users get it, kept as a screenshot beside the test.
    const fs::path shot = fs::path(DRAW_TEST_DIR) / "page.png";
    fs::remove(shot);
    const RunResult screen =
        chromium(folder, {"--window-size=1400,3000", "--screenshot=" + shot.string(),
                          "file://" + (out / "index.html").string()});
    ASSERT_TRUE(screen.exited && screen.status == 0) << describe(screen);
    ASSERT_TRUE(fs::exists(shot));
    EXPECT_EQ(read_file(shot).substr(0, 8), "\x89PNG\r\n\x1a\n");
}

}  // namespace
