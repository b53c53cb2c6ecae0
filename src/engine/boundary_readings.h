// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/clock.h"

#include <cstdint>
#include <vector>

namespace tolvarin {

// The clock's readings of one pass's boundary stamps, kept beside the table of stamps so that
// the pass's durations can be given at the clock's own resolution rather than as differences
// of date-time values.
class BoundaryReadings {
public:
    // Boundaries 0..lastBoundary, none of them read; before the pass's timed copies.
    void reset(std::int32_t lastBoundary);
    // The stamp of `boundary` was taken from `reading`; a later stamp of the same boundary
    // replaces it, as it replaces the stamp in the table.
    void set(std::int64_t boundary, const ClockReading& reading);
    // The time from boundary k - 1 to k as `clock` counts it, in nanoseconds; -1 when either
    // was not stamped.
    std::int64_t nanosecondsTo(std::int64_t k, Clock& clock) const;

    // The bytes reset() takes for boundaries 0..lastBoundary.
    static double bytesFor(std::int32_t lastBoundary);

private:
    std::vector<ClockReading> readings_;
    std::vector<char> taken_;
};

}  // namespace tolvarin
