// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "frontend/result_options.h"
#include "results/copy_latency_histograms.h"
#include "results/latency_histogram.h"
#include "results/run_figures.h"
#include "results/run_recorder.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tolvarin {
class FileSystem;
}

namespace tolvarin::frontend {

using Warn = std::function<void(const QString&)>;

// Adds `run` (a result document's run object) to the history at `path`; the history's problem,
// naming the file, when it could not.
std::optional<QString> recordRunInHistory(const QString& path, const QJsonObject& run);
// `runs` in `format` (not Text) as standard output takes them: the document, a line each or CSV.
QByteArray formattedRuns(OutputFormat format, const QJsonArray& runs);
// The headline figures of a run of a result document (results/run_figures.h), as --metrics
// writes them.
using FiguresOfRun = std::function<RunFigures(const QJsonObject&)>;
// Writes the result documents of `runs` that `options` ask for (files, standard output), the
// metrics with `figuresOf` each run; false when one could not be written, which `warn` has said.
bool writeResultDocuments(const ResultOptions& options, const QJsonArray& runs, const Warn& warn,
                          const FiguresOfRun& figuresOf = runFigures);

// What the command line keeps of its runs: the record of each, in the history as each run ends
// and in the result documents once all have ended. Nothing of it can cost a run: a history or a
// file that cannot be written gives a warning.
class KeptResults {
public:
    KeptResults(const ResultOptions& options, ClockKind clock, FileSystem& fileSystem, Warn warn);

    // The file system the run copies through.
    FileSystem& fileSystem() { return fileSystem_; }
    // Where the run's copy durations go when latencies were asked for; null otherwise, and the
    // run's copies are not timed.
    CopyLatencySink* latencies() { return options_.latency ? &latencies_ : nullptr; }
    RunRecorder& recorder() { return recorder_; }

    // Each run whose rate fell for good is said to `say` in one sentence as it ends
    // (frontend/change_point_sentence.h); without it, nothing is said.
    void sayChangePoints(Warn say) { sayChangePoint_ = std::move(say); }

    // Writes the documents that were asked for; false when one could not be written.
    bool writeDocuments();

private:
    void runEnded(const RunRecord& record);
    void recordInHistory(const QJsonObject& run);

    const ResultOptions& options_;
    FileSystem& fileSystem_;
    Warn warn_;
    Warn sayChangePoint_;
    CopyLatencyHistograms latencies_;
    RunRecorder recorder_;
    bool historyWarned_ = false;
};

}  // namespace tolvarin::frontend
