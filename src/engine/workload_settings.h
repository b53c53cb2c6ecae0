// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/workload_files.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace tolvarin {

// The timed phases that may follow a pass's copies, each over the same files, in this order.
enum class WorkloadPhase { Stat, Read, Delete };
inline constexpr WorkloadPhase kWorkloadPhases[] = {WorkloadPhase::Stat, WorkloadPhase::Read,
                                                    WorkloadPhase::Delete};

// The workloads a run may add to its copies: several writers, copies spread over folders,
// copies made durable, timed phases after the copies, a time limit for each pass. A fresh value
// adds none of them, and a run without any copies exactly as it always has.
struct WorkloadSettings {
    int threads = 0;               // writers; 0 when not asked for (one writer, no subfolder)
    std::int64_t filesPerDir = 0;  // at most this many copies a folder; 0 for one folder
    bool timeMkdir = false;        // the folders made inside the timed copying
    SyncMode sync = SyncMode::None;
    bool stat = false;  // the phases after the copies
    bool read = false;
    bool remove = false;
    double timeLimitSeconds = 0;  // a pass ends at this limit; 0 for none

    bool active() const {
        return threads > 0 || filesPerDir > 0 || sync != SyncMode::None || anyPhase() ||
               timeLimitSeconds > 0;
    }
    bool anyPhase() const { return stat || read || remove; }
    bool phase(WorkloadPhase which) const {
        switch (which) {
            case WorkloadPhase::Stat:
                return stat;
            case WorkloadPhase::Read:
                return read;
            case WorkloadPhase::Delete:
                return remove;
        }
        return false;
    }
    int writers() const { return threads > 0 ? threads : 1; }
    // The monotonic reading in nanoseconds at which a step that began at `start` reaches the
    // time limit; 0 for no limit. A limit past the clock's range is never reached.
    std::int64_t deadlineFrom(std::int64_t start) const {
        if (!(timeLimitSeconds > 0)) return 0;
        const double end = static_cast<double>(start) + std::ceil(timeLimitSeconds * 1e9);
        return end < 9.2e18 ? static_cast<std::int64_t>(end)
                            : std::numeric_limits<std::int64_t>::max();
    }
};

// The names the command line and the result document use.
const char* syncModeName(SyncMode mode);
std::optional<SyncMode> syncModeNamed(std::string_view name);
const char* phaseName(WorkloadPhase phase);

}  // namespace tolvarin
