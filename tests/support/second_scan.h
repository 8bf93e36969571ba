// The scan for a second whose draws show a wanted case: the clock-seeded
// programs draw their data from the second they start at, and each test
// picks the seconds it runs at by what they draw.
#pragma once

#include <functional>
#include <string>

constexpr long long kBaseSecond = 1767225600;  // 2026-01-01 00:00:00 UTC
constexpr long long kScan = 20000;             // seconds scanned for a wanted draw

// The first second from kBaseSecond on, within kScan seconds, for which
// `draws` holds. Throws, naming `wanted` ("22 nodes"), when there is none.
long long first_second_that_draws(const std::string &wanted,
                                  const std::function<bool(long long second)> &draws);
