// Prints the calendar clock as read by each call that can read it, one
// line each, "<call> <seconds>" with the fraction the call gives after a
// point, then the monotonic clock the same way, then its environment, one
// entry a line: the program whose runs show that the clock fixer answers
// every one of those calls, with no fraction, leaves other clocks alone,
// and what environment a run gets. Each result starts as a value no call
// answers, so a field a call leaves unset shows.
#include <cstdio>
#include <ctime>
#include <sys/time.h>
#include <unistd.h>

namespace {

constexpr long long kUnset = 123456789;

void print_timespec(const char *call, const char *clock, int answer, const timespec &now)
{
    std::printf("%s%s %lld.%09ld%s\n", call, clock, static_cast<long long>(now.tv_sec), now.tv_nsec,
                answer == 0 ? "" : " failed");
}

}  // namespace

int main()
{
    std::printf("time %lld\n", static_cast<long long>(std::time(nullptr)));
    std::time_t stored = kUnset;
    std::time(&stored);
    std::printf("time stored %lld\n", static_cast<long long>(stored));
    const struct {
        clockid_t clock;
        const char *name;
    } clocks[] = {{CLOCK_REALTIME, " REALTIME"},
                  {CLOCK_REALTIME_COARSE, " REALTIME_COARSE"},
                  {CLOCK_REALTIME_ALARM, " REALTIME_ALARM"},
                  {CLOCK_TAI, " TAI"}};
    for (const auto &entry : clocks) {
        timespec now = {kUnset, 999999999};
        const int answer = clock_gettime(entry.clock, &now);
        print_timespec("clock_gettime", entry.name, answer, now);
    }
    timeval tv = {kUnset, 999999};
    const int answer = gettimeofday(&tv, nullptr);
    std::printf("gettimeofday %lld.%06ld%s\n", static_cast<long long>(tv.tv_sec),
                static_cast<long>(tv.tv_usec), answer == 0 ? "" : " failed");
    timespec now = {kUnset, 999999999};
    const int base = std::timespec_get(&now, TIME_UTC);
    print_timespec("timespec_get", "", base == TIME_UTC ? 0 : -1, now);
    now = {kUnset, 999999999};
    print_timespec("clock_gettime", " MONOTONIC", clock_gettime(CLOCK_MONOTONIC, &now), now);
    for (char **entry = environ; *entry != nullptr; ++entry) {
        std::printf("%s\n", *entry);
    }
    return 0;
}
