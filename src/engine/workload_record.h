// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/workload_settings.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace tolvarin {

// One timed phase after a pass's copies: from the moment every writer was ready to the moment
// the slowest had finished, on the monotonic clock.
struct WorkloadPhaseRecord {
    WorkloadPhase phase = WorkloadPhase::Stat;
    double seconds = 0;
    std::int64_t nanoseconds = 0;  // the same, which the seconds are made from
    std::int64_t files = 0;
    std::vector<double> writerSeconds;  // each writer's own time, writer 1 first
    std::vector<std::int64_t> writerNanoseconds;
};

// What the workload of one pass did, beside the stamps in the run's table.
struct WorkloadPassRecord {
    int pass = 0;                   // 0-based
    int portionsPlanned = 0;        // the portions the pass was to copy
    bool timeLimitReached = false;  // the pass ended at the limit; portions past those run are
                                    // marked as not run (their files 0)
    bool refused = false;           // a copy or a phase failed; `failure` says why
    QString failure;
    // Untimed: the writers' folders (and the per-folder subfolders unless their making is timed)
    // made before the copies.
    double folderSetupSeconds = 0;
    // Per portion run, in order: the files it holds and its time from the moment every writer
    // may start to the moment the slowest has finished (monotonic clock, sync included).
    // The times are the monotonic clock's nanoseconds, and the same in seconds.
    std::vector<std::int64_t> portionFiles;
    std::vector<double> portionSeconds;
    std::vector<std::int64_t> portionNanoseconds;
    // Per writer (writer 1 first), per portion run: its own time and files.
    std::vector<std::vector<double>> writerPortionSeconds;
    std::vector<std::vector<std::int64_t>> writerPortionNanoseconds;
    std::vector<std::vector<std::int64_t>> writerPortionFiles;
    std::vector<WorkloadPhaseRecord> phases;

    int portionsRun() const { return static_cast<int>(portionFiles.size()); }
    std::int64_t filesCreated() const {
        std::int64_t files = 0;
        for (const std::int64_t n : portionFiles) files += n;
        return files;
    }
};

// A run's workload for its result document and its history: the settings and every pass that
// got to its copies.
struct WorkloadRecord {
    WorkloadSettings settings;
    std::vector<WorkloadPassRecord> passes;

    // The pass `pass` (0-based), if it got to its copies.
    const WorkloadPassRecord* find(int pass) const {
        for (const WorkloadPassRecord& record : passes) {
            if (record.pass == pass) return &record;
        }
        return nullptr;
    }
};

}  // namespace tolvarin
