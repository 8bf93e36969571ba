// Prints on standard error the conditions it runs under, one line each:
// its arguments and environment counted, what its standard input and
// output are, whether its output is non-blocking and a pipe left full,
// SIGPIPE's disposition, its stack and address space limits, the room
// that the file size limit leaves its output and whether core dumps are
// on, and whether its address layout is randomised. The program whose runs show that each
// option of the test runner holds in the child.
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/personality.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

namespace {

// What descriptor `fd` is: "closed", "/dev/null", "/dev/full", "terminal
// raw" (no line editing, no output processing), "terminal", "pipe",
// "pipe full" (as much unread as it holds), "file <size>" or "other".
void print_descriptor(const char *name, int fd)
{
    struct stat status = {};
    if (fstat(fd, &status) != 0) {
        std::fprintf(stderr, "%s closed\n", name);
    } else if (S_ISCHR(status.st_mode) && status.st_rdev == makedev(1, 3)) {
        std::fprintf(stderr, "%s /dev/null\n", name);
    } else if (S_ISCHR(status.st_mode) && status.st_rdev == makedev(1, 7)) {
        std::fprintf(stderr, "%s /dev/full\n", name);
    } else if (termios mode = {}; tcgetattr(fd, &mode) == 0) {
        const bool raw = (mode.c_lflag & (ICANON | ECHO)) == 0 && (mode.c_oflag & OPOST) == 0;
        std::fprintf(stderr, "%s terminal%s\n", name, raw ? " raw" : "");
    } else if (S_ISFIFO(status.st_mode)) {
        int unread = 0;
        const int size = fcntl(fd, F_GETPIPE_SZ);
        const bool full = ioctl(fd, FIONREAD, &unread) == 0 && size > 0 && unread >= size;
        std::fprintf(stderr, "%s pipe%s\n", name, full ? " full" : "");
    } else if (S_ISREG(status.st_mode)) {
        std::fprintf(stderr, "%s file %lld\n", name, static_cast<long long>(status.st_size));
    } else {
        std::fprintf(stderr, "%s other\n", name);
    }
}

void print_limit(const char *name, int resource)
{
    rlimit value = {};
    getrlimit(resource, &value);
    if (value.rlim_cur == RLIM_INFINITY) {
        std::fprintf(stderr, "%s unlimited\n", name);
    } else {
        std::fprintf(stderr, "%s %llu\n", name,
                     static_cast<unsigned long long>(value.rlim_cur / 1024));
    }
}

// "stdout room <bytes>": what the file size limit leaves a regular file
// as standard output from its offset on, or "unlimited"; then whether core
// dumps are written.
void print_output_room()
{
    rlimit size = {};
    rlimit core = {};
    getrlimit(RLIMIT_FSIZE, &size);
    getrlimit(RLIMIT_CORE, &core);
    const off_t offset = lseek(STDOUT_FILENO, 0, SEEK_CUR);
    const char *dumps = core.rlim_cur == 0 ? "off" : "on";
    if (size.rlim_cur == RLIM_INFINITY || offset < 0) {
        std::fprintf(stderr, "stdout room unlimited, core dumps %s\n", dumps);
    } else {
        std::fprintf(stderr, "stdout room %lld, core dumps %s\n",
                     static_cast<long long>(size.rlim_cur) - static_cast<long long>(offset), dumps);
    }
}

}  // namespace

int main(int argc, char **argv)
{
    (void)argv;
    std::fprintf(stderr, "arguments %d\n", argc - 1);
    int entries = 0;
    for (char **entry = environ; *entry != nullptr; ++entry) {
        ++entries;
    }
    std::fprintf(stderr, "environment %d\n", entries);
    print_descriptor("stdin", STDIN_FILENO);
    print_descriptor("stdout", STDOUT_FILENO);
    const int flags = fcntl(STDOUT_FILENO, F_GETFL);
    std::fprintf(stderr, "stdout non-blocking %s\n",
                 flags >= 0 && (flags & O_NONBLOCK) != 0 ? "yes" : "no");
    struct sigaction pipe_action = {};
    sigaction(SIGPIPE, nullptr, &pipe_action);
    std::fprintf(stderr, "SIGPIPE %s\n", pipe_action.sa_handler == SIG_IGN ? "ignored" : "default");
    print_limit("stack KiB", RLIMIT_STACK);
    print_limit("address space KiB", RLIMIT_AS);
    print_output_room();
    const int layout = personality(0xffffffff);
    std::fprintf(stderr, "layout %s\n",
                 layout >= 0 && (layout & ADDR_NO_RANDOMIZE) != 0 ? "fixed" : "random");
    return 0;
}
