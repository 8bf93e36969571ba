// Preload library: makes chosen writes to standard output (descriptor 1),
// or to another descriptor, fail, and poll fail, as the sinks of the
// programs can.
//
//   FAIL_WRITE_FD=<d>|next        the descriptor whose writes are counted and
//                                 failed, 1 by default; `next`: the lowest one
//                                 free when the program starts, which its
//                                 first open takes (and any later open made
//                                 once the files before are closed);
//   FAIL_WRITE_AT=<k>[,<k2>...]   the writes to fail, counted from 1 (at most
//                                 four, in rising order);
//   FAIL_WRITE_ERRNO=<e>[,<e2>]   the error of each, in the same order: a name
//                                 (EIO, the default, ENOSPC, EPIPE, EBADF,
//                                 EFBIG, EDQUOT, EINTR, EAGAIN, ENOMEM,
//                                 EINVAL) or a number; the last one given
//                                 serves the writes named after it;
//   FAIL_WRITE_SHORT=<m>          the k-th write does not fail but writes only
//                                 its first m bytes (all of them when it has
//                                 no more) and answers their count: 0 makes it
//                                 take nothing and answer 0;
//   FAIL_POLL_ERRNO=<e>           every poll and ppoll fails with <e>, the
//                                 programs' wait for room on a full output.
//
// Every other write goes through unchanged. Without FAIL_WRITE_AT and
// FAIL_POLL_ERRNO nothing fails.
//
// stdio calls the write system call from inside the C library, where no
// preloaded symbol reaches it, so the system call itself is caught: a
// seccomp filter traps write and writev on the descriptor (and poll and ppoll
// with FAIL_POLL_ERRNO), and the SIGSYS handler counts the call, then either
// makes it on a copy of the descriptor or answers with the error. Each
// injection is noted (preload_note.h): "fail_write: failed write <k> with
// errno <number>", "fail_write: short write <k> of <m> bytes", "fail_write:
// failed poll <k> with errno <number>"; and the first write made that
// answers EAGAIN, the output being full, as "fail_write: write <k> found the
// output full".
#include "preload_note.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <ucontext.h>
#include <unistd.h>

