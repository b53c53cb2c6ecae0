// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/copy_latencies.h"
#include "results/latency_histogram.h"

#include <vector>

namespace tolvarin {

// A run's copy durations: one histogram a writer, which only that writer's durations go into,
// so that writers never share one; merged into the run's when a summary is made.
class CopyLatencyHistograms final : public CopyLatencySink {
public:
    // For the next run: no writer's durations.
    void clear() { writers_.clear(); }

    void passStarting(int writers) override;
    void take(int writer, const std::int64_t* nanoseconds, std::size_t count) noexcept override;
    double bytesForWriters(int writers) const override;

    // Every writer's durations in one histogram.
    LatencyHistogram merged() const;
    // Writer k's durations over every pass, from writer 0 to the most writers a pass had.
    const std::vector<LatencyHistogram>& writers() const { return writers_; }

private:
    std::vector<LatencyHistogram> writers_;
};

}  // namespace tolvarin
