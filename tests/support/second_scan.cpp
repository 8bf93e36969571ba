// The scan of second_scan.h for a second whose draws show a wanted case.
#include "second_scan.h"

#include <stdexcept>

long long first_second_that_draws(const std::string &wanted,
                                  const std::function<bool(long long second)> &draws)
{
    for (long long t = kBaseSecond; t < kBaseSecond + kScan; ++t) {
        if (draws(t)) {
            return t;
        }
    }
    throw std::runtime_error("no second of " + std::to_string(kScan) + " from " +
                             std::to_string(kBaseSecond) + " draws " + wanted);
}
