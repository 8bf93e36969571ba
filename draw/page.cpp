// The page: the player's template (draw/player.html) with its style and
// scripts, and the run as the data that the scripts play.
#include "display_format.h"
#include "hanoi_schedule.h"
#include "page_assets.h"
#include "pictures.h"

#include <initializer_list>
#include <string_view>

namespace {

// A JSON string; '<' is written as \u003c so that no text of the run can
// close the script element that holds the data.
std::string json_string(std::string_view text)
{
    // The text is escaped byte by byte between two quotes; bytes of 0x80 and above pass through
    // unchanged, so UTF-8 text stays whole.
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '<':
            out += "\\u003c";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                constexpr char kHex[] = "0123456789abcdef";
                out += "\\u00";
                out += kHex[(c >> 4) & 0xf];
                out += kHex[c & 0xf];
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

std::string texts(const std::vector<std::string> &list)
{
    std::string out = "[";
    for (const std::string &text : list) {
        // More than the opening bracket means that an element came before. The test holds even
        // after an empty text, which still adds its two quotes; an empty list gives [].
        if (out.size() > 1) {
            out += ',';
        }
        out += json_string(text);
    }
    return out + "]";
}

std::string nodes(const std::vector<ListLine> &list)
{
    std::string out = "[";
    for (const ListLine &node : list) {
        out += out.size() > 1 ? ",\n" : "\n";
        // The pointers go out as strings, since a JavaScript number holds integers exactly only up
        // to 2^53; data goes out as a plain number.
        out += "{\"prev\":" + json_string(pointer_text(node.prev)) +
               ",\"self\":" + json_string(pointer_text(node.self)) +
               ",\"next\":" + json_string(pointer_text(node.next)) +
               ",\"data\":" + std::to_string(node.data) + ",\"tag\":" + json_string(node.tag) + "}";
    }
    return out + "]";
}

// The digits of the moves' address indices, one character each of 64.
constexpr std::string_view kDigits =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-_";

// Each move's new address as `width` digits of kDigits, most significant
// first: 65,535 moves of a 16-node run take 64 KiB at one digit a move.
std::string move_digits(const PlayedRun &run, int &width)
{
    // The width is the least number of base-64 digits that can write the highest index: up to 64
    // addresses take one digit, 65 to 4,096 take two, 4,097 take three. Whatever the caller had in
    // width is overwritten.
    width = 1;
    for (std::size_t count = kDigits.size(); count < run.addresses.size();
         count *= kDigits.size()) {
        ++width;
    }
    std::string out;
    out.reserve(run.moved_to.size() * static_cast<std::size_t>(width));
    for (std::uint32_t index : run.moved_to) {
        // The digits are filled from the right by repeated division. Index 70 at width 2 gives 70
        // % 64 = 6, then 1, so it is written "16"; a small index keeps its leading zeros, so that
        // each move takes the same number of characters.
        std::string digits(static_cast<std::size_t>(width), '0');
        for (int d = width - 1; d >= 0; --d) {
            digits[static_cast<std::size_t>(d)] = kDigits[index % kDigits.size()];
            index /= kDigits.size();
        }
        out += digits;
    }
    return out;
}

// The pieces of a display's text that the page puts together.
std::string format_json()
{
    return "{\"filler\":" + json_string(kFiller) + ",\"rule\":" + json_string(kFooterRule) +
           ",\"title\":" + json_string(kTitleLine) + ",\n\"cellOpen\":" + json_string(kCellOpen) +
           ",\"dataLabel\":" + json_string(kDataLabel) + ",\"tagLabel\":" + json_string(kTagLabel) +
           ",\"cellClose\":" + json_string(kCellClose) +
           ",\"addressWidth\":" + std::to_string(kAddressWidth) +
           ",\"valueWidth\":" + std::to_string(kValueWidth) + "}";
}

// The schedule of a run of `disks` disks: for each k from 0 to `disks`,
// the displays that a call of k disks shows in each of its eight cases.
std::string schedule_json(int disks)
{
    const Schedule schedule = make_schedule(disks);
    std::string out = "[";
    for (std::size_t k = 0; k < schedule.shows.size(); ++k) {
        out += k > 0 ? ",\n[" : "[";
        for (std::size_t c = 0; c < schedule.shows[k].size(); ++c) {
            if (c > 0) {
                out += ',';
            }
            out += std::to_string(schedule.shows[k][c]);
        }
        out += "]";
    }
    return out + "]";
}

std::string hanoi_json(const PageRun &run)
{
    const HanoiLists &lists = run.lists;
    std::string out = "{\"length\":" + std::to_string(lists.sorted.size()) +
                      ",\"limit\":" + std::to_string(kPlayLimit) +
                      ",\n\"generated\":" + nodes(lists.generated) +
                      ",\n\"sorted\":" + nodes(lists.sorted) +
                      ",\n\"generatedLines\":" + texts(lists.generated_lines) +
                      ",\n\"sortedLines\":" + texts(lists.sorted_lines) + ",\n\"sort\":[";
    for (std::size_t s = 0; s < lists.sort_steps.size(); ++s) {
        const SortStep &step = lists.sort_steps[s];
        out += s > 0 ? ",[" : "[";
        out += std::to_string(step.i) + "," + std::to_string(step.j);
        out += step.exchanged ? ",1]" : ",0]";
    }
    out += "],\n\"played\":" + std::string(run.played ? "true" : "false");
    out += ",\"displayCount\":" +
           json_string(display_count_text(static_cast<int>(lists.sorted.size())));
    if (run.played) {
        std::vector<std::string> addresses;
        for (const std::uint64_t address : run.displays.addresses) {
            addresses.push_back(pointer_text(address));
        }
        int width = 1;
        const std::string moves = move_digits(run.displays, width);
        out += ",\"displays\":" + std::to_string(run.displays.displays) +
               ",\n\"format\":" + format_json() +
               ",\n\"schedule\":" + schedule_json(static_cast<int>(lists.sorted.size())) +
               ",\n\"addresses\":" + texts(addresses) +
               ",\n\"moveDigits\":" + json_string(kDigits) +
               ",\"moveWidth\":" + std::to_string(width) + ",\n\"moves\":" + json_string(moves);
    }
    return out + "}";
}

// The lookups of xor_find: [1 for a text of A, its position, the positions
// where the other list holds it, 1 when it was kept].
std::string lookups_json(const XorOutput &run)
{
    std::string out = "[";
    for (std::size_t l = 0; l < run.lookups.size(); ++l) {
        const XorLookup &lookup = run.lookups[l];
        // A text of A at position 2 that the other list holds at 0 and 3, and that was not kept,
        // is written [1,2,[0,3],0]. With nothing found the inner list is empty.
        out += l > 0 ? ",[" : "[";
        out += lookup.of_a ? "1," : "0,";
        out += std::to_string(lookup.position) + ",[";
        for (std::size_t f = 0; f < lookup.found_at.size(); ++f) {
            if (f > 0) {
                out += ',';
            }
            out += std::to_string(lookup.found_at[f]);
        }
        out += lookup.kept ? "],1]" : "],0]";
    }
    return out + "]";
}

std::string bst_json(const PageRun &run)
{
    std::string out = "{\"lines\":" + texts(run.bst.lines) + ",\n\"steps\":[";
    for (std::size_t s = 0; s < run.bst_walk.size(); ++s) {
        const BstFrame &step = run.bst_walk[s];
        out += s > 0 ? ",\n{\"text\":" : "\n{\"text\":";
        out += json_string(step.text) + ",\"tree\":[";
        for (std::size_t i = 0; i < step.tree.size(); ++i) {
            out += i > 0 ? ",[" : "[";
            out += json_string(step.tree[i].path) + "," + std::to_string(step.tree[i].key) + "]";
        }
        out += "],\"marks\":[";
        for (std::size_t i = 0; i < step.marks.size(); ++i) {
            out += i > 0 ? ",[" : "[";
            out += json_string(step.marks[i].first) + "," + json_string(step.marks[i].second) + "]";
        }
        out += "],\"line\":" + std::to_string(step.line) + ",\"kind\":" + json_string(step.kind) +
               ",\"key\":" + std::to_string(step.key) + "}";
    }
    return out + "]}";
}

// Each piece of the page's data that the template names by a marker.
struct Filling {
    std::string_view marker;
    std::string_view text;
};

// `page` with every marker of `fillings` replaced by its text, in one pass
// over the template: the text put in is never searched for a marker.
std::string filled(std::string_view page, std::initializer_list<Filling> fillings)
{
    std::string out;
    std::size_t from = 0;
    while (true) {
        std::size_t at = std::string_view::npos;
        const Filling *found = nullptr;
        for (const Filling &filling : fillings) {
            const std::size_t next = page.find(filling.marker, from);
            if (next < at) {
                at = next;
                found = &filling;
            }
        }
        if (found == nullptr) {
            break;
        }
        out.append(page.substr(from, at - from));
        out.append(found->text);
        from = at + found->marker.size();
    }
    out.append(page.substr(from));
    return out;
}

// The functions of the demos' sources that the page shows, each
// {file, name, firstLine, text}.
std::string code_json()
{
    std::string out = "[";
    for (const CodePiece &piece : kCodePieces) {
        out += out.size() > 1 ? ",\n{\"file\":" : "\n{\"file\":";
        out += json_string(piece.file);
        out += ",\"name\":";
        out += json_string(piece.name);
        out += ",\"firstLine\":";
        out += std::to_string(piece.first_line);
        out += ",\"text\":";
        out += json_string(piece.text);
        out += "}";
    }
    return out + "]";
}

}  // namespace

std::string run_json(const PageRun &run)
{
    return "{\"second\":" + std::to_string(run.second) +
           ",\n\"xor\":{\"a\":" + texts(run.xor_run.a) + ",\"b\":" + texts(run.xor_run.b) +
           ",\"result\":" + texts(run.xor_run.result) + ",\"lines\":" + texts(run.xor_run.lines) +
           ",\n\"lookups\":" + lookups_json(run.xor_run) + "},\n\"hanoi\":" + hanoi_json(run) +
           ",\n\"bst\":" + bst_json(run) + ",\n\"code\":" + code_json() + "}";
}

std::string page_html(const PageRun &run)
{
    const std::string second = std::to_string(run.second);
    std::string scripts;
    for (const std::string_view piece : kPlayerJs) {
        scripts += piece;
    }
    return filled(kPlayerHtml, {{"<!-- second -->", second},
                                {"/* style */", kPlayerCss},
                                {"/* run */", run_json(run)},
                                {"/* scripts */", scripts}});
}
