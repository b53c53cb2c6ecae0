// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/clock.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace tolvarin {

// The portion boundaries' stamps of the run in progress, for a front-end that draws the portions
// while the run goes on. The run adds a stamp's reading at each boundary, right after taking it;
// between two boundaries the copy loop never touches the feed. The readings become date-time
// values on the reader's thread, when it takes a snapshot, so that the copy loop looks up no
// local time. A front-end that draws nothing leaves the feed off, and then a stamp costs one
// relaxed load.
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
    // The run's stamp of `boundary` (0 = the pass's start) in pass `pass`, read from `clock`,
    // which turns it into a date-time value when a snapshot needs it and must outlive the feed's
    // next reset().
    void add(std::int64_t pass, std::int64_t boundary, const ClockReading& reading, Clock& clock);
    // The run is over; `analysed` when its analysis was done.
    void endRun(bool analysed);

    // Changes with every stamp and at the run's end, so that a reader redraws only then.
    std::uint64_t version() const { return version_.load(std::memory_order_acquire); }
    Snapshot snapshot() const;

private:
    std::atomic<bool> recording_{false};
    std::atomic<std::uint64_t> version_{0};
    mutable std::mutex mutex_;
    struct Stamp {
        ClockReading reading;
        Clock* clock = nullptr;  // none: no stamp taken, 0 as in the run's table
        double dateValue = 0;    // once converted
        bool converted = false;
    };
    // The stamp's date-time value, converted now if no snapshot has converted it yet.
    static double valueOf(Stamp& stamp);
    // Turns the stamps not yet converted into date-time values with the feed's lock let go
    // meanwhile, so that the copy loop does not wait at a boundary while a snapshot converts.
    void convertNewStamps() const;

    // Converted in place by snapshots, each stamp once.
    mutable std::vector<std::vector<Stamp>> stamps_;  // per pass, per boundary
    std::vector<std::int64_t> lastBoundary_;          // per pass, the highest boundary stamped
    bool runEnded_ = false;
    bool analysed_ = false;
};

}  // namespace tolvarin
