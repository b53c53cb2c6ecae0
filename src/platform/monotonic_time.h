// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <time.h>

#include <cstdint>

namespace tolvarin {

// The monotonic clock in nanoseconds: for durations that never jump with the wall clock, cheap
// enough to read once a file.
inline std::int64_t monotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

inline double nanosecondsToSeconds(std::int64_t nanoseconds) {
    return static_cast<double>(nanoseconds) / 1e9;
}

// The seconds from `start`, a reading of monotonicNanoseconds(), to now.
inline double monotonicSecondsSince(std::int64_t start) {
    return nanosecondsToSeconds(monotonicNanoseconds() - start);
}

}  // namespace tolvarin
