// Preload library: makes the k-th malloc called by the program's own code
// fail with ENOMEM, k taken from FAIL_ALLOC_AT (1 for the first). A call
// counts when it comes from the main executable while main runs: the C
// library's own buffers are neither counted nor failed, and neither is what
// code linked into the executable does before main or once main has ended
// (the coverage runtime writing its counts at exit, for one). Without
// FAIL_ALLOC_AT, or with 0, nothing fails. When main returns or calls exit,
// the number of allocations counted is noted as "fail_alloc: allocations
// <n>" (preload_note.h).
#include "preload_note.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>
#include <link.h>

// glibc's own allocator, which the replacement hands every request on to.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
extern "C" void *__libc_malloc(std::size_t size);

namespace {

using MainFn = int (*)(int, char **, char **);

struct Injector {
    std::uintptr_t begin = 0;  // lowest address of the program's code
    std::uintptr_t end = 0;    // one past the highest
    long fail_at = 0;          // 0: never fail
    long seen = 0;             // program allocations so far
    MainFn main = nullptr;     // the program's main
    bool in_main = false;      // main is running
};

// The injector's state lives for the whole process, as a malloc
// replacement's must, and is reached through this function so that it is
// ready for the first call, made before any constructor has run.
Injector &injector()
{
    static Injector state;
    return state;
}

int note_executable(dl_phdr_info *info, std::size_t /*size*/, void *data)
{
    auto *state = static_cast<Injector *>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr) &segment = info->dlpi_phdr[i];
        if (segment.p_type == PT_LOAD && (segment.p_flags & PF_X) != 0) {
            const std::uintptr_t start = info->dlpi_addr + segment.p_vaddr;
            const std::uintptr_t stop = start + segment.p_memsz;
            if (state->end == 0 || start < state->begin) {
                state->begin = start;
            }
            if (stop > state->end) {
                state->end = stop;
            }
        }
    }
    return 1;  // the first object reported is the main executable
}

__attribute__((constructor)) void start_injector()
{
    Injector &state = injector();
    dl_iterate_phdr(note_executable, &state);
    const char *at = std::getenv("FAIL_ALLOC_AT");
    state.fail_at = at != nullptr ? std::strtol(at, nullptr, 10) : 0;
    note_loaded("fail_alloc");
}

// Ends the count of main's run, once, and notes it.
void end_count(Injector &state)
{
    if (state.in_main) {
        state.in_main = false;
        note_number("fail_alloc: allocations ", state.seen);
    }
}

// Stands in for the program's main, so that the count covers main's run.
int counted_main(int argc, char **argv, char **envp)
{
    Injector &state = injector();
    state.in_main = true;
    const int status = state.main(argc, argv, envp);
    end_count(state);
    return status;
}

}  // namespace

// The C library's entry to main, called by the program's start-up code; it
// is handed counted_main in place of main.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
extern "C" int __libc_start_main(MainFn main, int argc, char **argv, void (*init)(), void (*fini)(),
                                 void (*rtld_fini)(), void *stack_end)
{
    using StartFn = int (*)(MainFn, int, char **, void (*)(), void (*)(), void (*)(), void *);
    auto real = reinterpret_cast<StartFn>(dlsym(RTLD_NEXT, "__libc_start_main"));
    if (real == nullptr) {
        std::abort();
    }
    injector().main = main;
    return real(counted_main, argc, argv, init, fini, rtld_fini, stack_end);
}

// An exit called from main ends main's run too. (The C library's
// declaration makes it noreturn.)
extern "C" void exit(int status) noexcept
{
    end_count(injector());
    using ExitFn = void (*)(int);
    auto real = reinterpret_cast<ExitFn>(dlsym(RTLD_NEXT, "exit"));
    if (real == nullptr) {
        std::abort();
    }
    real(status);
    std::abort();
}

extern "C" void *malloc(std::size_t size)
{
    Injector &state = injector();
    const auto caller = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
    if (state.in_main && caller >= state.begin && caller < state.end) {
        ++state.seen;
        if (state.seen == state.fail_at) {
            errno = ENOMEM;
            return nullptr;
        }
    }
    return __libc_malloc(size);
}
