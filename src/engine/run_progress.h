// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/portion_feed.h"

#include <atomic>
#include <cstdint>

namespace tolvarin {

// Where a run stands, stored only at portion boundaries so that the copy loop does no work for
// a front-end; front-ends poll it. Every run has one to write to: a run that no front-end
// watches writes to unwatchedRunProgress(), so the run never asks whether anyone is watching.
struct RunProgress {
    std::atomic<int> passes{0};        // passes of the run
    std::atomic<int> portions{0};      // portions per pass
    std::atomic<int> pass{0};          // current pass, 0-based
    std::atomic<int> boundary{0};      // last portion boundary reached in the current pass
    std::atomic<bool> copying{false};  // inside a pass's timed copy loop
    std::atomic<std::int64_t> filesPerPortion{0};
    std::atomic<int> run{0};  // counts the runs of a preset chain
    // The run's copies read back so far, and the bad ones among them (set after each pass's
    // verification, outside the copies).
    std::atomic<std::int64_t> copiesVerified{0};
    std::atomic<std::int64_t> badCopies{0};
    PortionFeed portionStamps;  // the boundaries' stamps, for a front-end that draws them

    // Makes ready for the next run.
    void reset() {
        ++run;
        passes = 0;
        portions = 0;
        pass = 0;
        boundary = 0;
        copying = false;
        filesPerPortion = 0;
        copiesVerified = 0;
        badCopies = 0;
        portionStamps.reset();
    }
};

// The progress of the runs that no front-end watches; nobody reads it.
inline RunProgress& unwatchedRunProgress() {
    static RunProgress nobody;
    return nobody;
}

}  // namespace tolvarin
