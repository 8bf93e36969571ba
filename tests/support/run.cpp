#include "run.h"

#include "preload_note.h"
#include "read_whole.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <initializer_list>
#include <stdexcept>
#include <string_view>
#include <sys/personality.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// How a reader reads its descriptor: reads of at most `chunk` bytes, each
// after a pause of `pause_us` microseconds, until end of file, an error (a
// pseudo-terminal's master reads EIO once the child is gone) or `most`
// bytes. The first `skip` bytes are read but neither counted nor kept; the
// others are appended to `kept` when it is not null.
struct Reading {
    std::size_t chunk = 65536;
    unsigned pause_us = 0;
    std::size_t most = SIZE_MAX;
    std::size_t skip = 0;
    std::string *kept = nullptr;
};

// Reads `fd` as `how` says; returns the bytes counted.
std::size_t read_from(int fd, const Reading &how)
{
    std::string chunk(how.chunk, '\0');
    std::size_t skipped = 0;
    std::size_t counted = 0;
    while (counted < how.most) {
        if (how.pause_us > 0) {
            usleep(how.pause_us);
        }
        const ssize_t got = read(fd, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        const auto size = static_cast<std::size_t>(got);
        const std::size_t dropped = std::min(size, how.skip - skipped);
        skipped += dropped;
        counted += size - dropped;
        if (how.kept != nullptr) {
            how.kept->append(chunk.data() + dropped, size - dropped);
        }
    }
    return counted;
}

// The pieces one after another, in one string.
std::string joined(std::initializer_list<std::string_view> pieces)
{
    std::string text;
    for (const std::string_view piece : pieces) {
        text += piece;
    }
    return text;
}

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

// Every variable that a helper of the suite reads: the clock fixer, the
// allocation and write injectors, the preload notes and the loader's
// preload list and library path. A child gets none of them from the caller.
constexpr const char *kHelperVariables[] = {
    "FIXED_TIME",      "FAIL_ALLOC_AT", "FAIL_WRITE_AT", "FAIL_WRITE_ERRNO", "FAIL_WRITE_SHORT",
    "FAIL_POLL_ERRNO", "PRELOAD_NOTES", "LD_PRELOAD",    "LD_LIBRARY_PATH",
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

// The temporary folder (TMPDIR), or /tmp when there is none.
fs::path temp_folder()
{
    std::error_code error;
    const fs::path folder = fs::temp_directory_path(error);
    return error ? fs::path("/tmp") : folder;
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

// The steps of the child between the fork and the exec that can fail.
enum class ChildStep : char {
    Streams,       // its standard streams put in place
    SigPipe,       // SIGPIPE ignored, or set back to its default
    NonBlocking,   // O_NONBLOCK on standard output
    StackLimit,    // RLIMIT_STACK
    AddressLimit,  // RLIMIT_AS
    FileLimit,     // RLIMIT_FSIZE, with RLIMIT_CORE at 0
    Layout,        // personality: the layout stays as it was, the run goes on
    Exec,
};

std::string step_text(ChildStep step)
{
    switch (step) {
    case ChildStep::Streams:
        return "put its standard streams in place";
    case ChildStep::SigPipe:
        return "set SIGPIPE's disposition";
    case ChildStep::NonBlocking:
        return "make standard output non-blocking";
    case ChildStep::StackLimit:
        return "limit the stack";
    case ChildStep::AddressLimit:
        return "limit the address space";
    case ChildStep::FileLimit:
        return "limit the file size";
    case ChildStep::Layout:
        return "set the address layout";
    case ChildStep::Exec:
        break;
    }
    return "start";
}

// What the child reports to the parent before exec, on a pipe closed on
// exec: which step failed and its errno.
struct ChildReport {
    ChildStep step;
    int error;
};

// In the child: tells the parent that `step` failed with `error`. A child
// that cannot tell ends at once with status 126, so that a failure is never
// taken for a run.
void report(int fd, ChildStep step, int error)
{
    const ChildReport message = {step, error};
    ssize_t written = -1;
    while ((written = write(fd, &message, sizeof message)) < 0 && errno == EINTR) {
    }
    if (written != static_cast<ssize_t>(sizeof message)) {
        _exit(126);
    }
}

// In the child: reports `step` with errno and ends, status 127, when `done`
// is false.
void require(bool done, int fd, ChildStep step)
{
    if (!done) {
        report(fd, step, errno);
        _exit(127);
    }
}

// In the child: puts `fd` on `target`, or closes `target` when `fd` < 0.
bool place(int fd, int target)
{
    if (fd < 0) {
        close(target);
        return true;
    }
    return fd == target || dup2(fd, target) == target;
}

// In the child: the resource limit `resource` at `bytes`.
bool limit(int resource, rlim_t bytes)
{
    const rlimit value = {bytes, bytes};
    return setrlimit(resource, &value) == 0;
}

// In the child: the resource limit `resource` at `kib` KiB, when above 0.
bool limit_kib(int resource, long kib)
{
    return kib <= 0 || limit(resource, static_cast<rlim_t>(kib) * 1024);
}

// The offset at which the output file of a run with a file size room is
// handed to the child.
constexpr off_t kRoomOffset = off_t{1} << 20;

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

// The options as run: with the pipe full at the start, the write failure
// injector is loaded, failing no write, to note when the program finds it
// full. Throws std::invalid_argument for options that do not go together.
RunOptions effective_options(const RunOptions &options)
{
    if (options.file_size_room > 0 && options.stdout_mode != StdoutMode::Capture) {
        throw std::invalid_argument("run_program: file_size_room needs StdoutMode::Capture");
    }
    if (!options.pipe_full_at_start) {
        return options;
    }
    if (options.stdout_mode != StdoutMode::Pipe || !options.nonblocking_stdout) {
        throw std::invalid_argument(
            "run_program: pipe_full_at_start needs StdoutMode::Pipe and nonblocking_stdout");
    }
    RunOptions effective = options;
    if (std::find(options.preload.begin(), options.preload.end(), FAIL_WRITE_LIB) ==
        options.preload.end()) {
        add_write_failure(effective, 0x7fffffffL);
    }
    return effective;
}

// Everything a run needs before it starts: its command line, its
// environment, its notes file and the links to its preloads.
struct Launch {
    RunOptions options;  // the options as run
    std::vector<std::string> argv;
    std::vector<std::string> env;
    std::string notes_path;  // empty without preloads
    fs::path links;          // empty when every preload is reached where it is
    // How the program names itself in its notes: its executable with every
    // link resolved, as /proc/self/exe reads.
    std::string executable;
};

Launch prepare_launch(const std::string &program, const RunOptions &options)
{
    Launch launch;
    launch.options = effective_options(options);
    launch.argv = options.wrapper;
    launch.argv.push_back(program);
    launch.argv.insert(launch.argv.end(), options.args.begin(), options.args.end());
    launch.notes_path = launch.options.preload.empty() ? "" : make_notes_file();
    launch.env = child_environment(launch.options, launch.notes_path, launch.links);
    std::error_code error;
    launch.executable = fs::canonical(program, error).string();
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
    std::size_t prefilled = 0;  // bytes put in the pipe before the start
};

// Fills the pipe whose write end is `fd` until it takes no more; returns
// the bytes written.
std::size_t fill_pipe(int fd)
{
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
        throw std::runtime_error(std::string("run_program: fcntl: ") + std::strerror(errno));
    }
    const std::string block(4096, 'f');
    std::size_t filled = 0;
    ssize_t put = 0;
    while ((put = write(fd, block.data(), block.size())) > 0) {
        filled += static_cast<std::size_t>(put);
    }
    fcntl(fd, F_SETFL, flags);
    return filled;
}

// Opens `path` as the child's `what`.
int open_for_child(const std::string &path, int flags, const char *what)
{
    const int fd = open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) {
        throw std::runtime_error("run_program: cannot open " + path + " as " + what + ": " +
                                 std::strerror(errno));
    }
    return fd;
}

Streams open_streams(const RunOptions &options)
{
    Streams streams;
    streams.out = std::tmpfile();
    streams.err = std::tmpfile();
    if (streams.out == nullptr || streams.err == nullptr) {
        throw std::runtime_error("run_program: tmpfile failed");
    }
    if (options.stdin_mode == StdinMode::DevNull) {
        streams.in_fd = open_for_child("/dev/null", O_RDONLY, "standard input");
    } else if (options.stdin_mode == StdinMode::File) {
        streams.in_fd = open_for_child(options.stdin_file, O_RDONLY, "standard input");
    }
    switch (options.stdout_mode) {
    case StdoutMode::Capture:
        streams.out_fd = fileno(streams.out);
        if (options.file_size_room > 0 && lseek(streams.out_fd, kRoomOffset, SEEK_SET) < 0) {
            throw std::runtime_error(std::string("run_program: lseek: ") + std::strerror(errno));
        }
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
        streams.prefilled = options.pipe_full_at_start ? fill_pipe(ends[1]) : 0;
        break;
    }
    case StdoutMode::DevNull:
        streams.out_fd = open_for_child("/dev/null", O_WRONLY, "standard output");
        break;
    case StdoutMode::DevFull:
        streams.out_fd = open_for_child("/dev/full", O_WRONLY, "standard output");
        break;
    case StdoutMode::Closed:
        break;
    }
    return streams;
}

