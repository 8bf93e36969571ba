// The reader end to end: real runs of the programs with the clock fixed,
// read and checked against the tests' own models (the rand draws after
// srand of the second, the classic states, the recursion of move_tower),
// and read-output's modes as the command's scripts run them.
//
// Numbering: towers 0, 1, 2 in code ("Tower 1" to "Tower 3" in text);
// disks by rank from 0, disk 0 the smallest, the sorted list's head; moves
// from 1 to 2^n - 1, "moves made" from 0; displays from 1 to the run's
// count.
#include "bst_output.h"
#include "drawn_list.h"
#include "hanoi_model.h"
#include "hanoi_output.h"
#include "printf_text.h"
#include "read_whole.h"
#include "run.h"
#include "second_scan.h"
#include "xor_output.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// A file of this test's own folder holding `text`.
std::string saved(const std::string &name, const std::string &text)
{
    const std::string path = std::string(READER_TEST_DIR) + "/" + name;
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    EXPECT_TRUE(out) << path;
    return path;
}

RunResult hanoi_run(long long second)
{
    const RunResult run = run_program(LIST_HANOI_BIN, fixed_clock(second));
    EXPECT_TRUE(run.exited) << describe(run);
    return run;
}

// read-output with `args`, standard input read from `input` (a file).
RunResult read_output(const std::vector<std::string> &args, const std::string &input = "")
{
    RunOptions options;
    options.args = args;
    if (!input.empty()) {
        options.stdin_mode = StdinMode::File;
        options.stdin_file = input;
    }
    return run_program(READ_OUTPUT_BIN, options);
}

std::vector<std::string> split(const std::string &text)
{
    return lines_of(text);
}

std::string disk_record(const Disk &disk)
{
    return std::to_string(disk.data) + ":" + disk.tag;
}

std::string disk_words(const Disk &disk)
{
    return std::to_string(disk.data) + " " + disk.tag;
}

// ---- Real runs read and checked -----------------------------------------------

// Runs of 0, 1, 3, 4 and 12 nodes: the lists the rand draws of their second
// make, every display the classic state that the tests' schedule gives it,
// each move the disk that the states move, the calls those of the
// recursion, and the counts those of the output itself.
TEST(ReaderOnRealRuns, ReadsRunsAsTheTestsModelsHaveThem)
{
    for (const std::size_t n : {0, 1, 3, 4, 12}) {
        const long long second = second_with_nodes(n);
        SCOPED_TRACE(drawn_case(second));
        const RunResult run = hanoi_run(second);
        HanoiOutput output;
        ReadError error;
        ASSERT_TRUE(read_hanoi_output(run.out, output, error)) << error_text(error);

        const Contents drawn = generation(second).list;
        Contents generated;
        for (const ListLine &node : output.lists.generated) {
            generated.push_back({node.data, node.tag});
        }
        EXPECT_EQ(generated, drawn);
        Contents sorted = drawn;
        indexed_exchange_sort(sorted);

        const int disks = static_cast<int>(n);
        const std::vector<Towers> states = classic_states({sorted, {}, {}}, disks, 0, 2);
        const std::vector<std::size_t> schedule =
            n == 0 ? std::vector<std::size_t>{} : display_schedule(states);
        const std::vector<ModelShow> shows = recursion_shows(disks);
        ASSERT_EQ(output.displays.size(), schedule.size());
        ASSERT_EQ(shows.size(), schedule.size());
        std::size_t row_lines = 0;
        for (std::size_t d = 0; d < schedule.size(); ++d) {
            SCOPED_TRACE("display " + std::to_string(d + 1));
            const HanoiDisplay &display = output.displays[d];
            const Towers &state = states[schedule[d]];
            EXPECT_EQ(without_addresses(display.towers), state);
            EXPECT_EQ(display.spot.moves, schedule[d]);
            ASSERT_EQ(display.spot.calls.size(), shows[d].calls.size());
            for (std::size_t c = 0; c < shows[d].calls.size(); ++c) {
                const ActiveCall &call = display.spot.calls[c];
                EXPECT_EQ((Call{call.disks, call.source, call.destination, call.spare,
                                static_cast<CallStep>(call.place)}),
                          shows[d].calls[c]);
            }
            if (d > 0 && schedule[d] != schedule[d - 1]) {
                const Towers &before = states[schedule[d] - 1];
                for (std::size_t t = 0; t < 3; ++t) {
                    if (state[t].size() > before[t].size()) {
                        EXPECT_EQ(display.move.to, static_cast<int>(t));
                        EXPECT_EQ(Disk({display.move.data, display.move.tag}), state[t].front());
                    } else if (state[t].size() < before[t].size()) {
                        EXPECT_EQ(display.move.from, static_cast<int>(t));
                    }
                }
            }
            row_lines += display.rows.size();
        }
        EXPECT_EQ(row_line_count(disks), static_cast<long double>(row_lines));
        const RunSize size = run_size(output.lists.bytes + (n == 0 ? 14 : 0),
                                      output.lists.cell_bytes, disks, output.lists.wide_address);
        EXPECT_EQ(size.bytes, static_cast<long double>(run.out.size()));
        EXPECT_EQ(size.kind, SizeKind::exact);
    }
}

