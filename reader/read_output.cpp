// read-output: the programs' output read strictly, for the command's
// scripts and the tests.
//
//   read-output displays N        the number of displays of a run of N nodes
//   read-output size              list_hanoi's lists on standard input, as far
//                                 as the end of the sorted list: "NODES BYTES
//                                 KIND DISPLAYS", the whole run's size
//   read-output watch             list_hanoi's whole output on standard input,
//                                 written back display by display as records,
//                                 one a line, a word and a blank before the rest:
//                                 lists, nodes, then for each display: display,
//                                 move, repeat, calls, tower (three), row, footer
//                                 (three), end; then done, or error
//   read-output check PROGRAM     one program's whole output on standard input
//                                 (list_xor, list_hanoi or bst_demo), checked
//
// Every mode reads its input line by line and keeps no more of it than the
// lists and one display: a line longer than 1 MiB, or a list of more than
// 500 nodes, is refused at its line.
//
// Status: 0 when the text fits (or a reader of the records left), 1 when it
// does not, with "read-output: line L: expected ..., found ..." on standard
// error (watch: as its error record), 2 for wrong arguments, 4 when standard
// output cannot be written ("read-output: write error: <reason>"); a full
// non-blocking output is waited for.
#include "bst_output.h"
#include "display_format.h"
#include "hanoi_output.h"
#include "whole_write.h"
#include "xor_output.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

constexpr int kFits = 0;
constexpr int kDoesNotFit = 1;
constexpr int kWrongArguments = 2;
constexpr int kWriteError = 4;

void usage()
{
    std::fputs(
        "usage: read-output displays N | size | watch | check list_xor|list_hanoi|bst_demo\n",
        stderr);
}

// Records on their way to standard output: written at each flush; a reader
// that left ends the process quietly, another failure with status 4.
struct Records {
    std::string pending;
};

void flush(Records &records)
{
    const int error = write_whole(STDOUT_FILENO, records.pending);
    if (error == EPIPE) {
        std::exit(kFits);
    }
    if (error != 0) {
        std::fprintf(stderr, "read-output: write error: %s\n", std::strerror(error));
        std::exit(kWriteError);
    }
    records.pending.clear();
}

void record(Records &records, std::string_view word, std::string_view rest)
{
    records.pending.append(word);
    if (!rest.empty()) {
        records.pending += ' ';
        records.pending.append(rest);
    }
    records.pending += '\n';
}

int refuse(const ReadError &error)
{
    const std::string text = "read-output: " + error_text(error) + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    return kDoesNotFit;
}

// A count of nodes: decimal digits only, within an int.
bool read_count(const char *text, int &count)
{
    if (text[0] == '\0' || std::strlen(text) > 9) {
        return false;
    }
    for (const char *c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') {
            return false;
        }
    }
    count = static_cast<int>(std::strtol(text, nullptr, 10));
    return true;
}

int displays_mode(const char *argument)
{
    int nodes = 0;
    if (!read_count(argument, nodes)) {
        std::fprintf(stderr, "read-output: not a number of nodes: %s\n", argument);
        return kWrongArguments;
    }
    Records records;
    record(records, display_count_text(nodes), "");
    flush(records);
    return kFits;
}

int size_mode()
{
    TextInput input = fd_input(STDIN_FILENO);
    HanoiLists lists;
    ReadError error;
    if (!read_hanoi_lists(input, lists, error)) {
        return refuse(error);
    }
    const int nodes = static_cast<int>(lists.sorted.size());
    // An empty list ends with "No linked list", which has no line end.
    const std::uint64_t list_bytes = lists.bytes + (nodes == 0 ? text_size(kNoList) : 0);
    const RunSize size = run_size(list_bytes, lists.cell_bytes, nodes, lists.wide_address);
    char bytes[64];
    std::snprintf(bytes, sizeof bytes, "%.0Lf", size.bytes);
    Records records;
    record(records, std::to_string(nodes),
           std::string(bytes) + " " + size_kind_text(size.kind) + " " + display_count_text(nodes));
    flush(records);
    return kFits;
}

