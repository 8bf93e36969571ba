#include "run.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/personality.h>
#include <sys/wait.h>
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

std::vector<std::string> child_environment(const RunOptions &options)
{
    std::vector<std::string> env;
    if (!options.clear_env) {
        for (char **entry = environ; *entry != nullptr; ++entry) {
            // The child's own preload list replaces any inherited one.
            if (std::strncmp(*entry, "LD_PRELOAD=", 11) != 0) {
                env.emplace_back(*entry);
            }
        }
    }
    env.insert(env.end(), options.env.begin(), options.env.end());
    if (!options.preload.empty()) {
        std::string value = "LD_PRELOAD=";
        for (std::size_t i = 0; i < options.preload.size(); ++i) {
            value += (i == 0 ? "" : ":") + options.preload[i];
        }
        env.push_back(value);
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

}  // namespace

RunResult run_program(const std::string &program, const RunOptions &options)
{
    std::vector<std::string> argv_strings = options.wrapper;
    argv_strings.push_back(program);
    argv_strings.insert(argv_strings.end(), options.args.begin(), options.args.end());
    std::vector<std::string> env_strings = child_environment(options);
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
    int out_fd = -1;
    if (options.stdout_mode == StdoutMode::Capture) {
        out_fd = fileno(out);
    } else if (options.stdout_mode == StdoutMode::DevFull) {
        out_fd = open("/dev/full", O_WRONLY | O_CLOEXEC);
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
        if (options.fixed_addresses) {
            personality(static_cast<unsigned long>(personality(0xffffffff)) | ADDR_NO_RANDOMIZE);
        }
        const std::string &file = argv_strings.front();
        execve(file.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    if (in_fd >= 0) {
        close(in_fd);
    }
    if (options.stdout_mode == StdoutMode::DevFull && out_fd >= 0) {
        close(out_fd);
    }

    int wait_status = 0;
    while (waitpid(child, &wait_status, 0) < 0) {
        if (errno != EINTR) {
            throw std::runtime_error("run_program: waitpid failed");
        }
    }
    RunResult result;
    result.exited = WIFEXITED(wait_status);
    result.status = result.exited ? WEXITSTATUS(wait_status) : -1;
    result.signal = WIFSIGNALED(wait_status) ? WTERMSIG(wait_status) : 0;
    result.out = slurp(out);
    result.err = slurp(err);
    std::fclose(out);
    std::fclose(err);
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
    return text;
}
