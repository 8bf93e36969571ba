#include "run.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/personality.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

std::string slurp(std::FILE *file)
{
    std::string text;
    std::rewind(file);
    char chunk[65536];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        text.append(chunk, got);
    }
    return text;
}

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

bool has_name(const char *entry, const char *name)
{
    const std::size_t length = std::strlen(name);
    return std::strncmp(entry, name, length) == 0 && entry[length] == '=';
}

// The loader splits LD_PRELOAD at blanks and colons, so a library path
// that holds a blank cannot go there: LD_PRELOAD gets the file names alone,
// and the loader finds them along LD_LIBRARY_PATH, which it splits at
// colons and semicolons only.
std::vector<std::string> child_environment(const RunOptions &options, const std::string &notes_path)
{
    std::string inherited_library_path;
    std::vector<std::string> env;
    if (!options.clear_env) {
        for (char **entry = environ; *entry != nullptr; ++entry) {
            // The child's own preload list replaces any inherited one.
            if (has_name(*entry, "LD_PRELOAD") || has_name(*entry, "PRELOAD_NOTES")) {
                continue;
            }
            if (has_name(*entry, "LD_LIBRARY_PATH") && !options.preload.empty()) {
                inherited_library_path = *entry + std::strlen("LD_LIBRARY_PATH=");
                continue;
            }
            env.emplace_back(*entry);
        }
    }
    env.insert(env.end(), options.env.begin(), options.env.end());
    if (!options.preload.empty()) {
        std::string names;
        std::string folders;
        for (const std::string &path : options.preload) {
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
        if (!inherited_library_path.empty()) {
            folders += ":" + inherited_library_path;
        }
        env.push_back("LD_PRELOAD=" + names);
        env.push_back("LD_LIBRARY_PATH=" + folders);
        env.push_back("PRELOAD_NOTES=" + notes_path);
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

void report(int fd, char step, int error)
{
    const ChildReport message = {step, error};
    (void)write(fd, &message, sizeof message);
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
    std::vector<std::string> lines;
    std::FILE *file = std::fopen(path.c_str(), "r");
    if (file == nullptr) {
        return lines;
    }
    const std::string text = slurp(file);
    std::fclose(file);
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

// Moves the notes of `lines` into `result` and throws, naming the library,
// when a library of `preload` has not noted that it is loaded.
void check_preloads(const std::string &program, const std::vector<std::string> &preload,
                    const std::vector<std::string> &lines, RunResult &result)
{
    std::vector<std::string> loaded;
    for (const std::string &line : lines) {
        if (line.starts_with("loaded ")) {
            loaded.push_back(line.substr(7));
        } else {
            result.notes.push_back(line);
        }
    }
    for (const std::string &path : preload) {
        const std::string name = library_name(path);
        bool found = false;
        for (const std::string &entry : loaded) {
            found = found || entry == name;
        }
        if (!found) {
            std::string message = "the preload library ";
            message += name;
            message += " (" + path + ") did not load into ";
            message += program + "\n";
            for (const std::string &note : result.notes) {
                message += note + "\n";
            }
            throw std::runtime_error(message + describe(result));
        }
    }
}

}  // namespace

RunResult run_program(const std::string &program, const RunOptions &options)
{
    std::vector<std::string> argv_strings = options.wrapper;
    argv_strings.push_back(program);
    argv_strings.insert(argv_strings.end(), options.args.begin(), options.args.end());
    const std::string notes_path = options.preload.empty() ? "" : make_notes_file();
    std::vector<std::string> env_strings = child_environment(options, notes_path);
    std::vector<char *> argv = pointers(argv_strings);
    std::vector<char *> envp = pointers(env_strings);

    std::FILE *out = std::tmpfile();
    std::FILE *err = std::tmpfile();
    if (out == nullptr || err == nullptr) {
        throw std::runtime_error("run_program: tmpfile failed");
    }
    int in_fd = -1;
    if (options.stdin_mode == StdinMode::DevNull) {
        in_fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    } else if (options.stdin_mode == StdinMode::File) {
        in_fd = open(options.stdin_file.c_str(), O_RDONLY | O_CLOEXEC);
    }
    Terminal terminal;
    int out_fd = -1;
    if (options.stdout_mode == StdoutMode::Capture) {
        out_fd = fileno(out);
    } else if (options.stdout_mode == StdoutMode::Terminal) {
        terminal = open_terminal();
        out_fd = terminal.child_side;
    } else if (options.stdout_mode == StdoutMode::DevNull) {
        out_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    } else if (options.stdout_mode == StdoutMode::DevFull) {
        out_fd = open("/dev/full", O_WRONLY | O_CLOEXEC);
    }
    int pipe_read = -1;
    if (options.stdout_mode == StdoutMode::Pipe) {
        int ends[2] = {-1, -1};
        if (pipe2(ends, O_CLOEXEC) != 0) {
            throw std::runtime_error(std::string("run_program: pipe: ") + std::strerror(errno));
        }
        pipe_read = ends[0];
        out_fd = ends[1];
    }
    int report_pipe[2] = {-1, -1};
    if (pipe2(report_pipe, O_CLOEXEC) != 0) {
        throw std::runtime_error(std::string("run_program: pipe: ") + std::strerror(errno));
    }
    std::fflush(nullptr);

    const pid_t child = fork();
    if (child < 0) {
        throw std::runtime_error(std::string("run_program: fork: ") + std::strerror(errno));
    }
    if (child == 0) {
        place(in_fd, STDIN_FILENO);
        place(out_fd, STDOUT_FILENO);
        place(fileno(err), STDERR_FILENO);
        for (const int spare : {fileno(out), fileno(err), in_fd}) {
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
                report(report_pipe[1], 'P', errno);
            }
        }
        const std::string &file = argv_strings.front();
        execve(file.c_str(), argv.data(), envp.data());
        report(report_pipe[1], 'X', errno);
        _exit(127);
    }
    close(report_pipe[1]);
    if (in_fd >= 0) {
        close(in_fd);
    }
    if (out_fd >= 0 && options.stdout_mode != StdoutMode::Capture) {
        close(out_fd);
    }

    // The pipe reads end of file at the exec or the child's end.
    const std::string reports = drain(report_pipe[0]);
    close(report_pipe[0]);
    RunResult result;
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
    if (options.stdout_mode == StdoutMode::Terminal) {
        result.out = drain(terminal.master);
        close(terminal.master);
    }
    if (pipe_read >= 0 && options.reader_pause_us > 0) {
        result.out = read_slowly(pipe_read, options.reader_pause_us);
        result.piped = result.out.size();
    } else if (pipe_read >= 0) {
        result.piped = read_and_leave(pipe_read, options.pipe_keep);
    }

    int wait_status = 0;
    rusage usage = {};
    while (wait4(child, &wait_status, 0, &usage) < 0) {
        if (errno != EINTR) {
            throw std::runtime_error("run_program: wait4 failed");
        }
    }
    result.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    result.max_rss_kib = usage.ru_maxrss;
    result.exited = WIFEXITED(wait_status);
    result.status = result.exited ? WEXITSTATUS(wait_status) : -1;
    result.signal = WIFSIGNALED(wait_status) ? WTERMSIG(wait_status) : 0;
    if (options.stdout_mode == StdoutMode::Capture) {
        result.out = slurp(out);
    }
    result.err = slurp(err);
    std::fclose(out);
    std::fclose(err);
    if (!exec_failure.empty()) {
        throw std::runtime_error("run_program: cannot start " + argv_strings.front() + ": " +
                                 exec_failure);
    }
    if (!notes_path.empty()) {
        const std::vector<std::string> lines = read_lines(notes_path);
        std::remove(notes_path.c_str());
        check_preloads(program, options.preload, lines, result);
    }
    return result;
}

RunOptions fixed_clock(long long seconds, long fail_at)
{
    RunOptions options;
    options.env.push_back("FIXED_TIME=" + std::to_string(seconds));
    options.preload.push_back(FIXED_TIME_LIB);
    if (fail_at > 0) {
        options.env.push_back("FAIL_ALLOC_AT=" + std::to_string(fail_at));
        options.preload.push_back(FAIL_ALLOC_LIB);
    }
    return options;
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