// list_xor's lists are the rand draws after srand of the second, two
// letters a text, A and B in turn, and its result what the reader keeps.
TEST(ReaderOnRealRuns, ReadsListXorAsItsDrawsMakeIt)
{
    for (long long second = kBaseSecond; second < kBaseSecond + 40; ++second) {
        const RunResult run = run_program(LIST_XOR_BIN, fixed_clock(second));
        ASSERT_TRUE(run.exited) << describe(run);
        XorOutput output;
        ReadError error;
        ASSERT_TRUE(read_xor_output(run.out, output, error)) << second << ": " << error_text(error);
        std::srand(static_cast<unsigned>(second));
        std::vector<std::string> a;
        std::vector<std::string> b;
        for (int round = 0; round < 6; ++round) {
            std::string text;
            text += static_cast<char>('a' + std::rand() % 2);
            text += static_cast<char>('a' + std::rand() % 2);
            (round % 2 == 0 ? a : b).push_back(text);
        }
        EXPECT_EQ(output.a, a) << second;
        EXPECT_EQ(output.b, b) << second;
    }
}

TEST(ReaderOnRealRuns, ReadsBstDemo)
{
    const RunResult run = run_program(BST_DEMO_BIN, RunOptions{});
    ASSERT_TRUE(run.exited) << describe(run);
    BstOutput output;
    ReadError error;
    ASSERT_TRUE(read_bst_output(run.out, output, error)) << error_text(error);
    EXPECT_EQ(output.keys[3], (std::vector<std::int32_t>{70, 68, 67, 71, 72}));
}

// ---- read-output's modes ---------------------------------------------------------

TEST(ReadOutputProgram, DisplaysCountsOrSaysTheSum)
{
    struct Case {
        std::string argument;
        std::string out;
    };
    for (const Case &c : std::vector<Case>{{"0", "0\n"},
                                           {"1", "2\n"},
                                           {"3", "10\n"},
                                           {"16", "65790\n"},
                                           {"62", "4611686020574871550\n"},
                                           {"63", "2^63 + 2^32 - 2\n"},
                                           {"100", "2^100 + 2^50 - 2\n"}}) {
        const RunResult run = read_output({"displays", c.argument});
        ASSERT_TRUE(run.exited) << describe(run);
        EXPECT_EQ(run.status, 0) << c.argument;
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "");
    }
    for (const std::vector<std::string> &args :
         std::vector<std::vector<std::string>>{{"displays", "-1"},
                                               {"displays", "3x"},
                                               {"displays", ""},
                                               {"displays"},
                                               {"displays", "3", "4"},
                                               {"size", "more"},
                                               {"check", "ls"},
                                               {"nothing"},
                                               {}}) {
        const RunResult run = read_output(args);
        ASSERT_TRUE(run.exited) << describe(run);
        EXPECT_EQ(run.status, 2) << describe(run);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err, "");
    }
}

