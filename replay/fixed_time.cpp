// Preload library: time() answers the seconds given in FIXED_TIME, so that a
// program seeded from the clock replays the same run. Without FIXED_TIME the
// real clock is read.
#include "preload_note.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>

namespace {

// A run that counts on the fixed clock can tell from this note that the
// library is in place (preload_note.h).
__attribute__((constructor)) void announce()
{
    note_loaded("fixed_time");
}

}  // namespace

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" std::time_t time(std::time_t *out)
{
    const char *fixed = std::getenv("FIXED_TIME");
    std::time_t now = 0;
    if (fixed != nullptr) {
        now = static_cast<std::time_t>(std::strtoll(fixed, nullptr, 10));
    } else {
        using TimeFn = std::time_t (*)(std::time_t *);
        auto real = reinterpret_cast<TimeFn>(dlsym(RTLD_NEXT, "time"));
        now = real != nullptr ? real(nullptr) : static_cast<std::time_t>(-1);
    }
    if (out != nullptr) {
        *out = now;
    }
    return now;
}
