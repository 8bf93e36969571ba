// read-output and draw-pictures against inputs and outputs that a hostile
// caller chooses: their one write loop under writes that take nothing,
// fail to wait or find the output full; memory bounded whatever the input;
// draw-pictures' arguments and unreadable inputs; found bytes quoted on
// standard error.
#include "made_output.h"
#include "program_checks.h"
#include "run.h"
#include "second_scan.h"

#include "drawn_list.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sys/stat.h>

namespace {

// A path of this test's own folder, named after the test that runs, so
// that tests running side by side never share a file.
std::string own_path(const std::string &name)
{
    return std::string(READER_TEST_DIR) + "/" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + name;
}

// A file of this test's own holding `text`.
std::string saved(const std::string &name, const std::string &text)
{
    const std::string path = own_path(name);
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    EXPECT_TRUE(out) << path;
    return path;
}

// A folder of this test's own, made when missing.
std::string folder(const std::string &name)
{
    const std::string path = own_path(name);
    EXPECT_TRUE(mkdir(path.c_str(), 0755) == 0 || errno == EEXIST) << path;
    return path;
}

std::string whole_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The programs' outputs that the drawer reads, each saved once a test.
struct Outputs {
    std::string xor_file, bst_file, hanoi_file;
};

const Outputs &outputs()
{
    static const Outputs saved_outputs = [] {
        const RunResult xor_run = run_program(LIST_XOR_BIN, fixed_clock(kBaseSecond));
        const RunResult bst = run_program(BST_DEMO_BIN, RunOptions{});
        const RunResult hanoi = run_program(LIST_HANOI_BIN, fixed_clock(second_with_nodes(3)));
        return Outputs{saved("xor.txt", xor_run.out), saved("bst.txt", bst.out),
                       saved("hanoi.txt", hanoi.out)};
    }();
    return saved_outputs;
}

RunOptions with_input(std::vector<std::string> args, const std::string &input)
{
    RunOptions options;
    options.args = std::move(args);
    options.stdin_mode = StdinMode::File;
    options.stdin_file = input;
    return options;
}

// draw-pictures' arguments for the saved outputs into `into`.
std::vector<std::string> draw_args(const std::string &into)
{
    return {"1767225600", outputs().xor_file, outputs().bst_file, into};
}

// ---- The one write loop ---------------------------------------------------------

// Each way a write goes wrong, on each output of read-output and on
// draw-pictures' page (the descriptor that its first open takes, which
// the page takes again once the inputs before it are closed). A write that takes nothing,
// taken for progress, spins for ever or succeeds later; a failed wait for
// room ignored writes again; a short write or an EINTR given up loses the
// rest. The loop must fail the first two with the error named, and carry
// the last two to the whole output.
TEST(WriteLoop, ReadOutputAndTheDrawerWriteAsThePrograms)
{
    const std::string page_folder = folder("page");
    const std::string page = page_folder + "/index.html";
    const struct {
        const char *name;
        const char *path;
        std::vector<std::string> args;
        std::string input;
        int descriptor;       // 1: standard output is written; otherwise the page
        int failed_status;    // the status of a failed write
        std::string failure;  // the start of its message, the reason after
    } programs[] = {
        {"displays", READ_OUTPUT_BIN, {"displays", "5"}, "", 1, 4, "read-output: write error: "},
        {"size",
         READ_OUTPUT_BIN,
         {"size"},
         outputs().hanoi_file,
         1,
         4,
         "read-output: write error: "},
        {"watch",
         READ_OUTPUT_BIN,
         {"watch"},
         outputs().hanoi_file,
         1,
         4,
         "read-output: write error: "},
        {"draw-pictures", DRAW_PICTURES_BIN, draw_args(page_folder), outputs().hanoi_file, 3, 1,
         "cannot write " + page + ": "},
    };
    // The writes that must fail the run, then two that must not.
    std::vector<FailingWrite> cases = failing_writes();
    cases.push_back({"three bytes taken of the first write",
                     [](RunOptions &options) { add_short_write(options, 1, 3); },
                     0,
                     {"fail_write: short write 1 of 3 bytes"}});
    cases.push_back({"the first write interrupted",
                     [](RunOptions &options) { add_write_failure(options, 1, "EINTR"); },
                     0,
                     {"fail_write: failed write 1 with errno " + std::to_string(EINTR)}});
    for (const auto &program : programs) {
        RunOptions plain = with_input(program.args, program.input);
        if (program.input.empty()) {
            plain.stdin_mode = StdinMode::DevNull;
        }
        std::remove(page.c_str());
        const RunResult whole = run_program(program.path, plain);
        ASSERT_TRUE(whole.exited) << describe(whole);
        ASSERT_EQ(whole.status, 0) << describe(whole);
        const std::string written = program.descriptor == 1 ? whole.out : whole_file(page);
        ASSERT_FALSE(written.empty());
        for (const FailingWrite &c : cases) {
            SCOPED_TRACE(std::string(program.name) + ": " + c.why);
            RunOptions options = plain;
            c.inject(options);
            if (program.descriptor != 1) {
                options.env.emplace_back("FAIL_WRITE_FD=next");
            }
            std::remove(page.c_str());
            const RunResult run = run_program(program.path, options);
            ASSERT_TRUE(run.exited) << describe(run);
            EXPECT_EQ(run.notes, c.notes);
            if (c.error != 0) {  // 0: the whole output is written
                EXPECT_EQ(run.status, program.failed_status);
                EXPECT_EQ(run.err, program.failure + std::strerror(c.error) + "\n");
                continue;
            }
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(run.err, "");
            EXPECT_TRUE((program.descriptor == 1 ? run.out : whole_file(page)) == written)
                << "the output differs";
        }
    }
}

// A full non-blocking output is waited for, not taken for a failure: the
// watch's records of a ten-node run all reach a pipe full from the start.
TEST(WriteLoop, ReadOutputWaitsForAFullNonBlockingOutput)
{
    const RunResult hanoi = run_program(LIST_HANOI_BIN, fixed_clock(second_with_nodes(10)));
    ASSERT_TRUE(hanoi.exited) << describe(hanoi);
    RunOptions options = with_input({"watch"}, saved("watch-10.txt", hanoi.out));
    const RunResult whole = run_program(READ_OUTPUT_BIN, options);
    ASSERT_EQ(whole.status, 0) << describe(whole);
    options.stdout_mode = StdoutMode::Pipe;
    options.nonblocking_stdout = true;
    options.pipe_full_at_start = true;
    const RunResult run = run_program(READ_OUTPUT_BIN, options);
    ASSERT_TRUE(run.exited) << describe(run);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.piped, whole.out.size());
    EXPECT_TRUE(run.out == whole.out) << "the records differ";
    ASSERT_EQ(run.notes.size(), 1U);
    EXPECT_TRUE(run.notes[0].starts_with("fail_write: write ")) << run.notes[0];
}