// The size of the whole run from its lists, to the byte, against the run's
// own output; a text that is not list_hanoi's is refused with its line.
TEST(ReadOutputProgram, SizeCountsTheWholeRunFromItsLists)
{
    for (const std::size_t n : {0, 3, 12}) {
        const RunResult run = hanoi_run(second_with_nodes(n));
        const std::string file = saved("size-" + std::to_string(n) + ".txt", run.out);
        const RunResult size = read_output({"size"}, file);
        ASSERT_TRUE(size.exited) << describe(size);
        EXPECT_EQ(size.status, 0);
        const std::size_t displays = n == 0 ? 0 : n == 3 ? 10 : 4158;
        EXPECT_EQ(size.out, std::to_string(n) + " " + std::to_string(run.out.size()) + " exact " +
                                std::to_string(displays) + "\n");
        EXPECT_EQ(size.err, "");
    }
    const std::string wrong =
        saved("size-wrong.txt", "Generated linked list (method of head)\n[(nil)]\n");
    const RunResult size = read_output({"size"}, wrong);
    ASSERT_TRUE(size.exited) << describe(size);
    EXPECT_EQ(size.status, 1);
    EXPECT_EQ(size.out, "");
    EXPECT_EQ(size.err, "read-output: line 3: expected the length line \"Length of linked list "
                        "is: 0\", found the end of the input\n");
}

// check: every program's real output fits, a changed one is refused with
// its line on standard error.
TEST(ReadOutputProgram, ChecksEachProgramsOutput)
{
    const RunResult hanoi = hanoi_run(second_with_nodes(4));
    const RunResult xor_run = run_program(LIST_XOR_BIN, fixed_clock(kBaseSecond));
    const RunResult bst = run_program(BST_DEMO_BIN, RunOptions{});
    struct Case {
        std::string program, text;
    };
    for (const Case &c : std::vector<Case>{
             {"list_hanoi", hanoi.out}, {"list_xor", xor_run.out}, {"bst_demo", bst.out}}) {
        const RunResult run = read_output({"check", c.program}, saved("check.txt", c.text));
        ASSERT_TRUE(run.exited) << describe(run);
        EXPECT_EQ(run.status, 0) << c.program << ": " << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "");
    }
    std::string changed = bst.out;
    changed.replace(changed.find("66 68"), 5, "68 66");
    const RunResult run = read_output({"check", "bst_demo"}, saved("check.txt", changed));
    ASSERT_TRUE(run.exited) << describe(run);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "read-output: line 3: expected line 3 of 4, \"70 66 68 67 71 72 \": the "
                       "preorder of the tree after 70, 66, 68, 71, 67 and 72 are inserted, found "
                       "\"70 68 66 67 71 72 \"\n");
}