// In the child: its standard streams, SIGPIPE, non-blocking output, limits
// and address layout as asked, then the exec. A step that fails is reported
// on `report_fd` and ends the child, but for the layout, which is reported
// and run with.
[[noreturn]] void become_program(const std::vector<char *> &argv, const std::vector<char *> &envp,
                                 const Streams &streams, const RunOptions &options, int report_fd)
{
    require(place(streams.in_fd, STDIN_FILENO) && place(streams.out_fd, STDOUT_FILENO) &&
                place(fileno(streams.err), STDERR_FILENO),
            report_fd, ChildStep::Streams);
    for (const int spare : {fileno(streams.out), fileno(streams.err), streams.in_fd}) {
        if (spare > STDERR_FILENO) {
            close(spare);
        }
    }
    require(std::signal(SIGPIPE, options.ignore_sigpipe ? SIG_IGN : SIG_DFL) != SIG_ERR, report_fd,
            ChildStep::SigPipe);
    if (options.nonblocking_stdout) {
        const int flags = fcntl(STDOUT_FILENO, F_GETFL);
        require(flags >= 0 && fcntl(STDOUT_FILENO, F_SETFL, flags | O_NONBLOCK) == 0, report_fd,
                ChildStep::NonBlocking);
    }
    require(limit_kib(RLIMIT_STACK, options.stack_limit_kib), report_fd, ChildStep::StackLimit);
    require(limit_kib(RLIMIT_AS, options.address_space_limit_kib), report_fd,
            ChildStep::AddressLimit);
    require(options.file_size_room <= 0 ||
                (limit(RLIMIT_FSIZE, static_cast<rlim_t>(kRoomOffset + options.file_size_room)) &&
                 limit(RLIMIT_CORE, 0)),
            report_fd, ChildStep::FileLimit);
    // A layout asked random stays random when the caller's is fixed.
    const int current = personality(0xffffffff);
    const unsigned long layout = options.fixed_addresses
                                     ? static_cast<unsigned long>(current) | ADDR_NO_RANDOMIZE
                                     : static_cast<unsigned long>(current) & ~ADDR_NO_RANDOMIZE;
    if (current < 0 || (layout != static_cast<unsigned long>(current) && personality(layout) < 0)) {
        report(report_fd, ChildStep::Layout, errno);
    }
    execve(argv.front(), argv.data(), envp.data());
    report(report_fd, ChildStep::Exec, errno);
    _exit(127);
}

