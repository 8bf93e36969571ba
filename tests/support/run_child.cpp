// The runner's child: the program started with its streams, signal
// disposition, non-blocking output, limits and address layout as asked,
// what it writes read while it runs, its end waited for, and the result put
// together with the preloads' notes (run_notes.cpp): run_program and
// describe of run.h.
#include "read_whole.h"
#include "run.h"
#include "run_units.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/personality.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace run_units {

namespace {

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

}  // namespace

}  // namespace run_units

RunResult run_program(const std::string &program, const RunOptions &options)
{
    using namespace run_units;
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
