// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/boundary_readings.h"

namespace tolvarin {

// Keeps a clock reading and a taken flag per boundary in two parallel vectors, which reset() must
// size before set() fills them and nanosecondsTo() compares neighbours.
void BoundaryReadings::reset(std::int32_t lastBoundary) {
    const auto size = static_cast<std::size_t>(lastBoundary < 0 ? 0 : lastBoundary + 1);
    readings_.assign(size, ClockReading{});
    taken_.assign(size, 0);
}

void BoundaryReadings::set(std::int64_t boundary, const ClockReading& reading) {
    const auto at = static_cast<std::size_t>(boundary);
    if (boundary < 0 || at >= readings_.size()) return;
    readings_[at] = reading;
    taken_[at] = 1;
}

std::int64_t BoundaryReadings::nanosecondsTo(std::int64_t k, Clock& clock) const {
    const auto at = static_cast<std::size_t>(k);
    // Boundary 0 has no predecessor, so k starts at 1; the range test must precede the flag
    // lookups.
    if (k < 1 || at >= readings_.size() || !taken_[at] || !taken_[at - 1]) return -1;
    return clock.nanosecondsBetween(readings_[at - 1], readings_[at]);
}

// The extra byte per boundary is its flag in taken_.
double BoundaryReadings::bytesFor(std::int32_t lastBoundary) {
    return lastBoundary < 0 ? 0
                            : (static_cast<double>(lastBoundary) + 1) * (sizeof(ClockReading) + 1);
}

}  // namespace tolvarin
