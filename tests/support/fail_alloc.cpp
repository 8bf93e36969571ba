// Preload library: makes the k-th malloc called by the program's own code
// fail with ENOMEM, k taken from FAIL_ALLOC_AT (1 for the first). Only calls
// made from the main executable count, so the C library's own buffers are
// neither counted nor failed. Without FAIL_ALLOC_AT nothing fails.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <link.h>

// glibc's own allocator, which the replacement hands every request on to.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
extern "C" void *__libc_malloc(std::size_t size);

namespace {

struct Injector {
    std::uintptr_t begin = 0;  // lowest address of the program's code
    std::uintptr_t end = 0;    // one past the highest
    long fail_at = 0;          // 0: never fail
    long seen = 0;             // program allocations so far
};

// The injector's state lives for the whole process, as a malloc replacement
// must; nothing else in the project keeps state outside a function.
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
}

}  // namespace

extern "C" void *malloc(std::size_t size)
{
    Injector &state = injector();
    const auto caller = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
    if (caller >= state.begin && caller < state.end) {
        ++state.seen;
        if (state.seen == state.fail_at) {
            errno = ENOMEM;
            return nullptr;
        }
    }
    return __libc_malloc(size);
}
