// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mpi/group.h"
#include "mpi/group_sync.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace tolvarin::mpi {

// What one process tells rank 0 after each run.
struct RankReport {
    int rank = 0;
    QString host;
    QString drive;                // the folder it copied below
    bool failedByItself = false;  // its run failed on its own, not stopped by the group
    int status = 0;               // its own run's status (GroupSync::statusOf)
    QStringList messages;         // its message boxes and failure details, in order
    RankTimings timings;
    // --verify: its copies read back in the run, and the bad ones among them.
    std::int64_t copiesVerified = 0;
    std::int64_t badCopies = 0;
};

// The group's copies read back, for standard error: the copies of every process together, then
// each process with bad copies. Empty when no process read its copies back.
QStringList groupVerificationLines(const std::vector<RankReport>& ranks);

// The group's figures of a run in one line for standard error: the aggregate files per second
// (the median of the passes), the processes and hosts, and each timed phase's aggregate rate;
// empty for a run without a pass's figures. `run` is the run's object of the result document.
QString groupSummaryLine(const QJsonObject& run);

QByteArray encodeReport(const RankReport& report);
RankReport decodeReport(const QByteArray& bytes);

// The lines rank 0 adds on standard error when the group's run failed: the messages of every
// process other than rank 0 that failed by itself (unless rank 0 showed the same ones), then
// who failed and how, and that the run stopped everywhere. Nothing when the group completed.
QStringList groupFailureLines(const Group::Verdict& verdict, const std::vector<RankReport>& ranks);

}  // namespace tolvarin::mpi