namespace {

// The most writes that FAIL_WRITE_AT can name.
constexpr int kMostFailures = 4;

struct Injector {
    long fail_at[kMostFailures] = {};                 // the writes to fail, 0 past the last
    int error[kMostFailures] = {EIO, EIO, EIO, EIO};  // the errno of each
    int failures = 0;                                 // the writes named
    long seen = 0;                                    // writes to the descriptor so far
    int fd = STDOUT_FILENO;                           // the descriptor whose writes are trapped
    int relay = -1;                                   // a copy of it that the other writes go to
    long short_bytes = -1;    // 0 or more: the k-th write writes this many bytes at most
    bool found_full = false;  // a write has answered EAGAIN
    int poll_error = 0;       // above 0: every poll fails with it
    long polls = 0;           // polls so far
};

// The injector's state lives for the whole process, which its signal
// handler runs in.
Injector &injector()
{
    static Injector state;
    return state;
}

// The error named by `text`, or 0 when it names none.
int parse_error(const char *text)
{
    const struct {
        const char *name;
        int value;
    } names[] = {{"EIO", EIO},       {"ENOSPC", ENOSPC}, {"EPIPE", EPIPE}, {"EBADF", EBADF},
                 {"EFBIG", EFBIG},   {"EDQUOT", EDQUOT}, {"EINTR", EINTR}, {"EAGAIN", EAGAIN},
                 {"ENOMEM", ENOMEM}, {"EINVAL", EINVAL}};
    for (const auto &entry : names) {
        if (std::strcmp(text, entry.name) == 0) {
            return entry.value;
        }
    }
    char *end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && value > 0 && value < 4096 ? static_cast<int>(value) : 0;
}

// Notes "<first><k><second>", then "<value><third>" when `value` is at
// least 0: "fail_write: failed write 3 with errno 5".
void note_write(const char *first, long k, const char *second, long value = -1,
                const char *third = nullptr)
{
    char text[160];
    // Room for the digits of a number and the closing zero byte.
    constexpr std::size_t limit = sizeof text - 24;
    std::size_t length = note_append(text, 0, limit, first);
    length += note_digits(text + length, static_cast<unsigned long long>(k));
    length = note_append(text, length, limit, second);
    if (value >= 0) {
        length += note_digits(text + length, static_cast<unsigned long long>(value));
        length = note_append(text, length, limit, third);
    }
    text[length] = '\0';
    note_preload(text);
}

#if defined(__x86_64__)
constexpr std::uint32_t kArch = AUDIT_ARCH_X86_64;
long argument(const ucontext_t *context, int index)
{
    static constexpr int registers[] = {REG_RDI, REG_RSI, REG_RDX};
    // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-constant-array-index)
    return static_cast<long>(context->uc_mcontext.gregs[registers[index]]);
}
void set_result(ucontext_t *context, long value)
{
    context->uc_mcontext.gregs[REG_RAX] = value;
}
#elif defined(__aarch64__)
constexpr std::uint32_t kArch = AUDIT_ARCH_AARCH64;
long argument(const ucontext_t *context, int index)
{
    return static_cast<long>(context->uc_mcontext.regs[index]);
}
void set_result(ucontext_t *context, long value)
{
    context->uc_mcontext.regs[0] = static_cast<unsigned long long>(value);
}
#endif

#if defined(__x86_64__) || defined(__aarch64__)

// poll, where the architecture has it (aarch64 has ppoll alone), and a
// number that names no system call.
#if defined(SYS_poll)
constexpr unsigned kPoll = SYS_poll;
#else
constexpr unsigned kPoll = SYS_ppoll;
#endif
constexpr unsigned kNoCall = 0xffffffffU;

// Writes the first `most` bytes of the trapped write or writev to the relay
// and answers how many went.
long write_first_bytes(const siginfo_t *info, const ucontext_t *context, long most)
{
    if (most == 0) {
        return 0;
    }
    const long buffer = argument(context, 1);
    if (info->si_syscall == SYS_write) {
        const long size = argument(context, 2);
        const long answer = syscall(SYS_write, injector().relay, buffer, size < most ? size : most);
        return answer < 0 ? -errno : answer;
    }
    long written = 0;
    // The trapped call's own argument: the address of its iovec array.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    const auto *pieces = reinterpret_cast<const iovec *>(buffer);
    for (long i = 0; i < argument(context, 2) && written < most; ++i) {
        const long size = static_cast<long>(pieces[i].iov_len);
        const long part = size < most - written ? size : most - written;
        const long answer = syscall(SYS_write, injector().relay, pieces[i].iov_base, part);
        if (answer < 0) {
            return written > 0 ? written : -errno;
        }
        written += answer;
        if (answer < part) {
            break;
        }
    }
    return written;
}

// The index in fail_at of the write `k`, or -1 when it is not to fail.
int failure_of(const Injector &state, long k)
{
    for (int i = 0; i < state.failures; ++i) {
        if (state.fail_at[i] == k) {
            return i;
        }
    }
    return -1;
}

void on_trapped_call(int /*signal*/, siginfo_t *info, void *raw_context)
{
    const int saved_errno = errno;
    auto *context = static_cast<ucontext_t *>(raw_context);
    Injector &state = injector();
    long answer = 0;
    if (info->si_syscall != SYS_write && info->si_syscall != SYS_writev) {
        ++state.polls;
        note_write("fail_write: failed poll ", state.polls, " with errno ", state.poll_error);
        set_result(context, -state.poll_error);
        errno = saved_errno;
        return;
    }
    ++state.seen;
    if (state.fd != STDOUT_FILENO) {
        // A descriptor that the program opens after the library starts,
        // copied at each write: the program may close it and open another
        // file at its number (a coverage build writes its counters so at
        // exit), whose writes must reach that file.
        if (state.relay >= 0) {
            close(state.relay);
        }
        state.relay = fcntl(state.fd, F_DUPFD_CLOEXEC, 100);
    }
    const int failure = failure_of(state, state.seen);
    if (failure >= 0 && state.short_bytes >= 0) {
        answer = write_first_bytes(info, context, state.short_bytes);
        note_write("fail_write: short write ", state.seen, " of ", state.short_bytes, " bytes");
    } else if (failure >= 0) {
        answer = -state.error[failure];
        note_write("fail_write: failed write ", state.seen, " with errno ", state.error[failure]);
    } else {
        answer = syscall(info->si_syscall, state.relay, argument(context, 1), argument(context, 2));
        if (answer < 0) {
            answer = -errno;
        }
        if (answer == -EAGAIN && !state.found_full) {
            state.found_full = true;
            note_write("fail_write: write ", state.seen, " found the output full");
        }
    }
    set_result(context, answer);
    errno = saved_errno;
}

// Traps write and writev on descriptor `fd` into on_trapped_call, and poll
// and ppoll with `polls`. Returns false, with errno set, when the filter
// cannot be put in place.
bool trap_writes(int fd, bool polls)
{
    struct sigaction action = {};
    action.sa_sigaction = on_trapped_call;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    if (sigaction(SIGSYS, &action, nullptr) != 0) {
        return false;
    }
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        // With `polls`, poll and ppoll trap whatever their arguments; without,
        // the two tests compare with a number that no call has.
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, polls ? kPoll : kNoCall, 5, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, polls ? SYS_ppoll : kNoCall, 4, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_write, 1, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_writev, 0, 3),
        // The descriptor's low 32 bits, all the kernel reads of it.
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(fd), 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program = {static_cast<unsigned short>(sizeof filter / sizeof filter[0]),
                                filter};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

#else

bool trap_writes(int /*fd*/, bool /*polls*/)
{
    errno = ENOSYS;
    return false;
}

#endif

// Without a trap in place the library does not say it is loaded, so that a
// run counting on it fails instead of passing with every write made.
// The length of an item of a list in FAIL_WRITE_AT or FAIL_WRITE_ERRNO,
// its zero byte included.
constexpr std::size_t kItemSize = 16;

// Splits the comma-separated `list` into `items`, at most `most` of them,
// each shorter than kItemSize; returns their number, or -1 when the list
// holds more items or a longer one.
int split_list(const char *list, char (*items)[kItemSize], int most)
{
    int count = 0;
    std::size_t length = 0;
    for (const char *at = list;; ++at) {
        if (count == most) {
            return -1;
        }
        if (*at == ',' || *at == '\0') {
            items[count++][length] = '\0';
            length = 0;
            if (*at == '\0') {
                return count;
            }
        } else if (length + 1 == kItemSize) {
            return -1;
        } else {
            items[count][length++] = *at;
        }
    }
}

// Reads FAIL_WRITE_AT and FAIL_WRITE_ERRNO into `state`: the last error
// given serves every write named after it. False, after a note that says
// why, when they do not say which writes fail with what.
bool read_failures(Injector &state)
{
    const char *at = std::getenv("FAIL_WRITE_AT");
    const char *errors = std::getenv("FAIL_WRITE_ERRNO");
    char items[kMostFailures][kItemSize];
    if (at != nullptr) {
        state.failures = split_list(at, items, kMostFailures);
        if (state.failures < 0) {
            note_preload("fail_write: FAIL_WRITE_AT names more than four writes: ", at);
            return false;
        }
        for (int i = 0; i < state.failures; ++i) {
            state.fail_at[i] = std::strtol(items[i], nullptr, 10);
        }
    }
    if (errors != nullptr) {
        const int count = split_list(errors, items, kMostFailures);
        for (int i = 0; i < kMostFailures && count > 0; ++i) {
            state.error[i] = parse_error(items[i < count ? i : count - 1]);
        }
        if (count < 0 ||
            std::find(state.error, state.error + kMostFailures, 0) != state.error + kMostFailures) {
            note_preload("fail_write: unknown FAIL_WRITE_ERRNO ", errors);
            return false;
        }
    }
    return true;
}

// Whether some write is to fail: a write named 0 is none.
bool fails_a_write(const Injector &state)
{
    for (int i = 0; i < state.failures; ++i) {
        if (state.fail_at[i] > 0) {
            return true;
        }
    }
    return false;
}

__attribute__((constructor)) void start_injector()
{
    Injector &state = injector();
    const char *short_bytes = std::getenv("FAIL_WRITE_SHORT");
    state.short_bytes = short_bytes != nullptr ? std::strtol(short_bytes, nullptr, 10) : -1;
    const char *poll_error = std::getenv("FAIL_POLL_ERRNO");
    const char *fd = std::getenv("FAIL_WRITE_FD");
    const bool next_fd = fd != nullptr && std::strcmp(fd, "next") == 0;
    if (fd != nullptr && !next_fd) {
        char *end = nullptr;
        const long value = std::strtol(fd, &end, 10);
        if (end == fd || *end != '\0' || value < 0 || value > 99) {
            note_preload("fail_write: unknown FAIL_WRITE_FD ", fd);
            return;
        }
        state.fd = static_cast<int>(value);
    }
    if (!read_failures(state)) {
        return;
    }
    if (poll_error != nullptr) {
        state.poll_error = parse_error(poll_error);
        if (state.poll_error == 0) {
            note_preload("fail_write: unknown FAIL_POLL_ERRNO ", poll_error);
            return;
        }
    }
    // The descriptor that `next` names is held until the note that the
    // library loaded is made, so that the note's own file does not take it.
    int held = -1;
    if (next_fd) {
        held = fcntl(STDERR_FILENO, F_DUPFD, 3);
        if (held < 0) {
            note_preload("fail_write: no free descriptor for FAIL_WRITE_FD=next: ",
                         std::strerror(errno));
            return;
        }
        state.fd = held;
    }
    if (fails_a_write(state) || state.poll_error > 0) {
        // A closed descriptor 1 leaves no copy; the writes then fail with
        // EBADF as they would. Another descriptor is copied at each
        // write.
        if (state.fd == STDOUT_FILENO) {
            state.relay = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 100);
        }
        if (!trap_writes(state.fd, state.poll_error > 0)) {
            note_preload("fail_write: cannot trap writes: ", std::strerror(errno));
            if (held >= 0) {
                close(held);
            }
            return;
        }
    }
    note_loaded("fail_write");
    if (held >= 0) {
        close(held);
    }
}

}  // namespace
