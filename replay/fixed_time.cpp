// Preload library: every call that reads the calendar clock in seconds
// (time, gettimeofday, timespec_get, and clock_gettime on the realtime
// clocks) answers the seconds given in FIXED_TIME, with no fraction, so
// that a program seeded from the clock replays the same run. Without
// FIXED_TIME the real clock is read. Other clocks, such as the monotonic
// one, are left alone.
//
// It is built twice. The fixer that linked-demos loads, and that the install
// puts in place, reads FIXED_TIME and no other variable: nothing else of the
// caller's environment reaches the program's output. The tests' fixer,
// built with FIXED_TIME_NOTES=1 into lib/noted/, also notes its loading and
// its first read of the clock to PRELOAD_NOTES (preload_note.h), so that a
// test can tell that the clock it counts on was fixed.
#if FIXED_TIME_NOTES
#include "preload_note.h"
#endif

#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <sys/time.h>

namespace {

#if FIXED_TIME_NOTES
// A run that counts on the fixed clock can tell from this note that the
// library is in place.
__attribute__((constructor)) void announce()
{
    note_loaded("fixed_time");
}

// Whether the fixed clock has been read already in this process: the first
// read is noted, the later ones are not.
bool &clock_was_read()
{
    static bool read = false;
    return read;
}
#endif

// In the tests' fixer, notes the first read of the fixed clock in the
// process as "fixed_time: clock read as <seconds>"; nothing in the other.
void note_first_read([[maybe_unused]] std::time_t seconds)
{
#if FIXED_TIME_NOTES
    if (!clock_was_read()) {
        clock_was_read() = true;
        note_number("fixed_time: clock read as ", static_cast<long long>(seconds));
    }
#endif
}

// The seconds of FIXED_TIME into `seconds`; false without FIXED_TIME.
bool fixed_seconds(std::time_t &seconds)
{
    const char *fixed = std::getenv("FIXED_TIME");
    if (fixed == nullptr) {
        return false;
    }
    seconds = static_cast<std::time_t>(std::strtoll(fixed, nullptr, 10));
    note_first_read(seconds);
    return true;
}

// The C library's own definition of `name`, the one this library hides.
template <typename Function> Function real(const char *name)
{
    auto function = reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
    if (function == nullptr) {
        std::abort();
    }
    return function;
}

bool is_calendar_clock(clockid_t clock)
{
    return clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE ||
           clock == CLOCK_REALTIME_ALARM || clock == CLOCK_TAI;
}

}  // namespace

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" std::time_t time(std::time_t *out)
{
    std::time_t now = 0;
    if (!fixed_seconds(now)) {
        now = real<std::time_t (*)(std::time_t *)>("time")(nullptr);
    }
    if (out != nullptr) {
        *out = now;
    }
    return now;
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" int clock_gettime(clockid_t clock, timespec *out)
{
    std::time_t now = 0;
    if (!is_calendar_clock(clock) || !fixed_seconds(now)) {
        return real<int (*)(clockid_t, timespec *)>("clock_gettime")(clock, out);
    }
    out->tv_sec = now;
    out->tv_nsec = 0;
    return 0;
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" int gettimeofday(timeval *__restrict out, void *__restrict zone)
{
    std::time_t now = 0;
    if (!fixed_seconds(now)) {
        return real<int (*)(timeval *, void *)>("gettimeofday")(out, zone);
    }
    out->tv_sec = now;
    out->tv_usec = 0;
    return 0;
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" int timespec_get(timespec *out, int base)
{
    std::time_t now = 0;
    if (base != TIME_UTC || !fixed_seconds(now)) {
        return real<int (*)(timespec *, int)>("timespec_get")(out, base);
    }
    out->tv_sec = now;
    out->tv_nsec = 0;
    return base;
}
