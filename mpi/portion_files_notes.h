// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/run_observer.h"
#include "engine/workload_record.h"

#include <cstdint>
#include <map>
#include <utility>

namespace tolvarin::mpi {

// The files this process made in each portion of a workload's passes, which a time limit cuts
// and a wear-out lengthens on each process differently; told on to the observer beneath, which
// sees the run as if alone.
class PortionFilesNotes final : public RunObserver {
public:
    explicit PortionFilesNotes(RunObserver& beneath) : beneath_(beneath) {}

    // Forgets the run before.
    void clear() { files_.clear(); }
    // The files of pass `pass` (0-based) up to `boundary` (1 and up), or -1 where the workload
    // told none: the settings' count then.
    std::int64_t filesOf(int pass, int boundary) const {
        const auto found = files_.find({pass, boundary});
        return found == files_.end() ? -1 : found->second;
    }

    void runStarting(const RunSettings& settings, const ModeFlags& flags,
                     const QLocale& locale) override {
        beneath_.runStarting(settings, flags, locale);
    }
    void workloadSet(const WorkloadSettings& workload) override { beneath_.workloadSet(workload); }
    void readBackSet(const ReadBackSettings& readBack) override { beneath_.readBackSet(readBack); }
    void runShaped(const RunShape& shape) override { beneath_.runShaped(shape); }
    void passTimed(const PassTiming& timing) override { beneath_.passTimed(timing); }
    void workloadPassDone(const WorkloadPassRecord& pass) override {
        for (std::size_t k = 0; k < pass.portionFiles.size(); ++k) {
            files_[{pass.pass, static_cast<int>(k) + 1}] = pass.portionFiles[k];
        }
        beneath_.workloadPassDone(pass);
    }
    void phasesCacheDropped(int pass, CacheDrop drop) override {
        beneath_.phasesCacheDropped(pass, drop);
    }
    void copiesVerified(const VerificationRecord& verification) override {
        beneath_.copiesVerified(verification);
    }
    void portionAnalysed(int portion, double averageSeconds, double deltaMaxSeconds,
                         bool warned) override {
        beneath_.portionAnalysed(portion, averageSeconds, deltaMaxSeconds, warned);
    }
    void untimedStretch(int pass, UntimedStretch stretch, double seconds) override {
        beneath_.untimedStretch(pass, stretch, seconds);
    }
    void overallAnalysed(double averageSeconds) override {
        beneath_.overallAnalysed(averageSeconds);
    }
    void logWritten(int records) override { beneath_.logWritten(records); }
    void runEnded(RunOutcome outcome, int errorNumber, int errorLine) override {
        beneath_.runEnded(outcome, errorNumber, errorLine);
    }

private:
    RunObserver& beneath_;
    std::map<std::pair<int, int>, std::int64_t> files_;
};

}  // namespace tolvarin::mpi