// ---- Memory bounded whatever the input ----------------------------------------------

// The most that a reading may hold; a reader that keeps its input whole, a
// string a line, or a copy of the list at each exchange of the sort, takes
// several times as much on these inputs.
constexpr long kMostResidentKib = 64 * 1024;

std::string lists_of(std::size_t nodes)
{
    Contents sorted;
    return text_of(made_lists(long_list(nodes), sorted));
}

// Each mode on inputs made to exhaust it: 16 MiB of short lines, one line
// of 16 MiB, lists of 600 and 1,200 nodes, and one of 500, the most it
// reads. Each is refused at its line, or read, in bounded memory.
TEST(Bounds, EveryModeReadsInBoundedMemory)
{
    std::string lines_of_y;
    while (lines_of_y.size() < (std::size_t{16} << 20)) {
        lines_of_y += "y\n";
    }
    const std::string short_lines = saved("short.txt", lines_of_y);
    const std::string one_line = saved("long.txt", std::string(std::size_t{16} << 20, 'y'));
    const std::string nodes_500 = saved("500.txt", lists_of(500));
    const std::string nodes_600 = saved("600.txt", lists_of(600));
    const std::string nodes_1200 = saved("1200.txt", lists_of(1200));
    const std::string page_folder = folder("memory");
    const std::vector<std::string> draw = draw_args(page_folder);
    const std::string xor_line_1 = "line 1: expected the line \"Begin arrays:\", found ";
    const std::string hanoi_line_1 =
        "line 1: expected the header line \"Generated linked list (method of head)\", found ";
    const std::string bst_line_1 =
        "line 1: expected line 1 of 4, \"65 \": the preorder of the tree of the root key 65 "
        "alone, found ";
    const std::string past_500 = "line 502: expected the line \"-------------\" after at most "
                                 "500 nodes, the most that it reads, found ";
    const struct {
        const char *path;
        std::vector<std::string> args;
        std::string input;
        int status;
        std::string err;  // the start of standard error
    } cases[] = {
        {READ_OUTPUT_BIN,
         {"check", "list_xor"},
         short_lines,
         1,
         "read-output: " + xor_line_1 + "\"y\"\n"},
        {READ_OUTPUT_BIN,
         {"check", "bst_demo"},
         short_lines,
         1,
         "read-output: " + bst_line_1 + "\"y\"\n"},
        {READ_OUTPUT_BIN,
         {"check", "list_hanoi"},
         short_lines,
         1,
         "read-output: " + hanoi_line_1 + "\"y\"\n"},
        {READ_OUTPUT_BIN, {"size"}, short_lines, 1, "read-output: " + hanoi_line_1 + "\"y\"\n"},
        // The watch tells its refusal in its error record, on standard output.
        {READ_OUTPUT_BIN, {"watch"}, short_lines, 1, ""},
        {DRAW_PICTURES_BIN, draw, short_lines, 1,
         "list_hanoi's output: " + hanoi_line_1 + "\"y\"\n"},
        {READ_OUTPUT_BIN,
         {"check", "list_xor"},
         one_line,
         1,
         "read-output: " + xor_line_1 + "a line longer than 1 MiB\n"},
        {READ_OUTPUT_BIN,
         {"check", "bst_demo"},
         one_line,
         1,
         "read-output: " + bst_line_1 + "a line longer than 1 MiB\n"},
        {READ_OUTPUT_BIN,
         {"check", "list_hanoi"},
         one_line,
         1,
         "read-output: " + hanoi_line_1 + "a line longer than 1 MiB\n"},
        {READ_OUTPUT_BIN, {"check", "list_hanoi"}, nodes_600, 1, "read-output: " + past_500},
        {READ_OUTPUT_BIN, {"size"}, nodes_600, 1, "read-output: " + past_500},
        {DRAW_PICTURES_BIN, draw, nodes_600, 1, "list_hanoi's output: " + past_500},
        {READ_OUTPUT_BIN, {"check", "list_hanoi"}, nodes_1200, 1, "read-output: " + past_500},
        {READ_OUTPUT_BIN, {"size"}, nodes_1200, 1, "read-output: " + past_500},
        {DRAW_PICTURES_BIN, draw, nodes_1200, 1, "list_hanoi's output: " + past_500},
        // The lists read and the sort replayed; the first display missing.
        {READ_OUTPUT_BIN, {"check", "list_hanoi"}, nodes_500, 1, "read-output: line 1006: "},
        // Too large to play: the page holds the lists and the sort.
        {DRAW_PICTURES_BIN, draw, nodes_500, 10, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "") + " < " + c.input);
        RunOptions options = with_input(c.args, c.input);
        add_memory_peak(options);
        const RunResult run = run_program(c.path, options);
        ASSERT_TRUE(run.exited) << describe(run);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_TRUE(run.err.starts_with(c.err)) << run.err;
        EXPECT_GT(run.max_rss_kib, 0);
        EXPECT_LT(run.max_rss_kib, kMostResidentKib);
    }
}

