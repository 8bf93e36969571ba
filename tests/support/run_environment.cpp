// The runner's environment and preloads: what a child's environment holds
// (the inherited one less the helpers' variables, the test's own settings,
// and the loader's preload list and library path, through links where the
// loader would split a path), and the options that load the clock fixer,
// the injectors, the peak memory reader and memcheck.
#include "run.h"
#include "run_units.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace run_units {

namespace {

// Every variable that a helper of the suite reads: the clock fixer, the
// allocation and write injectors, the preload notes and the loader's
// preload list and library path. A child gets none of them from the caller.
constexpr const char *kHelperVariables[] = {
    "FIXED_TIME",    "FAIL_ALLOC_AT",   "FAIL_WRITE_AT", "FAIL_WRITE_ERRNO", "FAIL_WRITE_SHORT",
    "FAIL_WRITE_FD", "FAIL_POLL_ERRNO", "PRELOAD_NOTES", "LD_PRELOAD",       "LD_LIBRARY_PATH",
};

// The name of a NAME=value entry.
std::string name_of(const std::string &entry)
{
    return entry.substr(0, entry.find('='));
}

// Whether the loader takes `text` whole in LD_PRELOAD (split at blanks and
// colons) or in LD_LIBRARY_PATH (split at colons and semicolons).
bool whole_in_preload_list(const std::string &text)
{
    return text.find_first_of(" \t\n:") == std::string::npos;
}
bool whole_in_library_path(const std::string &text)
{
    return text.find_first_of(":;") == std::string::npos;
}

// A private folder for the links to libraries that the loader could not
// reach where they are, under the temporary folder, or under /tmp when
// the temporary folder's own path holds a blank, a colon or a semicolon.
fs::path make_links_folder()
{
    fs::path base = temp_folder();
    if (!whole_in_library_path(base.string()) || !whole_in_preload_list(base.string())) {
        base = "/tmp";
    }
    std::string pattern = (base / "demo-preload-links-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("run_program: cannot make a folder in " + base.string() + ": " +
                                 std::strerror(errno));
    }
    return pattern;
}

// LD_PRELOAD gets the libraries' file names and LD_LIBRARY_PATH their
// folders, so that a folder may hold blanks. A library whose file name or
// folder the loader would split is reached through a link in `links`,
// which is made on first need.
std::vector<std::string> preload_environment(const std::vector<std::string> &preload,
                                             const std::string &notes_path, fs::path &links)
{
    std::string names;
    std::string folders;
    for (std::size_t i = 0; i < preload.size(); ++i) {
        const fs::path path(preload[i]);
        std::string name = path.filename().string();
        std::string folder = path.parent_path().string();
        if (!whole_in_preload_list(name) || !whole_in_library_path(folder)) {
            if (links.empty()) {
                links = make_links_folder();
            }
            name = "preload" + std::to_string(i) + ".so";
            fs::create_symlink(fs::absolute(path), links / name);
            folder = links.string();
        }
        names += names.empty() ? "" : ":";
        names += name;
        folders += folders.empty() ? "" : ":";
        folders += folder;
    }
    return {"LD_PRELOAD=" + names, "LD_LIBRARY_PATH=" + folders, "PRELOAD_NOTES=" + notes_path};
}

}  // namespace

// The temporary folder (TMPDIR), or /tmp when there is none.
fs::path temp_folder()
{
    std::error_code error;
    const fs::path folder = fs::temp_directory_path(error);
    return error ? fs::path("/tmp") : folder;
}

// The value of the last entry of `env` named `name`, or "" when there is
// none.
std::string value_in(const std::vector<std::string> &env, const std::string &name)
{
    std::string value;
    for (const std::string &entry : env) {
        if (name_of(entry) == name) {
            value = entry.substr(name.size() + 1);
        }
    }
    return value;
}

// The inherited environment less the helpers' variables and those that
// the test sets, then the test's own, then the preloads'.
std::vector<std::string> child_environment(const RunOptions &options, const std::string &notes_path,
                                           fs::path &links)
{
    std::vector<std::string> dropped(std::begin(kHelperVariables), std::end(kHelperVariables));
    for (const std::string &entry : options.env) {
        dropped.push_back(name_of(entry));
    }
    std::vector<std::string> env;
    for (char **entry = environ; !options.clear_env && *entry != nullptr; ++entry) {
        const std::string name = name_of(*entry);
        if (std::find(dropped.begin(), dropped.end(), name) == dropped.end()) {
            env.emplace_back(*entry);
        }
    }
    env.insert(env.end(), options.env.begin(), options.env.end());
    if (!options.preload.empty()) {
        const std::vector<std::string> loader =
            preload_environment(options.preload, notes_path, links);
        env.insert(env.end(), loader.begin(), loader.end());
    }
    return env;
}

}  // namespace run_units

RunOptions fixed_clock(long long seconds, long fail_at)
{
    RunOptions options;
    options.env.push_back("FIXED_TIME=" + std::to_string(seconds));
    options.preload.push_back(FIXED_TIME_LIB);
    if (fail_at > 0) {
        add_allocation_failure(options, fail_at);
    }
    return options;
}

void add_allocation_failure(RunOptions &options, long fail_at)
{
    options.env.push_back("FAIL_ALLOC_AT=" + std::to_string(fail_at));
    options.preload.push_back(FAIL_ALLOC_LIB);
}

void add_memory_peak(RunOptions &options)
{
    options.preload.push_back(PEAK_MEMORY_LIB);
}

void add_write_failure(RunOptions &options, long fail_at, const std::string &error)
{
    add_write_failures(options, {{fail_at, error}});
}

void add_write_failures(RunOptions &options, const std::vector<WriteFailure> &failures)
{
    std::string at;
    std::string errors;
    for (const WriteFailure &failure : failures) {
        at += (at.empty() ? "" : ",") + std::to_string(failure.at);
        errors += (errors.empty() ? "" : ",") + failure.error;
    }
    options.env.push_back("FAIL_WRITE_AT=" + at);
    options.env.push_back("FAIL_WRITE_ERRNO=" + errors);
    options.preload.push_back(FAIL_WRITE_LIB);
}

void add_poll_failure(RunOptions &options, const std::string &error)
{
    options.env.push_back("FAIL_POLL_ERRNO=" + error);
    if (std::find(options.preload.begin(), options.preload.end(), FAIL_WRITE_LIB) ==
        options.preload.end()) {
        options.preload.push_back(FAIL_WRITE_LIB);
    }
}

void add_short_write(RunOptions &options, long at, long bytes)
{
    options.env.push_back("FAIL_WRITE_AT=" + std::to_string(at));
    options.env.push_back("FAIL_WRITE_SHORT=" + std::to_string(bytes));
    options.preload.push_back(FAIL_WRITE_LIB);
}

void add_memcheck(RunOptions &options, Leaks leaks, bool quiet)
{
    const std::string valgrind = VALGRIND_PROGRAM;
    if (valgrind.empty() || valgrind.find("NOTFOUND") != std::string::npos) {
        throw std::runtime_error("valgrind is needed for this test");
    }
    options.wrapper = {valgrind, "--error-exitcode=99"};
    if (quiet) {
        options.wrapper.emplace_back("--quiet");
    }
    if (leaks == Leaks::AreErrors) {
        options.wrapper.insert(options.wrapper.end(), {"--leak-check=full", "--show-leak-kinds=all",
                                                       "--errors-for-leak-kinds=all"});
    } else {
        options.wrapper.emplace_back("--leak-check=no");
    }
}
