// What the units of the runner (run.h) give one another. The environment
// and the preloads (run_environment.cpp), the pseudo-terminal
// (run_terminal.cpp) and the preloads' notes (run_notes.cpp) each serve the
// child's unit (run_child.cpp), which starts the program, collects what it
// did and so makes run_program. The tests include run.h alone.
#pragma once

#include "run.h"

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace run_units {

// ---- The environment and the preloads (run_environment.cpp) -------------

// The temporary folder (TMPDIR), or /tmp when there is none.
std::filesystem::path temp_folder();

// The value of the last entry of `env` named `name`, or "" when there is
// none.
std::string value_in(const std::vector<std::string> &env, const std::string &name);

// The child's environment: the inherited one less the helpers' variables and
// those that the test sets, then the test's own, then the preloads' (their
// notes going to `notes_path`). A preload that the loader could not reach
// where it is gets a link in `links`, a folder made on first need.
std::vector<std::string> child_environment(const RunOptions &options, const std::string &notes_path,
                                           std::filesystem::path &links);

// ---- The pseudo-terminal (run_terminal.cpp) ----------------------------

// A pseudo-terminal in raw mode, so that no byte written to it changes:
// the master for the parent to read and the terminal for the child's
// standard output, both closed on exec.
struct Terminal {
    int master = -1;
    int child_side = -1;
};

// A pseudo-terminal in raw mode; throws when none can be opened.
Terminal open_terminal();

// ---- The preloads' notes (run_notes.cpp) -------------------------------

// The pieces one after another, in one string.
std::string joined(std::initializer_list<std::string_view> pieces);

// A new, empty notes file for the preloads to append to (preload_note.h);
// throws when none can be made.
std::string make_notes_file();

// The lines of the file at `path`; none when it cannot be read.
std::vector<std::string> read_lines(const std::string &path);

// The notes that the program itself wrote, sorted out.
struct ProgramNotes {
    std::vector<std::string> loaded;       // the libraries that noted their loading
    std::vector<std::string> clock_reads;  // the seconds of each noted read of the fixed clock
    std::vector<std::string> others;       // notes of other processes, whole
};

// Sorts the lines of the notes file: those of the program (process `child`
// running `executable`) fill `result` and the loaded and clock fields,
// every other line goes to `others`.
ProgramNotes sort_notes(const std::vector<std::string> &lines, pid_t child,
                        const std::string &executable, RunResult &result);

// Throws when the preloads of the run have a fault (a library that did not
// load into the program, a fixed clock it did not read or noted more than
// once): the faults, the notes of other processes, then the run.
void check_preloads(const std::string &program, const RunOptions &options,
                    const ProgramNotes &notes, const RunResult &result);

}  // namespace run_units