// ---- draw-pictures' arguments and inputs ---------------------------------------------

const char kDrawUsage[] =
    "usage: draw-pictures SECOND XOR_OUTPUT BST_OUTPUT FOLDER < LIST_HANOI_OUTPUT\n";

// SECOND is decimal digits within a long long; anything else is wrong
// arguments, never a page drawn at another second or an uncaught throw.
TEST(DrawPictures, TakesOnlyASecondOfDigitsWithinRange)
{
    const std::string page_folder = folder("second");
    const struct {
        const char *second;
        int status;
    } cases[] = {
        {"abc", 2},
        {"", 2},
        {"-1", 2},
        {"12a", 2},
        {"+5", 2},
        {"99999999999999999999", 2},
        // One past the largest long long, and the largest itself.
        {"9223372036854775808", 2},
        {"9223372036854775807", 0},
        {"0", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.second);
        std::vector<std::string> args = draw_args(page_folder);
        args[0] = c.second;
        const RunResult run =
            run_program(DRAW_PICTURES_BIN, with_input(args, outputs().hanoi_file));
        ASSERT_TRUE(run.exited) << describe(run);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.status == 2 ? kDrawUsage : "");
    }
}

// An input that cannot be read is named with the reason, status 1: a
// missing file, a folder given as a file, a folder on standard input.
TEST(DrawPictures, NamesAnInputThatCannotBeRead)
{
    const std::string page_folder = folder("unread");
    const std::string missing = page_folder + "/missing.txt";
    const struct {
        const char *why;
        int argument;  // the argument replaced, 0 for standard input
        std::string path;
        std::string err;
    } cases[] = {
        {"a missing file", 1, missing, "cannot read " + missing + ": No such file or directory\n"},
        {"a folder as list_xor's output", 1, page_folder,
         "cannot read " + page_folder + ": Is a directory\n"},
        {"a folder as bst_demo's output", 2, page_folder,
         "cannot read " + page_folder + ": Is a directory\n"},
        {"a folder as list_hanoi's output", 0, page_folder,
         "cannot read standard input: Is a directory\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<std::string> args = draw_args(page_folder);
        std::string input = outputs().hanoi_file;
        (c.argument == 0 ? input : args[static_cast<std::size_t>(c.argument)]) = c.path;
        const RunResult run = run_program(DRAW_PICTURES_BIN, with_input(args, input));
        ASSERT_TRUE(run.exited) << describe(run);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.err);
    }
}

