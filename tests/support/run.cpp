#include "run.h"

#include "preload_note.h"
#include "read_whole.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/personality.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Everything that can still be read from `fd`, until end of file or an
// error (a pseudo-terminal's master reads EIO once the child is gone).
std::string drain(int fd)
{
    std::string text;
    char chunk[65536];
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got > 0) {
            text.append(chunk, static_cast<std::size_t>(got));
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            return text;
        }
    }
}

std::string folder_of(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

std::string file_name_of(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "fixed_time" for ".../libfixed_time.so": the name a library notes itself by.
std::string library_name(const std::string &path)
{
    std::string name = file_name_of(path);
    if (name.starts_with("lib")) {
        name.erase(0, 3);
    }
    if (name.ends_with(".so")) {
        name.erase(name.size() - 3);
    }
    return name;
}

// Every variable that a helper of the suite reads: the clock fixer, the
// allocation and write injectors, the preload notes and the loader's
// preload list and library path. A child gets none of them from the caller.
constexpr const char *kHelperVariables[] = {
    "FIXED_TIME",       "FAIL_ALLOC_AT", "FAIL_WRITE_AT", "FAIL_WRITE_ERRNO",
    "FAIL_WRITE_SHORT", "PRELOAD_NOTES", "LD_PRELOAD",    "LD_LIBRARY_PATH",
};

// The name of a NAME=value entry.
std::string name_of(const std::string &entry)
{
    return entry.substr(0, entry.find('='));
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

// The loader splits LD_PRELOAD at blanks and colons, so a library path
// that holds a blank cannot go there: LD_PRELOAD gets the file names alone,
// and the loader finds them along LD_LIBRARY_PATH, which it splits at
// colons and semicolons only.
std::vector<std::string> preload_environment(const std::vector<std::string> &preload,
                                             const std::string &notes_path)
{
    std::string names;
    std::string folders;
    for (const std::string &path : preload) {
        const std::string name = file_name_of(path);
        const std::string folder = folder_of(path);
        if (name.find_first_of(" \t\n:") != std::string::npos ||
            folder.find_first_of(":;") != std::string::npos) {
            throw std::runtime_error("run_program: cannot preload " + path +
                                     ": its name holds a blank or its folder a ':' or ';'");
        }
        names += (names.empty() ? "" : ":") + name;
        folders += (folders.empty() ? "" : ":") + folder;
    }
    return {"LD_PRELOAD=" + names, "LD_LIBRARY_PATH=" + folders, "PRELOAD_NOTES=" + notes_path};
}

// The inherited environment less the helpers' variables and those that
// the test sets, then the test's own, then the preloads'.
std::vector<std::string> child_environment(const RunOptions &options, const std::string &notes_path)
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
        const std::vector<std::string> loader = preload_environment(options.preload, notes_path);
        env.insert(env.end(), loader.begin(), loader.end());
    }
    return env;
}

std::vector<char *> pointers(std::vector<std::string> &strings)
{
    std::vector<char *> out;
    out.reserve(strings.size() + 1);
    for (std::string &text : strings) {
        out.push_back(text.data());
    }
    out.push_back(nullptr);
    return out;
}

// In the child: puts `fd` on `target`, or closes `target` when `fd` < 0.
void place(int fd, int target)
{
    if (fd < 0) {
        close(target);
    } else if (fd != target) {
        dup2(fd, target);
    }
}

// Reads `keep` bytes from `fd`, or all there is when fewer come, then
// closes it, as a reader that leaves; returns the bytes read.
std::size_t read_and_leave(int fd, std::size_t keep)
{
    std::size_t read_so_far = 0;
    char chunk[65536];
    while (read_so_far < keep) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got > 0) {
            read_so_far += static_cast<std::size_t>(got);
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    close(fd);
    return read_so_far;
}

// Reads `fd` to its end, pausing `pause_us` microseconds before each read
// of at most 4 KiB, as a reader slower than its writer; returns what it read.
std::string read_slowly(int fd, unsigned pause_us)
{
    std::string text;
    char chunk[4096];
    for (;;) {
        usleep(pause_us);
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got > 0) {
            text.append(chunk, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            break;
        }
    }
    close(fd);
    return text;
}

// In the child: the resource limit `resource` at `kib` KiB, when above 0.
void limit(int resource, long kib)
{
    if (kib > 0) {
        const rlimit value = {static_cast<rlim_t>(kib) * 1024, static_cast<rlim_t>(kib) * 1024};
        setrlimit(resource, &value);
    }
}

// A pseudo-terminal in raw mode, so that no byte written to it changes:
// the master for the parent to read and the terminal for the child's
// standard output, both closed on exec.
struct Terminal {
    int master = -1;
    int child_side = -1;
};

Terminal open_terminal()
{
    Terminal terminal;
    terminal.master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char name[128] = {};
    termios mode = {};
    if (terminal.master < 0 || grantpt(terminal.master) != 0 || unlockpt(terminal.master) != 0 ||
        ptsname_r(terminal.master, name, sizeof name) != 0 ||
        (terminal.child_side = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC)) < 0 ||
        tcgetattr(terminal.child_side, &mode) != 0) {
        throw std::runtime_error(std::string("run_program: pseudo-terminal: ") +
                                 std::strerror(errno));
    }
    cfmakeraw(&mode);
    tcsetattr(terminal.child_side, TCSANOW, &mode);
    return terminal;
}

