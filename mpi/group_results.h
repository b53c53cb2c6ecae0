// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "frontend/kept_results.h"
#include "frontend/result_options.h"
#include "mpi/group_sync.h"
#include "mpi/rank_report.h"
#include "results/run_recorder.h"

#include <QJsonArray>

#include <cstddef>
#include <vector>

namespace tolvarin::mpi {

// What rank 0 keeps of the group's runs: each run's record as its own run made it, which holds
// the group's durations, with the group's part (mpi/group_document.h) once every process's
// report is in. Each run goes into the history then, and all of them into the result documents
// at the end. Nothing of it can cost a run: a history or a file that cannot be written gives a
// warning.
class GroupResults {
public:
    GroupResults(const frontend::ResultOptions& options, const GroupLayout& layout,
                 frontend::Warn warn);

    // Observes rank 0's runs.
    RunObserver& observer() { return recorder_; }
    RunRecorder& recorder() { return recorder_; }

    // After a run has ended everywhere with `verdict`, with every process's report in rank
    // order. The run's outcome is the group's: a rank 0 that the group stopped after another
    // process failed gives that failure (its own outcome is among the processes').
    void keepRun(const std::vector<RankReport>& ranks, const Group::Verdict& verdict);
    // Writes the documents that were asked for; false when one could not be written.
    bool writeDocuments() const;

    const QJsonArray& runs() const { return runs_; }

private:
    const frontend::ResultOptions& options_;
    GroupLayout layout_;
    frontend::Warn warn_;
    RunRecorder recorder_;
    std::size_t kept_ = 0;  // the recorder's records that are in runs_
    QJsonArray runs_;
    bool historyWarned_ = false;
};

}  // namespace tolvarin::mpi
