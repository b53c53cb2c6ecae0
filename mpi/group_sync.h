// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/measurement_run.h"
#include "engine/portion_sync.h"
#include "mpi/group.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <vector>

namespace tolvarin {
class FileSystem;
}

namespace tolvarin::mpi {

class RankLeftovers;

// What one process did in one run, by its own clock.
struct RankTimings {
    struct Portion {
        int pass = 0;
        int boundary = 0;        // the portion's end boundary, 1 and up
        double ownSeconds = 0;   // from this process's start of the portion to its last copy
        double waitSeconds = 0;  // then waiting for the slowest process to finish it too
    };
    std::vector<Portion> portions;
    std::vector<double> passWaitSeconds;  // waiting at the meeting before each pass
};

// The group's meeting points for the run of one process. Every process of the group meets the
// others before each pass's timed section and at each portion boundary after the first copy:
// one reduction of a status, which tells each process whether all others are still running.
// A process whose run has ended joins the next meeting the others are at, through
// finishRun(), so no process ever waits for one that will not come.
//
// The stamps of rank 0 are read on its run's clock after each meeting, so a portion's stamp is
// when the slowest process finished it. Each process also keeps its own durations and waits.
class GroupSync final : public PortionSync {
public:
    GroupSync(const Group& group, FileSystem& fileSystem);

    // Makes ready for the next run.
    void beginRun();
    // Where the folders this process copies into and makes are told as they are chosen.
    void keepLeftoversIn(RankLeftovers* leftovers) { leftovers_ = leftovers; }

    QString copyFolder(const QString& passFolder) override;
    bool passStarting(int pass) override;
    bool boundaryReached(int pass, int boundary, Clock& clock, ClockReading& reading) override;

    // After this process's run has returned `outcome`: joins the meeting the group is at when
    // the run ended by itself (completed or failed), and gives what the group came to: a
    // status 0 when every process completed, else the worst failure's status and its rank.
    Group::Verdict finishRun(RunOutcome outcome);
    // True when this process's run failed by itself rather than being stopped by the group.
    bool failedByItself() const { return failedByItself_; }

    const RankTimings& timings() const { return timings_; }
    // Removes the pass folders this process made that stand empty now. Only after every
    // process is done with them: after a barrier that follows finishRun() (a process stopped at
    // a portion's meeting removes its copies after that meeting, and meets nobody in
    // finishRun()).
    void removeEmptyFoldersMade();

    // The status a failed run gives the group: its exit code.
    static int statusOf(RunOutcome outcome);

private:
    using Instant = std::chrono::steady_clock::time_point;
    bool meet(int status);
    static double secondsBetween(Instant from, Instant to);

    const Group& group_;
    FileSystem& fileSystem_;
    QStringList foldersMade_;
    RankLeftovers* leftovers_ = nullptr;
    bool stopped_ = false;  // a meeting found another process failed, or finishRun() was done
    bool failedByItself_ = false;
    Group::Verdict verdict_;
    RankTimings timings_;
    Instant portionStart_;
};

}  // namespace tolvarin::mpi
