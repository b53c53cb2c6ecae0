// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/read_back.h"
#include "engine/run_settings.h"
#include "engine/workload_record.h"
#include "engine/workload_settings.h"

#include <QLocale>

#include <cstdint>
#include <vector>

namespace tolvarin {

enum class RunOutcome;

// The stretches of a pass outside its timed copies, which the wall time of a run also holds.
enum class UntimedStretch {
    Names,           // the table of target names built
    SourceFile,      // the source file written
    ClockSync,       // waiting for the turn of the clock's second (the first pass only)
    FolderDeletion,  // the pass's folder deleted, or a kept folder from before
};

// The settings as the run read them when it made its tables.
struct RunShape {
    double filesPerPortion = 0;
    int passes = 0;
    int portions = 0;  // portions per pass, as the table of stamps counts them
    double filesPerPass = 0;
};

// A pass's durations, once the pass has turned its stamps into them.
struct PassTiming {
    int pass = 0;           // 0-based
    double startStamp = 0;  // the date-time value of the pass's first stamp
    // Portions 1 to the portion count: the time between the portion's two stamps as the run's
    // clock counts it, in nanoseconds, and the same in seconds. Where a stamp was never taken (a
    // fractional count skips a boundary) no nanoseconds are known: -1, and the seconds are those
    // of the table's date-time values, as the run's lines have them.
    std::vector<double> seconds;
    std::vector<std::int64_t> nanoseconds;
};

// Told what a run did, at the points where the run already stands between its steps; a result
// document or a history is built from it. Every call has a do-nothing default. An observer must
// not throw: whatever it does, the run, its lines and its log stay as they are without it.
class RunObserver {
public:
    virtual ~RunObserver() = default;
    // Before the settings check, with what the run is about to read.
    virtual void runStarting(const RunSettings& /*settings*/, const ModeFlags& /*flags*/,
                             const QLocale& /*locale*/) {}
    // Right after runStarting, when the run has a workload (writers, folders, sync, phases or a
    // time limit).
    virtual void workloadSet(const WorkloadSettings& /*workload*/) {}
    // Right after runStarting (and workloadSet), when the run reads its copies back or drops
    // them from the page cache.
    virtual void readBackSet(const ReadBackSettings& /*readBack*/) {}
    // The tables are made.
    virtual void runShaped(const RunShape& /*shape*/) {}
    // A pass has turned its stamps into durations.
    virtual void passTimed(const PassTiming& /*timing*/) {}
    // What a pass's workload did: each writer's times, the files of every portion, the phases, the
    // time limit. Before passTimed of the same pass; a pass that failed has this call only.
    virtual void workloadPassDone(const WorkloadPassRecord& /*pass*/) {}
    // A pass's copies were dropped from the page cache before its stat and read phases, in
    // this way (Warm: they were not). Before workloadPassDone of the same pass.
    virtual void phasesCacheDropped(int /*pass*/, CacheDrop /*drop*/) {}
    // A pass's copies were read back. After passTimed of the same pass, before its deletion.
    virtual void copiesVerified(const VerificationRecord& /*verification*/) {}
    // The analysis of one portion (2 and up): its average over the passes, the largest straying
    // difference (0 when none exceeded the limit) and whether a warning line was added.
    virtual void portionAnalysed(int /*portion*/, double /*averageSeconds*/,
                                 double /*deltaMaxSeconds*/, bool /*warned*/) {}
    // An untimed stretch of a pass took `seconds` by the monotonic clock. Told once the stretch is
    // over and never from within the timed copies: the clock synchronisation, which leads straight
    // into them, is told after them. A stretch done twice in one pass is told twice.
    virtual void untimedStretch(int /*pass*/, UntimedStretch /*stretch*/, double /*seconds*/) {}
    // The overall average that the analysis added.
    virtual void overallAnalysed(double /*averageSeconds*/) {}
    // The log file received `records` records.
    virtual void logWritten(int /*records*/) {}
    // The handler has ended. For an error report, its number and line label; 0 otherwise.
    virtual void runEnded(RunOutcome /*outcome*/, int /*errorNumber*/, int /*errorLine*/) {}
};

// The observer of runs that nobody observes.
inline RunObserver& unobservedRun() {
    static RunObserver nobody;
    return nobody;
}

}  // namespace tolvarin