// Starts the child; returns its process id and the read end of the pipe
// it reports on.
pid_t start_child(Launch &launch, const Streams &streams, int &report_read)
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
        become_program(argv, envp, streams, launch.options, report_pipe[1]);
    }
    close(report_pipe[1]);
    if (streams.in_fd >= 0) {
        close(streams.in_fd);
    }
    if (streams.out_fd >= 0 && launch.options.stdout_mode != StdoutMode::Capture) {
        close(streams.out_fd);
    }
    report_read = report_pipe[0];
    return child;
}

// What the child reported before its exec: the layout failure goes into
// `result`; returns the message of the step that failed, empty when the
// exec was made. The pipe reads end of file at the exec or the child's end.
std::string read_reports(int report_read, const std::string &program, RunResult &result)
{
    std::string reports;
    read_from(report_read, {.kept = &reports});
    close(report_read);
    std::string failure;
    for (std::size_t i = 0; i < reports.size() / sizeof(ChildReport); ++i) {
        ChildReport message = {};
        std::memcpy(&message, reports.data() + i * sizeof message, sizeof message);
        const std::string text = std::strerror(message.error);
        if (message.step == ChildStep::Layout) {
            result.layout_failure = "personality: " + text;
        } else {
            failure = joined(
                {"run_program: cannot ", step_text(message.step), " for ", program, ": ", text});
        }
    }
    return failure;
}

