// Prints the seconds of the calendar clock as read by each call that can
// read it, one line each, "<call> <seconds>", then its environment, one
// entry a line: the program whose runs show that the clock fixer answers
// every one of those calls and what environment a run gets.
#include <cstdio>
#include <ctime>
#include <sys/time.h>
#include <unistd.h>

int main()
{
    std::printf("time %lld\n", static_cast<long long>(std::time(nullptr)));
    const struct {
        clockid_t clock;
        const char *name;
    } clocks[] = {{CLOCK_REALTIME, "REALTIME"},
                  {CLOCK_REALTIME_COARSE, "REALTIME_COARSE"},
                  {CLOCK_TAI, "TAI"}};
    timespec now = {};
    for (const auto &entry : clocks) {
        clock_gettime(entry.clock, &now);
        std::printf("clock_gettime %s %lld\n", entry.name, static_cast<long long>(now.tv_sec));
    }
    timeval tv = {};
    gettimeofday(&tv, nullptr);
    std::printf("gettimeofday %lld\n", static_cast<long long>(tv.tv_sec));
    std::timespec_get(&now, TIME_UTC);
    std::printf("timespec_get %lld\n", static_cast<long long>(now.tv_sec));
    for (char **entry = environ; *entry != nullptr; ++entry) {
        std::printf("%s\n", *entry);
    }
    return 0;
}