std::string tower_record(const ShownTower &tower, std::size_t number)
{
    std::string text = std::to_string(number);
    for (const ShownDisk &disk : tower) {
        text += ' ';
        text += std::to_string(disk.data);
        text += ':';
        text += disk.tag;
    }
    return text;
}

void display_records(Records &records, const HanoiReader &reader)
{
    const HanoiDisplay &display = reader.display;
    record(records, "display", std::to_string(display.index));
    record(records, "move",
           display.spot.moves == 0 ? "no move yet" : move_text(display.move, reader.disks));
    if (display.repeat) {
        record(records, "repeat", std::to_string(display.index - 1) + " " + display.why_repeated);
    }
    std::string calls;
    for (const ActiveCall &call : display.spot.calls) {
        calls += call_text(call) + " ";
    }
    calls += display.spot.calls.back().place == CallPlace::before_move ? "before" : "after";
    record(records, "calls", calls);
    for (std::size_t t = 0; t < 3; ++t) {
        record(records, "tower", tower_record(display.towers[t], t + 1));
    }
    for (const std::string &row : display.rows) {
        record(records, "row", row);
    }
    record(records, "footer", kFooterRule);
    record(records, "footer", kTitleLine);
    record(records, "footer", kFooterRule);
    record(records, "end", "");
}

int watch_mode()
{
    Records records;
    TextInput input = fd_input(STDIN_FILENO);
    HanoiReader reader;
    ReadError error;
    const auto fail_with = [&records, &error]() {
        record(records, "error", error_text(error));
        flush(records);
        return kDoesNotFit;
    };
    if (!start_hanoi_reading(input, reader, error)) {
        return fail_with();
    }
    for (const auto *lines : {&reader.lists.generated_lines, &reader.lists.sorted_lines}) {
        for (const std::string &line : *lines) {
            record(records, "lists", line);
        }
    }
    if (reader.disks == 0) {
        flush(records);
        if (read_next_display(input, reader, error) != HanoiStep::done) {
            return fail_with();
        }
        record(records, "lists", "No linked list");
    }
    // The count is one word of the record: from 63 nodes on, its sum
    // without blanks, "2^63+2^32-2".
    std::string displays = display_count_text(reader.disks);
    std::erase(displays, ' ');
    record(records, "nodes",
           std::to_string(reader.disks) + " " + displays + " " + std::to_string(footer_columns()) +
               " " + std::to_string(widest_row(reader.lists)));
    flush(records);
    HanoiStep step;
    while ((step = read_next_display(input, reader, error)) == HanoiStep::display) {
        display_records(records, reader);
        flush(records);
    }
    if (step == HanoiStep::failed) {
        return fail_with();
    }
    record(records, "done", "");
    flush(records);
    return kFits;
}

int check_mode(const std::string &program)
{
    ReadError error;
    bool fits = false;
    TextInput input = fd_input(STDIN_FILENO);
    if (program == "list_hanoi") {
        fits = check_hanoi_output(input, error);
    } else if (program == "list_xor") {
        XorOutput output;
        fits = read_xor_output(input, output, error);
    } else if (program == "bst_demo") {
        BstOutput output;
        fits = read_bst_output(input, output, error);
    } else {
        std::fprintf(stderr, "read-output: no reader of %s\n", program.c_str());
        usage();
        return kWrongArguments;
    }
    return fits ? kFits : refuse(error);
}

}  // namespace

int main(int argc, char **argv)
{
    // A reader of the records that leaves is told by EPIPE, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "displays" && argc == 3) {
        return displays_mode(argv[2]);
    }
    if (mode == "size" && argc == 2) {
        return size_mode();
    }
    if (mode == "watch" && argc == 2) {
        return watch_mode();
    }
    if (mode == "check" && argc == 3) {
        return check_mode(argv[2]);
    }
    usage();
    return kWrongArguments;
}