// What the child reports to the parent before exec, on a pipe closed on
// exec: which step failed and its errno.
struct ChildReport {
    char step;  // 'P': personality, so the layout is not fixed; 'X': execve
    int error;
};

// In the child: tells the parent that `step` failed with `error`. A child
// that cannot tell ends at once with status 126, so that a failure is never
// taken for a run.
void report(int fd, char step, int error)
{
    const ChildReport message = {step, error};
    ssize_t written = -1;
    while ((written = write(fd, &message, sizeof message)) < 0 && errno == EINTR) {
    }
    if (written != static_cast<ssize_t>(sizeof message)) {
        _exit(126);
    }
}

// The notes file that the preload libraries append to (preload_note.h).
std::string make_notes_file()
{
    const char *folder = std::getenv("TMPDIR");
    std::string path = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") +
                       "/demo-preload-XXXXXX";
    const int fd = mkstemp(path.data());
    if (fd < 0) {
        throw std::runtime_error("run_program: cannot make a notes file in " + folder_of(path));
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

// Everything a run needs before it starts: its command line, its
// environment and its notes file.
struct Launch {
    std::vector<std::string> argv;
    std::vector<std::string> env;
    std::string notes_path;  // empty without preloads
    // How the program names itself in its notes: its executable with every
    // link resolved, as /proc/self/exe reads.
    std::string executable;
};

Launch prepare_launch(const std::string &program, const RunOptions &options)
{
    Launch launch;
    launch.argv = options.wrapper;
    launch.argv.push_back(program);
    launch.argv.insert(launch.argv.end(), options.args.begin(), options.args.end());
    launch.notes_path = options.preload.empty() ? "" : make_notes_file();
    launch.env = child_environment(options, launch.notes_path);
    std::error_code error;
    launch.executable = std::filesystem::canonical(program, error).string();
    if (error) {
        launch.executable = program;
    }
    return launch;
}

// The descriptors of a run: what the child gets as its standard streams
// (-1: closed) and what the parent reads its output from.
struct Streams {
    std::FILE *out = nullptr;  // a file that captures standard output
    std::FILE *err = nullptr;  // a file that captures standard error
    int in_fd = -1;
    int out_fd = -1;
    Terminal terminal;
    int pipe_read = -1;
};

Streams open_streams(const RunOptions &options)
{
    Streams streams;
    streams.out = std::tmpfile();
    streams.err = std::tmpfile();
    if (streams.out == nullptr || streams.err == nullptr) {
        throw std::runtime_error("run_program: tmpfile failed");
    }
    if (options.stdin_mode == StdinMode::DevNull) {
        streams.in_fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    } else if (options.stdin_mode == StdinMode::File) {
        streams.in_fd = open(options.stdin_file.c_str(), O_RDONLY | O_CLOEXEC);
    }
    switch (options.stdout_mode) {
    case StdoutMode::Capture:
        streams.out_fd = fileno(streams.out);
        break;
    case StdoutMode::Terminal:
        streams.terminal = open_terminal();
        streams.out_fd = streams.terminal.child_side;
        break;
    case StdoutMode::Pipe: {
        int ends[2] = {-1, -1};
        if (pipe2(ends, O_CLOEXEC) != 0) {
            throw std::runtime_error(std::string("run_program: pipe: ") + std::strerror(errno));
        }
        streams.pipe_read = ends[0];
        streams.out_fd = ends[1];
        break;
    }
    case StdoutMode::DevNull:
        streams.out_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
        break;
    case StdoutMode::DevFull:
        streams.out_fd = open("/dev/full", O_WRONLY | O_CLOEXEC);
        break;
    case StdoutMode::Closed:
        break;
    }
    return streams;
}

// In the child: its standard streams, SIGPIPE and address layout as asked,
// then the exec. Reports a failed step on `report_fd`.
[[noreturn]] void become_program(const std::vector<char *> &argv, const std::vector<char *> &envp,
                                 const Streams &streams, const RunOptions &options, int report_fd)
{
    place(streams.in_fd, STDIN_FILENO);
    place(streams.out_fd, STDOUT_FILENO);
    place(fileno(streams.err), STDERR_FILENO);
    for (const int spare : {fileno(streams.out), fileno(streams.err), streams.in_fd}) {
        if (spare > STDERR_FILENO) {
            close(spare);
        }
    }
    if (options.ignore_sigpipe) {
        std::signal(SIGPIPE, SIG_IGN);
    }
    if (options.nonblocking_stdout) {
        fcntl(STDOUT_FILENO, F_SETFL, fcntl(STDOUT_FILENO, F_GETFL) | O_NONBLOCK);
    }
    limit(RLIMIT_STACK, options.stack_limit_kib);
    limit(RLIMIT_AS, options.address_space_limit_kib);
    if (options.fixed_addresses) {
        const int current = personality(0xffffffff);
        if (current < 0 ||
            personality(static_cast<unsigned long>(current) | ADDR_NO_RANDOMIZE) < 0) {
            report(report_fd, 'P', errno);
        }
    }
    execve(argv.front(), argv.data(), envp.data());
    report(report_fd, 'X', errno);
    _exit(127);
}

// Starts the child; returns its process id and the read end of the pipe
// it reports on.
pid_t start_child(Launch &launch, const Streams &streams, const RunOptions &options,
                  int &report_read)
{
    int report_pipe[2] = {-1, -1};
    if (pipe2(report_pipe, O_CLOEXEC) != 0) {
        throw std::runtime_error(std::string("run_program: pipe: ") + std::strerror(errno));
    }
    // Nothing is allocated between the fork and the exec.
    const std::vector<char *> argv = pointers(launch.argv);
    const std::vector<char *> envp = pointers(launch.env);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        throw std::runtime_error(std::string("run_program: fork: ") + std::strerror(errno));
    }
    if (child == 0) {
        become_program(argv, envp, streams, options, report_pipe[1]);
    }
    close(report_pipe[1]);
    if (streams.in_fd >= 0) {
        close(streams.in_fd);
    }
    if (streams.out_fd >= 0 && options.stdout_mode != StdoutMode::Capture) {
        close(streams.out_fd);
    }
    report_read = report_pipe[0];
    return child;
}

// What the child reported before its exec: the layout failure goes into
// `result`; returns the exec's failure, empty when the exec was made. The
// pipe reads end of file at the exec or the child's end.
std::string read_reports(int report_read, RunResult &result)
{
    const std::string reports = drain(report_read);
    close(report_read);
    std::string exec_failure;
    for (std::size_t at = 0; at + sizeof(ChildReport) <= reports.size();
         at += sizeof(ChildReport)) {
        ChildReport message = {};
        std::memcpy(&message, reports.data() + at, sizeof message);
        const std::string text = std::strerror(message.error);
        if (message.step == 'P') {
            result.layout_failure = "personality: " + text;
        } else {
            exec_failure = text;
        }
    }
    return exec_failure;
}

// Reads the terminal or the pipe while the program runs.
void read_while_running(const Streams &streams, const RunOptions &options, RunResult &result)
{
    if (options.stdout_mode == StdoutMode::Terminal) {
        result.out = drain(streams.terminal.master);
        close(streams.terminal.master);
    }
    if (streams.pipe_read >= 0 && options.reader_pause_us > 0) {
        result.out = read_slowly(streams.pipe_read, options.reader_pause_us);
        result.piped = result.out.size();
    } else if (streams.pipe_read >= 0) {
        result.piped = read_and_leave(streams.pipe_read, options.pipe_keep);
    }
}

void wait_for(pid_t child, RunResult &result)
{
    int wait_status = 0;
    while (waitpid(child, &wait_status, 0) < 0) {
        if (errno != EINTR) {
            throw std::runtime_error("run_program: waitpid failed");
        }
    }
    result.exited = WIFEXITED(wait_status);
    result.status = result.exited ? WEXITSTATUS(wait_status) : -1;
    result.signal = WIFSIGNALED(wait_status) ? WTERMSIG(wait_status) : 0;
}

void read_captured(const Streams &streams, const RunOptions &options, RunResult &result)
{
    if (options.stdout_mode == StdoutMode::Capture) {
        result.out = read_whole(streams.out);
    }
    result.err = read_whole(streams.err);
    std::fclose(streams.out);
    std::fclose(streams.err);
}

// The notes that the program itself wrote, sorted out.
struct ProgramNotes {
    std::vector<std::string> loaded;  // the libraries that noted their loading
    std::string clock_read;           // the seconds the fixed clock answered first
    std::vector<std::string> others;  // notes of other processes, whole
};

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

// Sorts the lines of the notes file: those of the program (process `child`
// running `executable`) fill `result` and the loaded and clock fields,
// every other line goes to `others`.
ProgramNotes sort_notes(const std::vector<std::string> &lines, pid_t child,
                        const std::string &executable, RunResult &result)
{
    const std::string own =
        "[" + std::to_string(child) + " " + executable.substr(0, kNoteExecutableLength) + "] ";
    ProgramNotes notes;
    long counted = 0;
    for (const std::string &line : lines) {
        if (!line.starts_with(own)) {
            notes.others.push_back(line);
            continue;
        }
        const std::string note = line.substr(own.size());
        if (note.starts_with("loaded ")) {
            notes.loaded.push_back(note.substr(7));
        } else if (note.starts_with("fixed_time: clock read as ")) {
            notes.clock_read = note.substr(std::strlen("fixed_time: clock read as "));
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

// Throws, naming the library, when a library of `options.preload` has not
// noted its loading in the program, or when the clock was fixed and the
// program did not read it at the seconds given.
void check_preloads(const std::string &program, const RunOptions &options,
                    const ProgramNotes &notes, const RunResult &result)
{
    std::string failure;
    for (const std::string &path : options.preload) {
        const std::string name = library_name(path);
        std::string library = name;
        library += " (";
        library += path;
        library += ")";
        if (std::find(notes.loaded.begin(), notes.loaded.end(), name) == notes.loaded.end()) {
            failure += "the preload library ";
            failure += library;
            failure += " did not load into ";
            failure += program;
            failure += "\n";
        } else if (name == "fixed_time") {
            const std::string seconds = value_in(options.env, "FIXED_TIME");
            if (!seconds.empty() && notes.clock_read != seconds) {
                failure += program;
                failure += " never read the fixed clock of ";
                failure += library;
                failure += " at FIXED_TIME=";
                failure += seconds;
                failure += notes.clock_read.empty() ? "" : ": it read " + notes.clock_read;
                failure += "\n";
            }
        }
    }
    if (failure.empty()) {
        return;
    }
    for (const std::string &note : result.notes) {
        failure += note + "\n";
    }
    if (!notes.others.empty()) {
        failure += "--- noted by other processes than the program ---\n";
        for (const std::string &line : notes.others) {
            failure += line + "\n";
        }
    }
    throw std::runtime_error(failure + describe(result));
}

}  // namespace

RunResult run_program(const std::string &program, const RunOptions &options)
{
    Launch launch = prepare_launch(program, options);
    const Streams streams = open_streams(options);
    int report_read = -1;
    const pid_t child = start_child(launch, streams, options, report_read);

    RunResult result;
    const std::string exec_failure = read_reports(report_read, result);
    read_while_running(streams, options, result);
    wait_for(child, result);
    read_captured(streams, options, result);
    if (!exec_failure.empty()) {
        throw std::runtime_error("run_program: cannot start " + launch.argv.front() + ": " +
                                 exec_failure);
    }
    if (!launch.notes_path.empty()) {
        const std::vector<std::string> lines = read_lines(launch.notes_path);
        std::remove(launch.notes_path.c_str());
        check_preloads(program, options, sort_notes(lines, child, launch.executable, result),
                       result);
    }
    return result;
}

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
    options.env.push_back("FAIL_WRITE_AT=" + std::to_string(fail_at));
    options.env.push_back("FAIL_WRITE_ERRNO=" + error);
    options.preload.push_back(FAIL_WRITE_LIB);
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

std::string describe(const RunResult &result)
{
    std::string text = result.exited ? "exit status " + std::to_string(result.status)
                                     : "signal " + std::to_string(result.signal);
    text += "\n--- stdout (" + std::to_string(result.out.size()) + " bytes) ---\n";
    text += result.out.size() > 4000 ? result.out.substr(0, 4000) + "..." : result.out;
    text += "\n--- stderr ---\n" + result.err;
    if (!result.notes.empty()) {
        text += "--- notes ---\n";
        for (const std::string &note : result.notes) {
            text += note + "\n";
        }
    }
    return text;
}
