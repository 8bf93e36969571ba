// The reader's speed: list_hanoi's 16-node run of second 1790000037 saved
// to a file of the bench build, then read and checked whole, by the library
// from memory (check_hanoi_output over the text) and by `read-output check
// list_hanoi` with the file on its standard input; the median of several
// rounds of each, in MB/s (10^6 bytes a second).
//
// usage: reader_bench [--smoke] <list_hanoi> <libfixed_time.so> <read-output> <folder>
//   --smoke  one round of each
#include "hanoi_output.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

constexpr long long kSecond = 1790000037;
constexpr int kRounds = 9;

// Runs `argv` with standard input from `in` and standard output to `out`
// (paths), `env` added to the environment; its exit status, or -1.
int run(const std::vector<std::string> &argv, const std::vector<std::string> &env,
        const std::string &in, const std::string &out)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> words = argv;
    std::vector<char *> args;
    for (std::string &word : words) {
        args.push_back(word.data());
    }
    args.push_back(nullptr);
    // The settings come first: the C library's getenv finds the first entry
    // of a name, whatever the caller's environment holds.
    std::vector<std::string> settings = env;
    std::vector<char *> environment;
    for (std::string &setting : settings) {
        environment.push_back(setting.data());
    }
    for (char **setting = environ; *setting != nullptr; ++setting) {
        environment.push_back(*setting);
    }
    environment.push_back(nullptr);
    pid_t pid = 0;
    const int started =
        posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) {
        return -1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string read_file(const std::string &path)
{
    std::string text;
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return text;
    }
    char block[1 << 16];
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;) {
        text.append(block, got);
    }
    std::fclose(file);
    return text;
}

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char **argv)
{
    int first = 1;
    int rounds = kRounds;
    if (argc > 1 && std::strcmp(argv[1], "--smoke") == 0) {
        rounds = 1;
        first = 2;
    }
    if (argc - first != 4) {
        std::fprintf(stderr, "usage: reader_bench [--smoke] <list_hanoi> <libfixed_time.so> "
                             "<read-output> <folder>\n");
        return 2;
    }
    const std::string list_hanoi = argv[first];
    const std::string fixer = argv[first + 1];
    const std::string read_output = argv[first + 2];
    const std::string saved = std::string(argv[first + 3]) + "/reader-bench-run.txt";
    // The loader splits LD_PRELOAD at blanks: it holds the fixer's name,
    // found along LD_LIBRARY_PATH, which splits at colons and semicolons.
    const std::size_t slash = fixer.rfind('/');
    const std::string fixer_folder = slash == std::string::npos ? "." : fixer.substr(0, slash);
    const std::string fixer_name = fixer.substr(slash == std::string::npos ? 0 : slash + 1);
    if (run({list_hanoi},
            {"FIXED_TIME=" + std::to_string(kSecond), "LD_LIBRARY_PATH=" + fixer_folder,
             "LD_PRELOAD=" + fixer_name},
            "/dev/null", saved) != 0) {
        std::fprintf(stderr, "reader_bench: list_hanoi did not complete its run\n");
        return 1;
    }
    const std::string text = read_file(saved);
    // A run on another clock (the fixer not loaded) is not the one measured.
    if (text.find("\nLength of linked list is: 16\n") == std::string::npos) {
        std::fprintf(stderr,
                     "reader_bench: list_hanoi did not run at second %lld, whose list has "
                     "16 nodes, with the clock fixer %s\n",
                     kSecond, fixer.c_str());
        return 1;
    }
    const double megabytes = static_cast<double>(text.size()) / 1e6;

    std::vector<double> library;
    std::vector<double> program;
    for (int round = 0; round < rounds; ++round) {
        // The library and the program alternate, round by round.
        const auto start = std::chrono::steady_clock::now();
        TextInput input = memory_input(text);
        ReadError error;
        if (!check_hanoi_output(input, error)) {
            std::fprintf(stderr, "reader_bench: %s\n", error_text(error).c_str());
            return 1;
        }
        library.push_back(seconds_since(start));
        const auto spawned = std::chrono::steady_clock::now();
        if (run({read_output, "check", "list_hanoi"}, {}, saved, "/dev/null") != 0) {
            std::fprintf(stderr, "reader_bench: read-output refused the saved run\n");
            return 1;
        }
        program.push_back(seconds_since(spawned));
    }
    std::printf("reader: the 16-node run of second %lld, %zu bytes, median of %d round%s\n",
                kSecond, text.size(), rounds, rounds == 1 ? "" : "s");
    std::printf("  library from memory              %8.1f ms  %7.0f MB/s\n", median(library) * 1e3,
                megabytes / median(library));
    std::printf("  read-output check list_hanoi     %8.1f ms  %7.0f MB/s\n", median(program) * 1e3,
                megabytes / median(program));
    return 0;
}
