// The preloads' notes: the file that the preload libraries append to
// (preload_note.h), sorted into the program's own notes and those of other
// processes, and the check that each library asked for loaded into the
// program and that a fixed clock was read there once.
#include "preload_note.h"
#include "read_whole.h"
#include "run.h"
#include "run_units.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace run_units {

namespace {

// "fixed_time" for ".../libfixed_time.so": the name a library notes itself by.
std::string library_name(const std::string &path)
{
    std::string name = fs::path(path).filename().string();
    if (name.starts_with("lib")) {
        name.erase(0, 3);
    }
    if (name.ends_with(".so")) {
        name.erase(name.size() - 3);
    }
    return name;
}

// The number that follows `prefix` in `note`, into `value`; false when
// `note` does not start with `prefix`.
bool read_counted(const std::string &note, const std::string &prefix, long &value)
{
    if (!note.starts_with(prefix)) {
        return false;
    }
    value = std::strtol(note.c_str() + prefix.size(), nullptr, 10);
    return true;
}

// What is wrong with the preloads of a run, one line each: a library of
// `options.preload` that has not noted its loading in the program, or a
// fixed clock that the program did not read, or read at other seconds, or
// noted more than once.
std::vector<std::string> preload_faults(const std::string &program, const RunOptions &options,
                                        const ProgramNotes &notes)
{
    std::vector<std::string> faults;
    for (const std::string &path : options.preload) {
        const std::string name = library_name(path);
        const std::string library = joined({name, " (", path, ")"});
        if (std::find(notes.loaded.begin(), notes.loaded.end(), name) == notes.loaded.end()) {
            faults.push_back(
                joined({"the preload library ", library, " did not load into ", program}));
            continue;
        }
        const std::string seconds = value_in(options.env, "FIXED_TIME");
        if (name != "fixed_time" || seconds.empty()) {
            continue;
        }
        if (notes.clock_reads.empty() || notes.clock_reads.front() != seconds) {
            const std::string read =
                notes.clock_reads.empty() ? "" : ": it read " + notes.clock_reads.front();
            faults.push_back(joined({program, " never read the fixed clock of ", library,
                                     " at FIXED_TIME=", seconds, read}));
        } else if (notes.clock_reads.size() > 1) {
            faults.push_back(joined({library, " noted ", std::to_string(notes.clock_reads.size()),
                                     " reads of its clock in ", program, ", not only the first"}));
        }
    }
    return faults;
}

}  // namespace

// The pieces one after another, in one string.
std::string joined(std::initializer_list<std::string_view> pieces)
{
    std::string text;
    for (const std::string_view piece : pieces) {
        text += piece;
    }
    return text;
}

// The notes file that the preload libraries append to (preload_note.h).
std::string make_notes_file()
{
    std::string path = (temp_folder() / "demo-preload-XXXXXX").string();
    const int fd = mkstemp(path.data());
    if (fd < 0) {
        throw std::runtime_error("run_program: cannot make a notes file in " +
                                 fs::path(path).parent_path().string() + ": " +
                                 std::strerror(errno));
    }
    close(fd);
    return path;
}

std::vector<std::string> read_lines(const std::string &path)
{
    std::FILE *file = std::fopen(path.c_str(), "r");
    if (file == nullptr) {
        return {};
    }
    const std::string text = read_whole(file);
    std::fclose(file);
    return lines_of(text);
}

// Sorts the lines of the notes file: those of the program (process `child`
// running `executable`) fill `result` and the loaded and clock fields,
// every other line goes to `others`.
ProgramNotes sort_notes(const std::vector<std::string> &lines, pid_t child,
                        const std::string &executable, RunResult &result)
{
    std::string own = "[";
    own += std::to_string(child);
    own += ' ';
    own.append(executable, 0, kNoteExecutableLength);
    own += "] ";
    const std::string loaded = "loaded ";
    const std::string clock_read = "fixed_time: clock read as ";
    ProgramNotes notes;
    long counted = 0;
    for (const std::string &line : lines) {
        if (!line.starts_with(own)) {
            notes.others.push_back(line);
            continue;
        }
        const std::string note = line.substr(own.size());
        if (note.starts_with(loaded)) {
            notes.loaded.push_back(note.substr(loaded.size()));
        } else if (note.starts_with(clock_read)) {
            notes.clock_reads.push_back(note.substr(clock_read.size()));
        } else if (read_counted(note, "fail_alloc: allocations ", counted)) {
            result.allocations = counted;
        } else if (read_counted(note, "peak_memory: KiB ", counted)) {
            result.max_rss_kib = counted;
        } else {
            result.notes.push_back(note);
        }
    }
    return notes;
}

// Throws when the preloads of the run have a fault: the faults, the notes
// of other processes, then the run.
void check_preloads(const std::string &program, const RunOptions &options,
                    const ProgramNotes &notes, const RunResult &result)
{
    const std::vector<std::string> faults = preload_faults(program, options, notes);
    if (faults.empty()) {
        return;
    }
    std::string message;
    for (const std::string &fault : faults) {
        message += fault + "\n";
    }
    if (!notes.others.empty()) {
        message += "--- noted by other processes than the program ---\n";
        for (const std::string &line : notes.others) {
            message += line + "\n";
        }
    }
    throw std::runtime_error(message + describe(result));
}

}  // namespace run_units
