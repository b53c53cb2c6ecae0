// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/copy_latency_histograms.h"

#include <algorithm>

namespace tolvarin {

// Keeps one latency histogram per writer and merges them on request. passStarting must make room
// before a pass's writers call take, since growing the vector can move the histograms; it never
// shrinks it, so a pass of 2 writers after one of 4 keeps all four.
void CopyLatencyHistograms::passStarting(int writers) {
    if (writers > 0 && writers_.size() < static_cast<std::size_t>(writers)) {
        writers_.resize(static_cast<std::size_t>(writers));
    }
}

double CopyLatencyHistograms::bytesForWriters(int writers) const {
    return static_cast<double>(std::max(writers, 0)) * LatencyHistogram::heldBytes();
}

void CopyLatencyHistograms::take(int writer, const std::int64_t* nanoseconds,
                                 std::size_t count) noexcept {
    // Durations from a writer without a histogram are dropped, as nothing may be allocated or
    // thrown here.
    if (writer < 0 || static_cast<std::size_t>(writer) >= writers_.size()) return;
    LatencyHistogram& histogram = writers_[static_cast<std::size_t>(writer)];
    for (std::size_t k = 0; k < count; ++k) {
        // The monotonic clock never runs back; a negative duration could only be a fault.
        histogram.record(nanoseconds[k] > 0 ? static_cast<std::uint64_t>(nanoseconds[k]) : 0);
    }
}

LatencyHistogram CopyLatencyHistograms::merged() const {
    LatencyHistogram all;
    for (const LatencyHistogram& writer : writers_) all.add(writer);
    return all;
}

}  // namespace tolvarin