// Whether the child has ended, leaving it to be waited for.
bool has_ended(pid_t child)
{
    siginfo_t info = {};
    return waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == child;
}

// With the pipe full at the start: waits until the program has found it
// full, as the write failure injector notes, or has ended.
void wait_for_full_pipe(pid_t child, const std::string &notes_path)
{
    for (;;) {
        for (const std::string &line : read_lines(notes_path)) {
            if (line.find("] fail_write: ") != std::string::npos &&
                line.ends_with("found the output full")) {
                return;
            }
        }
        if (has_ended(child)) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Reads the terminal or the pipe while the program runs.
void read_while_running(pid_t child, const Launch &launch, const Streams &streams,
                        RunResult &result)
{
    const RunOptions &options = launch.options;
    if (options.stdout_mode == StdoutMode::Terminal) {
        read_from(streams.terminal.master, {.kept = &result.out});
        close(streams.terminal.master);
    }
    if (streams.pipe_read < 0) {
        return;
    }
    if (options.pipe_full_at_start) {
        wait_for_full_pipe(child, launch.notes_path);
    }
    const bool slow = options.reader_pause_us > 0 || options.pipe_full_at_start;
    result.piped =
        read_from(streams.pipe_read, {.chunk = slow ? std::size_t{4096} : std::size_t{65536},
                                      .pause_us = options.reader_pause_us,
                                      .most = slow ? SIZE_MAX : options.pipe_keep,
                                      .skip = streams.prefilled,
                                      .kept = slow ? &result.out : nullptr});
    close(streams.pipe_read);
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
        if (options.file_size_room > 0) {
            result.out.erase(0, static_cast<std::size_t>(kRoomOffset));
        }
    }
    result.err = read_whole(streams.err);
    std::fclose(streams.out);
    std::fclose(streams.err);
}

// The notes that the program itself wrote, sorted out.
struct ProgramNotes {
    std::vector<std::string> loaded;       // the libraries that noted their loading
    std::vector<std::string> clock_reads;  // the seconds of each noted read of the fixed clock
    std::vector<std::string> others;       // notes of other processes, whole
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

}  // namespace

RunResult run_program(const std::string &program, const RunOptions &options)
{
    Launch launch = prepare_launch(program, options);
    const Streams streams = open_streams(launch.options);
    int report_read = -1;
    const pid_t child = start_child(launch, streams, report_read);

    RunResult result;
    const std::string child_failure = read_reports(report_read, launch.argv.front(), result);
    read_while_running(child, launch, streams, result);
    wait_for(child, result);
    read_captured(streams, launch.options, result);
    if (!launch.links.empty()) {
        std::error_code ignored;
        fs::remove_all(launch.links, ignored);
    }
    std::vector<std::string> lines;
    if (!launch.notes_path.empty()) {
        lines = read_lines(launch.notes_path);
        std::remove(launch.notes_path.c_str());
    }
    if (!child_failure.empty()) {
        throw std::runtime_error(child_failure);
    }
    if (!launch.notes_path.empty()) {
        check_preloads(program, launch.options, sort_notes(lines, child, launch.executable, result),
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
