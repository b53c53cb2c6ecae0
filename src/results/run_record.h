// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/read_back.h"
#include "engine/run_observer.h"
#include "engine/run_settings.h"
#include "engine/workload_record.h"
#include "platform/drive_facts.h"
#include "platform/machine_facts.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace tolvarin {

enum class ClockKind { WholeSecond, Precise };

// How a run ended, as a result document names it. A stop is a run that the user ended early.
enum class RecordedOutcome { Completed, Refused, CopyFailure, ErrorReport, Stopped };

struct PassRecord {
    int pass = 0;                 // 0-based
    double startStamp = 0;        // date-time value of the pass's first stamp
    std::vector<double> seconds;  // portions 1 to the portion count
    // The same in the clock's nanoseconds; -1 (or none, in a record read back from a document
    // without them) where the run knew none.
    std::vector<std::int64_t> nanoseconds;
};

struct PortionAnalysis {
    int portion = 0;  // 2 and up
    double averageSeconds = 0;
    double deltaMaxSeconds = 0;
    bool warned = false;
};

// The time of a pass's untimed stretches; none for a stretch the pass did not have.
struct UntimedRecord {
    int pass = 0;  // 0-based
    std::optional<double> namesSeconds;
    std::optional<double> sourceFileSeconds;
    std::optional<double> clockSyncSeconds;
    std::optional<double> folderDeletionSeconds;
};

struct LatencySummary {
    std::uint64_t copies = 0;
    double p50 = 0, p90 = 0, p99 = 0, p999 = 0, max = 0;  // seconds
    struct Bin {
        double fromSeconds;
        double toSeconds;
        std::uint64_t count;
    };
    std::vector<Bin> histogram;
    // Each writer's own, from writer 0, when the run had more than one.
    struct Writer {
        std::uint64_t copies = 0;
        double p50 = 0, p99 = 0, max = 0;  // seconds
    };
    std::vector<Writer> writers;
};

// What a pass read back of its copies besides its timed phases.
struct ReadBackPassRecord {
    int pass = 0;  // 0-based
    // How the copies left the cache before the stat and read phases; none without either.
    std::optional<CacheDrop> phasesCache;
    std::optional<VerificationRecord> verification;
};

// The run's read back, when it asked for one.
struct ReadBackRecord {
    ReadBackSettings settings;
    std::vector<ReadBackPassRecord> passes;

    std::int64_t badCopies() const {
        std::int64_t bad = 0;
        for (const ReadBackPassRecord& pass : passes) {
            if (pass.verification) bad += pass.verification->bad;
        }
        return bad;
    }
};

// Everything a result document says about one run.
struct RunRecord {
    QString id;        // unique across machines
    QString frontEnd;  // "cli" or "window"
    QString chainId;   // shared by the runs of one preset chain
    int runInChain = 1;
    QDateTime started;
    QDateTime ended;
    QString localeName;
    RunSettings settings;
    ModeFlags flags;
    ClockKind clock = ClockKind::WholeSecond;

    // The settings as the run read them; empty where it never got there.
    std::optional<RunShape> shape;
    std::optional<double> sizeBytes;
    std::optional<int> fillByte;
    std::optional<double> maxDifferenceSeconds;

    MachineFacts machine;
    QString drivePath;
    DriveFacts drive;
    SpaceFacts spaceBefore;
    SpaceFacts spaceAfter;

    std::vector<PassRecord> passes;
    std::vector<PortionAnalysis> analysis;
    std::optional<double> overallAverageSeconds;
    std::optional<LatencySummary> latency;
    // Every pass that got to an untimed stretch, in order.
    std::vector<UntimedRecord> untimed;
    // The workload (writers, folders, sync, phases, time limit) when the run had one.
    std::optional<WorkloadRecord> workload;
    // The verification and the cold reading, when the run asked for either.
    std::optional<ReadBackRecord> readBack;

    RecordedOutcome outcome = RecordedOutcome::Completed;
    int errorNumber = 0;
    int errorLine = 0;
    int logRecords = 0;
};

}  // namespace tolvarin