// ---- Messages -----------------------------------------------------------------------

// Every check names a read error; found bytes are quoted on standard error
// and in the watch's error record, a NUL among them included.
TEST(ReadOutputMessages, NameReadErrorsAndQuoteFoundBytes)
{
    const std::string directory = folder("directory");
    for (const char *program : {"list_xor", "list_hanoi", "bst_demo"}) {
        SCOPED_TRACE(program);
        const RunResult run =
            run_program(READ_OUTPUT_BIN, with_input({"check", program}, directory));
        ASSERT_TRUE(run.exited) << describe(run);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.err.ends_with(", found a read error (Is a directory)\n")) << run.err;
    }
    std::string text = whole_file(outputs().hanoi_file);
    const std::size_t tag = text.find(" s[") + 5;
    for (const char byte : {'\0', '\x1b'}) {
        text[tag] = byte;
        const std::string changed = saved("tag.txt", text);
        const std::string found = std::string("found \"") + text.substr(tag - 2, 2) +
                                  (byte == '\0' ? "\\x00" : "\\x1b") + text.substr(tag + 1, 6) +
                                  "\"";
        const RunResult check =
            run_program(READ_OUTPUT_BIN, with_input({"check", "list_hanoi"}, changed));
        ASSERT_TRUE(check.exited) << describe(check);
        EXPECT_EQ(check.status, 1);
        EXPECT_EQ(check.err, "read-output: line 2: expected a tag of nine letters from A to Y, " +
                                 found + "\n");
        const RunResult watch = run_program(READ_OUTPUT_BIN, with_input({"watch"}, changed));
        ASSERT_TRUE(watch.exited) << describe(watch);
        EXPECT_EQ(watch.status, 1);
        EXPECT_EQ(watch.out,
                  "error line 2: expected a tag of nine letters from A to Y, " + found + "\n");
    }
}

}  // namespace
