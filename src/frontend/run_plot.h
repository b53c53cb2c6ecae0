// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/measurement_run.h"
#include "engine/run_progress.h"
#include "engine/run_settings.h"

#include <QCoreApplication>
#include <QString>

#include <memory>
#include <optional>

namespace tolvarin::frontend {

// The chart that --plot asks for: the progress' feed is switched on, every run (each of a preset
// chain) is taken as it ends, and all of them are drawn into one file once the runs are over.
class RunPlot {
public:
    // No plot when `path` is empty; then the feed stays off.
    RunPlot(QString path, bool filesPerSecond, RunProgress& progress);
    ~RunPlot();
    RunPlot(const RunPlot&) = delete;
    RunPlot& operator=(const RunPlot&) = delete;

    bool wanted() const { return !path_.isEmpty(); }
    // A run starts with `settings`; its label and tolerated difference come from them.
    void runStarting(const RunSettings& settings);
    // The run has ended; what it stamped is taken, with its analysis when it completed.
    void runEnded(RunOutcome outcome);
    // Draws the runs into the file. False, said on standard error, when it could not; a run
    // that stamped nothing leaves nothing to draw, which is said and no failure.
    bool write();

private:
    // The runs taken so far, as chart values; only a build with charts has them, so this header
    // names none of the charts' types.
    struct TakenRuns;

    QString path_;
    bool filesPerSecond_;
    RunProgress& progress_;
    QString label_;
    std::optional<double> toleratedSeconds_;
    std::unique_ptr<TakenRuns> taken_;
};

// The application object the command line works in. One that draws charts when `drawsCharts`
// (on Qt's offscreen platform unless the environment names one, so that no display is needed),
// a plain one otherwise and in a build without charts.
std::unique_ptr<QCoreApplication> commandLineApplication(int& argc, char** argv, bool drawsCharts);

}  // namespace tolvarin::frontend
