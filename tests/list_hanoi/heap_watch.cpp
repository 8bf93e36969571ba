// The heap watch of heap_watch.h: the executables that use it are linked
// with --wrap=malloc and --wrap=free, so that these functions stand in for
// malloc and free in every call made from the executable's own code.
#include "heap_watch.h"

#include <cerrno>
#include <cstddef>

extern "C" void *__real_malloc(std::size_t size);
extern "C" void __real_free(void *pointer);

namespace {

struct Watch {
    bool on = false;
    long fail_at = 0;
    long calls = 0;
    HeapCount count;
};

// The watch must outlive every test, as the malloc it wraps does.
Watch &watch()
{
    static Watch state;
    return state;
}

}  // namespace

extern "C" void *__wrap_malloc(std::size_t size)
{
    Watch &w = watch();
    if (!w.on) {
        return __real_malloc(size);
    }
    if (++w.calls == w.fail_at) {
        errno = ENOMEM;
        return nullptr;
    }
    void *pointer = __real_malloc(size);
    if (pointer != nullptr) {
        ++w.count.allocations;
        if (++w.count.live > w.count.peak) {
            w.count.peak = w.count.live;
        }
    }
    return pointer;
}

extern "C" void __wrap_free(void *pointer)
{
    Watch &w = watch();
    if (w.on && pointer != nullptr) {
        ++w.count.frees;
        --w.count.live;
    }
    __real_free(pointer);
}

void heap_watch_start(long live_now, long fail_at)
{
    Watch &w = watch();
    w.count = HeapCount{};
    w.count.live = live_now;
    w.count.peak = live_now;
    w.calls = 0;
    w.fail_at = fail_at;
    w.on = true;
}

HeapCount heap_watch_stop()
{
    Watch &w = watch();
    w.on = false;
    return w.count;
}
