// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace tolvarin {

// The portion boundaries' stamps of the run in progress, for a front-end that draws the portions
// while the run goes on. The run adds a stamp at each boundary, right after taking it; between
// two boundaries the copy loop never touches the feed. A front-end that draws nothing leaves the
// feed off, and then a stamp costs one relaxed load.
class PortionFeed {
public:
    // What the feed holds at one moment, as plain values.
    struct Snapshot {
        // Per pass begun, the durations in seconds of the portions that have ended, portion 1
        // first; a stamp the run never took counts as 0, as in the run's own table.
        std::vector<std::vector<double>> passSeconds;
        double firstStamp = 0;  // date-time value of the run's first boundary; 0 before it
        bool runEnded = false;  // the run is over
        bool analysed = false;  // it completed, so its analysis was done
        std::uint64_t version = 0;
    };

    // A front-end that draws the run switches the feed on before the run starts.
    void setRecording(bool on) { recording_.store(on, std::memory_order_relaxed); }
    bool recording() const { return recording_.load(std::memory_order_relaxed); }

    // Forgets the last run's stamps.
    void reset();
    // The run's stamp of `boundary` (0 = the pass's start) in pass `pass`, a date-time value.
    void add(std::int64_t pass, std::int64_t boundary, double dateValue);
    // The run is over; `analysed` when its analysis was done.
    void endRun(bool analysed);

    // Changes with every stamp and at the run's end, so that a reader redraws only then.
    std::uint64_t version() const { return version_.load(std::memory_order_acquire); }
    Snapshot snapshot() const;

private:
    std::atomic<bool> recording_{false};
    std::atomic<std::uint64_t> version_{0};
    mutable std::mutex mutex_;
    std::vector<std::vector<double>> stamps_;  // per pass, per boundary
    std::vector<std::int64_t> lastBoundary_;   // per pass, the highest boundary stamped
    bool runEnded_ = false;
    bool analysed_ = false;
};

}  // namespace tolvarin
