// SPDX-License-Identifier: GPL-3.0-or-later
#include "mpi/group_sync.h"

#include "frontend/cli_preset_host.h"
#include "mpi/rank_leftovers.h"
#include "mpi/shared_folder_files.h"
#include "trap/vb_error.h"

namespace tolvarin::mpi {

GroupSync::GroupSync(const Group& group, SharedFolderFiles& fileSystem, const GroupLayout& layout)
    : group_(group), fileSystem_(fileSystem), layout_(layout) {}

std::string GroupSync::nameMark() const {
    if (!layout_.sharedFolder) return {};
    return "rank" + std::to_string(group_.rank()) + ".";
}

void GroupSync::beginRun() {
    foldersMade_.clear();
    fileSystem_.share(QString(), std::string());
    stopped_ = false;
    failedByItself_ = false;
    verdict_ = {};
    timings_ = {};
}

int GroupSync::statusOf(RunOutcome outcome) {
    return outcome == RunOutcome::Completed ? 0 : frontend::exitCodeOf(outcome);
}

double GroupSync::secondsBetween(Instant from, Instant to) {
    return std::chrono::duration<double>(to - from).count();
}

// The pass's folder is the group's: whichever process comes first makes it, and each process
// copies into a folder of its own inside, so no process ever tests, erases or fills another's;
// or, sharing it, copies into it under names of its own and removes only those.
QString GroupSync::copyFolder(const QString& passFolder) {
    fileSystem_.share(QString(), std::string());
    if (!fileSystem_.FolderExists(passFolder)) {
        try {
            fileSystem_.CreateFolder(passFolder);
            foldersMade_.append(passFolder);
            if (leftovers_) leftovers_->passFolderMade(passFolder);
        } catch (const VbError&) {
            // Another process made it meanwhile.
            if (!fileSystem_.FolderExists(passFolder)) throw;
        }
    }
    if (layout_.sharedFolder) {
        fileSystem_.share(passFolder, nameMark());
        if (leftovers_) leftovers_->copyFolderChosen(passFolder, nameMark());
        return passFolder;
    }
    const QString own = passFolder + QStringLiteral("/rank") + QString::number(group_.rank());
    if (leftovers_) leftovers_->copyFolderChosen(own);
    return own;
}

bool GroupSync::meet(int status, bool flag, std::int64_t count, Group::Meeting* meeting) {
    const Group::Meeting met = group_.meet(status, flag, count);
    if (meeting) *meeting = met;
    const Group::Verdict& verdict = met.verdict;
    if (verdict.status == 0) return true;
    stopped_ = true;
    verdict_ = verdict;
    return false;
}

bool GroupSync::passStarting(int /*pass*/) {
    const Instant arrived = std::chrono::steady_clock::now();
    const bool goOn = meet(0);
    timings_.passWaitSeconds.push_back(secondsBetween(arrived, std::chrono::steady_clock::now()));
    return goOn;
}

bool GroupSync::boundaryReached(int pass, int boundary, Clock& clock, ClockReading& reading) {
    const Instant arrived = std::chrono::steady_clock::now();
    // The pass's start: the processes have just met before the timed section.
    if (boundary == 0) {
        portionStart_ = arrived;
        reading = clock.read();
        return true;
    }
    const bool goOn = meet(0);
    const Instant left = std::chrono::steady_clock::now();
    reading = clock.read();
    timings_.portions.push_back(
        {pass, boundary, secondsBetween(portionStart_, arrived), secondsBetween(arrived, left)});
    portionStart_ = left;
    return goOn;
}

bool GroupSync::stepMeeting(int /*pass*/) { return meet(0); }

bool GroupSync::limitMeeting(int /*pass*/, LimitCheck& check) {
    Group::Meeting meeting;
    const bool goOn = meet(0, check.reachedHere, check.madeHere, &meeting);
    check.reachedAnywhere = meeting.anyFlag;
    check.mostMade = meeting.mostCount;
    return goOn;
}

Group::Verdict GroupSync::finishRun(RunOutcome outcome) {
    if (!stopped_) {
        const int status = statusOf(outcome);
        failedByItself_ = status != 0;
        meet(status);
        stopped_ = true;
    }
    return verdict_;
}

void GroupSync::removeEmptyFoldersMade() {
    for (const QString& folder : foldersMade_) {
        try {
            fileSystem_.DeleteFolderIfEmpty(folder);
        } catch (const VbError&) {
            // Left where it cannot go: it holds nothing of anyone's.
        }
    }
    foldersMade_.clear();
}

}  // namespace tolvarin::mpi
