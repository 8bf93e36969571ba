/*
 * Builds a complete run's text in memory, as a vector of lines whose current size yields the line
 * numbers recorded along the way. made_run first gets the list lines and the sorted list from
 * made_lists, then follows that list's disks through the model's states. One map per state ties
 * each tag to a node address, and both the printed rows and the recorded addresses are looked up
 * there, so they agree. Tags must therefore be unique within a list.
 */
#include "made_output.h"

#include "printf_text.h"

#include <cstdio>
#include <map>

namespace {

std::string list_line(std::uint64_t prev, std::uint64_t self, std::uint64_t next, const Disk &disk)
{
    char line[160];
    // The fixed parts take 69 characters when addresses fit 14 and values fit 4, so snprintf would
    // cut a tag longer than 90.
    std::snprintf(line, sizeof line, "[%14p]<-[%14p]->[%14p] data: [%4ld] s[%s]",
                  reinterpret_cast<const void *>(prev), reinterpret_cast<const void *>(self),
                  reinterpret_cast<const void *>(next), static_cast<long>(disk.data),
                  disk.tag.c_str());
    return line;
}

std::string cell(std::uint64_t address, const Disk &disk)
{
    char text[128];
    std::snprintf(text, sizeof text, "[%14p] data: [%4ld] s[%s]|",
                  reinterpret_cast<const void *>(address), static_cast<long>(disk.data),
                  disk.tag.c_str());
    return text;
}

void add_list(std::vector<std::string> &lines, const Contents &list)
{
    if (list.empty()) {
        lines.emplace_back("[(nil)]");
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::uint64_t self = kFirstNode + 0x30 * i;
        lines.push_back(list_line(i == 0 ? 0 : self - 0x30, self,
                                  i + 1 == list.size() ? 0 : self + 0x30, list[i]));
    }
    lines.emplace_back("-------------");
}

}  // namespace

std::string text_of(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines) {
        text += line + "\n";
    }
    return text;
}

std::vector<std::string> made_lists(const Contents &generated, Contents &sorted)
{
    std::vector<std::string> lines;
    lines.emplace_back("Generated linked list (method of head)");
    add_list(lines, generated);
    lines.push_back("Length of linked list is: " + std::to_string(generated.size()));
    lines.emplace_back("Sorted linked list");
    // Addresses follow position, not disk: the sorted head is printed at kFirstNode wherever it
    // stood in the generated list. made_run numbers its starting nodes the same way.
    sorted = generated;
    indexed_exchange_sort(sorted);
    add_list(lines, sorted);
    return lines;
}

MadeRun made_run(const Contents &generated)
{
    MadeRun run;
    std::vector<std::string> &lines = run.lines;
    Contents sorted;
    // Three nodes give 11 lines here; taking off the sorted list's 4 and adding 1 makes
    // sorted_line 8.
    lines = made_lists(generated, sorted);
    // The sorted list's lines close the lists: a line a node and the rule,
    // or the empty list's one line.
    run.sorted_line =
        static_cast<long>(lines.size() - (sorted.empty() ? 1 : sorted.size() + 1)) + 1;
    if (sorted.empty()) {
        // Joined before the last line is added, because text_of would end that line with a newline
        // and this text has none there.
        run.text = text_of(lines) + "No linked list";
        lines.emplace_back("No linked list");
        return run;
    }
    const int n = static_cast<int>(sorted.size());
    const std::vector<Towers> states = classic_states({sorted, {}, {}}, n, 0, 2);
    // Each disk's node after each move: the sorted list's, then a new one
    // for the disk that the move takes.
    std::vector<std::map<std::string, std::uint64_t>> node(states.size());
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        node[0][sorted[i].tag] = kFirstNode + 0x30 * i;
    }
    for (std::size_t move = 1; move < states.size(); ++move) {
        // Disks that stay put keep their address; only the one now heading the tower that grew
        // gets a new node.
        node[move] = node[move - 1];
        for (std::size_t t = 0; t < 3; ++t) {
            if (states[move][t].size() > states[move - 1][t].size()) {
                node[move][states[move][t].front().tag] = kFirstMoved + 0x30 * move;
            }
        }
    }
    run.schedule = display_schedule(states);
    for (const std::size_t state : run.schedule) {
        const Towers &towers = states[state];
        run.display_line.push_back(static_cast<long>(lines.size()) + 1);
        run.shown.push_back(towers);
        std::vector<std::uint64_t> addresses;
        for (const Contents &tower : towers) {
            for (const Disk &disk : tower) {
                addresses.push_back(node[state].at(disk.tag));
            }
        }
        run.addresses.push_back(addresses);
        const std::size_t rows = std::max({towers[0].size(), towers[1].size(), towers[2].size()});
        // Row 1 holds the heads and is printed last, just above the footer. Towers of 2, 1 and 0
        // disks give a first line of one cell and two fillers, then two cells and one filler.
        for (std::size_t row = rows; row >= 1; --row) {
            std::string line;
            for (const Contents &tower : towers) {
                line += tower.size() >= row
                            ? cell(node[state].at(tower[row - 1].tag), tower[row - 1])
                            : filler_cell();
            }
            lines.push_back(line);
        }
        const std::string end = footer();
        // Relies on the footer ending in a newline: without one, npos + 1 wraps to 0 and the split
        // starts over.
        for (std::size_t at = 0; at < end.size();) {
            const std::size_t line_end = end.find('\n', at);
            lines.push_back(end.substr(at, line_end - at));
            at = line_end + 1;
        }
    }
    run.text = text_of(lines);
    return run;
}

Contents long_list(std::size_t nodes)
{
    Contents list;
    for (std::size_t i = 0; i < nodes; ++i) {
        std::string tag(9, 'A');
        // Writes i in base 25 from the right, A to Y: node 27 gets AAAAAAABC.
        for (std::size_t at = 9, rest = i; at > 0 && rest > 0; --at, rest /= 25) {
            tag[at - 1] = static_cast<char>('A' + rest % 25);
        }
        // 37 and 75 share no factor, so values repeat only after 75 nodes; they start 11, 48, 10.
        list.push_back({static_cast<int>((i * 37 + 11) % 75), tag});
    }
    return list;
}