// The watch records of a three-node run against the tests' model: the
// lists, the counts, then each of the ten displays with its move, its
// repeat (displays 5 and 7), its calls, its towers and its lines.
TEST(ReadOutputProgram, WatchWritesTheRecordsOfEveryDisplay)
{
    const long long second = second_with_nodes(3);
    const RunResult run = hanoi_run(second);
    const RunResult watch = read_output({"watch"}, saved("watch-3.txt", run.out));
    ASSERT_TRUE(watch.exited) << describe(watch);
    EXPECT_EQ(watch.status, 0);
    EXPECT_EQ(watch.err, "");

    Contents sorted = generation(second).list;
    indexed_exchange_sort(sorted);
    const std::vector<Towers> states = classic_states({sorted, {}, {}}, 3, 0, 2);
    const std::vector<std::size_t> schedule = display_schedule(states);
    const std::vector<ModelShow> shows = recursion_shows(3);
    const std::vector<std::string> lines = split(run.out);

    std::vector<std::string> expected;
    std::size_t line = 0;
    for (; line < 11; ++line) {
        expected.push_back("lists " + lines[line]);
    }
    std::size_t widest = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        // A sorted node's cell: its own bracketed address and the node
        // line's value and tag, then the bar.
        const std::string &node = lines[7 + i];
        const std::size_t open = node.find("]<-[") + 3;
        const std::string cell = node.substr(open, node.find("]->[") - open + 1) +
                                 node.substr(node.find(" data:")) + "|";
        widest = std::max(widest, cell.size());
    }
    expected.push_back("nodes 3 10 106 " + std::to_string(3 * widest));
    for (std::size_t d = 0; d < schedule.size(); ++d) {
        expected.push_back("display " + std::to_string(d + 1));
        const std::size_t state = schedule[d];
        if (state == 0) {
            expected.emplace_back("move no move yet");
        } else {
            const Towers &after = states[state];
            const Towers &before = states[state - 1];
            std::size_t from = 0;
            std::size_t to = 0;
            for (std::size_t t = 0; t < 3; ++t) {
                from = after[t].size() < before[t].size() ? t : from;
                to = after[t].size() > before[t].size() ? t : to;
            }
            expected.push_back("move move " + std::to_string(state) +
                               " of 7: " + disk_words(after[to].front()) + " from Tower " +
                               std::to_string(from + 1) + " to Tower " + std::to_string(to + 1));
        }
        if (d > 0 && schedule[d] == schedule[d - 1]) {
            EXPECT_TRUE(d == 4 || d == 6) << "display " << d + 1;
            expected.push_back("repeat " + std::to_string(d));
        }
        expected.push_back("calls " + calls_record(shows[d]));
        for (std::size_t t = 0; t < 3; ++t) {
            std::string tower = "tower " + std::to_string(t + 1);
            for (const Disk &disk : states[state][t]) {
                tower += " " + disk_record(disk);
            }
            expected.push_back(tower);
        }
        const std::size_t rows =
            std::max({states[state][0].size(), states[state][1].size(), states[state][2].size()});
        for (std::size_t r = 0; r < rows; ++r) {
            expected.push_back("row " + lines[line++]);
        }
        for (std::size_t f = 0; f < 3; ++f) {
            expected.push_back("footer " + lines[line++]);
        }
        ++line;  // the empty line that ends the display
        expected.emplace_back("end");
    }
    expected.emplace_back("done");
    std::vector<std::string> records = split(watch.out);
    ASSERT_EQ(records.size(), expected.size()) << watch.out;
    for (std::size_t i = 0; i < records.size(); ++i) {
        // A repeat's reason follows its display number: the words are the
        // reader's; they name the step that showed the state and the one
        // that shows it again.
        if (expected[i].rfind("repeat ", 0) == 0) {
            EXPECT_EQ(records[i].rfind(expected[i] + " the ", 0), 0U) << records[i];
            EXPECT_NE(records[i].find("showed this state after its move"), std::string::npos);
            continue;
        }
        EXPECT_EQ(records[i], expected[i]) << "record " << i + 1;
    }
}

// A text that does not fit ends the records with an error record naming its
// line, and status 1; an empty run gives its lines, its counts and done.
TEST(ReadOutputProgram, WatchEndsWithAnErrorRecordOrTheEmptyRun)
{
    const RunResult empty = hanoi_run(second_with_nodes(0));
    const RunResult watch = read_output({"watch"}, saved("watch-0.txt", empty.out));
    ASSERT_TRUE(watch.exited) << describe(watch);
    EXPECT_EQ(watch.status, 0);
    EXPECT_EQ(watch.out, "lists Generated linked list (method of head)\nlists [(nil)]\n"
                         "lists Length of linked list is: 0\nlists Sorted linked list\n"
                         "lists [(nil)]\nlists No linked list\nnodes 0 0 106 0\ndone\n");

    const RunResult run = hanoi_run(second_with_nodes(2));
    std::string cut = run.out.substr(0, run.out.size() - 100);
    const RunResult refused = read_output({"watch"}, saved("watch-cut.txt", cut));
    ASSERT_TRUE(refused.exited) << describe(refused);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "");
    const std::vector<std::string> records = split(refused.out);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().rfind("error line ", 0), 0U) << records.back();
    EXPECT_EQ(std::count(records.begin(), records.end(), "end"), 3);
}

// A reader of the records that leaves ends read-output quietly; a write
// that fails otherwise ends it with status 4 and the reason.
TEST(ReadOutputProgram, AReaderThatLeftEndsItQuietlyAWriteErrorDoesNot)
{
    const RunResult run = hanoi_run(second_with_nodes(10));
    RunOptions options;
    options.args = {"watch"};
    options.stdin_mode = StdinMode::File;
    options.stdin_file = saved("watch-10.txt", run.out);
    options.stdout_mode = StdoutMode::Pipe;
    options.pipe_keep = 5000;
    const RunResult left = run_program(READ_OUTPUT_BIN, options);
    ASSERT_TRUE(left.exited) << describe(left);
    EXPECT_EQ(left.status, 0);
    EXPECT_EQ(left.err, "");

    for (const long write : {1L, 2L}) {
        RunOptions failing;
        failing.args = {"watch"};
        failing.stdin_mode = StdinMode::File;
        failing.stdin_file = options.stdin_file;
        add_write_failure(failing, write, "EIO");
        const RunResult failed = run_program(READ_OUTPUT_BIN, failing);
        ASSERT_TRUE(failed.exited) << describe(failed);
        EXPECT_EQ(failed.status, 4) << "write " << write;
        EXPECT_EQ(failed.err, "read-output: write error: Input/output error\n");
    }
}

