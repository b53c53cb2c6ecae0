// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/measurement_run.h"
#include "engine/portion_sync.h"
#include "mpi/group.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace tolvarin::mpi {

class RankLeftovers;
class SharedFolderFiles;

// How a group lays its copies out and ends a pass at its time limit.
struct GroupLayout {
    // Every process copies into one common folder a pass, its names marked with its rank
    // ("rank3."), instead of a folder of its own ("rank3") inside the pass's folder.
    bool sharedFolder = false;
    // At the time limit the processes that made fewer files go on to the most any made.
    bool wearOut = false;
};

// What one process did in one run, by its own clock.
struct RankTimings {
    struct Portion {
        int pass = 0;
        int boundary = 0;        // the portion's end boundary, 1 and up
        double ownSeconds = 0;   // from this process's start of the portion to its last copy
        double waitSeconds = 0;  // then waiting for the slowest process to finish it too
        // The files it made in the portion; -1 for those of the settings (a portion that no
        // time limit cut).
        std::int64_t files = -1;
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
    GroupSync(const Group& group, SharedFolderFiles& fileSystem, const GroupLayout& layout);

    // The mark of this process's names in a common folder; empty with folders of their own.
    std::string nameMark() const;

    // Makes ready for the next run.
    void beginRun();
    // Where the folders this process copies into and makes are told as they are chosen.
    void keepLeftoversIn(RankLeftovers* leftovers) { leftovers_ = leftovers; }

    QString copyFolder(const QString& passFolder) override;
    bool passStarting(int pass) override;
    bool boundaryReached(int pass, int boundary, Clock& clock, ClockReading& reading) override;
    bool stepMeeting(int pass) override;
    bool limitMeeting(int pass, LimitCheck& check) override;
    bool wearsOut() const override { return layout_.wearOut; }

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
    bool meet(int status, bool flag = false, std::int64_t count = 0,
              Group::Meeting* meeting = nullptr);
    static double secondsBetween(Instant from, Instant to);

    const Group& group_;
    SharedFolderFiles& fileSystem_;
    GroupLayout layout_;
    QStringList foldersMade_;
    RankLeftovers* leftovers_ = nullptr;
    bool stopped_ = false;  // a meeting found another process failed, or finishRun() was done
    bool failedByItself_ = false;
    Group::Verdict verdict_;
    RankTimings timings_;
    Instant portionStart_;
};

}  // namespace tolvarin::mpi
