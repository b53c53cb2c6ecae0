// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/portion_sync.h"
#include "engine/read_back.h"
#include "engine/results_list.h"
#include "engine/run_progress.h"
#include "engine/run_tables.h"
#include "engine/target_names.h"
#include "engine/workload_record.h"
#include "engine/workload_settings.h"

#include <QLocale>
#include <QString>

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

namespace tolvarin {

class Clock;
class CopyLatencySink;
class FileSystem;

// The copies of one pass under a workload, and what they copy.
struct WorkloadPassJob {
    const WorkloadSettings& settings;
    std::int64_t pass;          // 0-based
    const QString& folder;      // the pass's destination folder
    const QString& sourcePath;  // the source file
    const TargetNames& names;   // leaf names, built once for the pass; each writer reads its own
    double filesPerPortion;
    double filesPerPass;
    const ReadBackSettings& readBack;  // the copies read back after the phases but the deletion
};

// What the run lends the pass: its clock and table of stamps (with the stamps' readings), its
// results list and progress.
struct WorkloadPassServices {
    FileSystem& fileSystem;  // told of the writers' claims
    Clock& clock;
    PortionTimes& portionTimes;
    // Per boundary k, the time from k - 1 to k in the clock's nanoseconds; left at -1 where
    // the pass stamps not both.
    std::vector<std::int64_t>& boundaryNanoseconds;
    ResultsList& results;
    RunProgress& progress;
    const QLocale& locale;
    bool detailedLines;
    const std::atomic<bool>& stop;  // the front-end's stop request; the writers leave at it
    int& line;
    // Where the durations of the copies go when each is timed (the create phase's); null when
    // they are not.
    CopyLatencySink* latencies;
    // A group's meetings, when processes run together: at the copies' start, each portion's
    // end (with the time limit's check), and each phase's start and end.
    PortionSync& sync = unsyncedRun();
};

struct WorkloadPassEnd {
    bool copyFailed = false;
    bool groupStopped = false;     // a meeting found another process of the group failed
    QString failureDetail;         // what the system said, for standard error
    std::int32_t endBoundary = 0;  // the boundary of the pass's last stamp
    WorkloadPassRecord record;
    // With the read back asked for: how the copies left the cache before the stat and read
    // phases (none without either phase), and the verification (none unless asked or when the
    // pass ended before it).
    std::optional<CacheDrop> phasesCache;
    std::optional<VerificationRecord> verification;
};

// Copies a pass as the workload asks: its writers share every portion's files, each claiming
// the next few from a counter of the portion as it goes on and copying them into a folder of
// its own when there are writer threads, so that a writer held back copies fewer; a portion's
// stamp is taken in the run's clock when its last file is done, then the timed phases run over
// the same files, each writer over those it made.
// The detailed start and portion lines are the single copy loop's (kept as stamp values, written
// after the pass); the lines of the phases and of a pass ended by the time limit come after them.
// Asked to, the writers read their own copies back after the stat and read phases and before
// the delete phase, each against the source, outside every portion's and phase's time; the
// copies are dropped from the page cache first when asked, and before the stat and read phases.
// At the stop request the writers leave their shares and the pass returns at once, running no
// phase. A file system that refuses (a full folder or
// device) ends the pass as a failed copy with the system's reason. Throws VbError with `line` for
// what the single copy loop would report as an error.
WorkloadPassEnd runWorkloadPass(const WorkloadPassJob& job, WorkloadPassServices& services);

// The most memory a pass under `settings` takes beside the run's tables, at most: its plan, the
// writers' figures and their record, the subfolders' names. 0 for a pass that fails before it
// makes any of them.
double workloadPassBytes(const WorkloadSettings& settings, double filesPerPortion,
                         double filesPerPass);

}  // namespace tolvarin