// ---- Streaming -------------------------------------------------------------------

// read-output started with pipes on both sides, so that the test can give it
// its input piece by piece and see what it wrote before its input ends.
struct Piped {
    pid_t pid = -1;
    int in = -1;   // its standard input, written here
    int out = -1;  // its standard output, read here
};

Piped start_piped(const std::vector<std::string> &args)
{
    int to_child[2];
    int from_child[2];
    EXPECT_EQ(pipe2(to_child, O_CLOEXEC), 0);
    EXPECT_EQ(pipe2(from_child, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_child[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], STDOUT_FILENO);
    std::vector<std::string> words = {READ_OUTPUT_BIN};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    Piped piped;
    EXPECT_EQ(posix_spawn(&piped.pid, READ_OUTPUT_BIN, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(to_child[0]);
    close(from_child[1]);
    piped.in = to_child[1];
    piped.out = from_child[0];
    return piped;
}

void write_all(int fd, const std::string &text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
        ASSERT_GT(wrote, 0) << std::strerror(errno);
        done += static_cast<std::size_t>(wrote);
    }
}

// Reads from `fd` until what was read holds `wanted`, or the other end
// closes, or 20 seconds pass (a guard for a reader that never writes).
std::string read_until(int fd, const std::string &wanted, std::string &got)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    char block[4096];
    while (got.find(wanted) == std::string::npos && std::chrono::steady_clock::now() < limit) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 1000) <= 0) {
            continue;
        }
        const ssize_t read_now = read(fd, block, sizeof block);
        if (read_now <= 0) {
            break;
        }
        got.append(block, static_cast<std::size_t>(read_now));
    }
    return got;
}

// Its exit status once it has ended; -1, having ended it, when it has not
// within 20 seconds (a guard for a reader that waits for its input's end).
int wait_for(pid_t pid)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > limit) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        usleep(10000);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// watch writes each display's records as soon as the display has come:
// with the lists and display 1 written and the input left open, its records
// arrive; the rest then follows to done.
TEST(ReadOutputProgram, WatchWritesEachDisplayBeforeTheInputEnds)
{
    const RunResult run = hanoi_run(second_with_nodes(3));
    const std::size_t second_display = run.out.find("\n\n") + 2;
    ASSERT_LT(second_display, run.out.size());
    const Piped piped = start_piped({"watch"});
    write_all(piped.in, run.out.substr(0, second_display));
    std::string got;
    read_until(piped.out, "\nend\n", got);
    EXPECT_NE(got.find("\nend\n"), std::string::npos) << got;
    EXPECT_EQ(got.find("display 2"), std::string::npos);
    write_all(piped.in, run.out.substr(second_display));
    close(piped.in);
    read_until(piped.out, "\ndone\n", got);
    close(piped.out);
    EXPECT_EQ(wait_for(piped.pid), 0);
    EXPECT_NE(got.find("\ndisplay 10\n"), std::string::npos);
    EXPECT_EQ(got.substr(got.size() - 5), "done\n");
}

// size reads no further than the sorted list: it answers with the input
// still open, so that the program writing it is then stopped by its closed
// pipe.
TEST(ReadOutputProgram, SizeAnswersWithoutWaitingForTheEnd)
{
    const RunResult run = hanoi_run(second_with_nodes(5));
    const Piped piped = start_piped({"size"});
    write_all(piped.in, run.out.substr(0, run.out.find("\n\n") + 2));
    std::string got;
    read_until(piped.out, "\n", got);
    EXPECT_EQ(got, "5 " + std::to_string(run.out.size()) + " exact 38\n");
    EXPECT_EQ(wait_for(piped.pid), 0);
    close(piped.in);
    close(piped.out);
}

}  // namespace
