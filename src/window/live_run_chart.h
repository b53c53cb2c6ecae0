// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "charts/run_chart_data.h"
#include "engine/run_progress.h"
#include "engine/run_settings.h"

#include <QLocale>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace tolvarin {

class RunChartWindow;

// The chart window as the main window uses it. The run hands its portion stamps to the progress'
// feed; on the window's thread, refresh() draws what has come since the last look: one line per
// pass as its portions end, and the analysis once the run has completed. The chart window is
// made when it is first opened and lives as long as this object; its size is kept in the user's
// configuration for the next session.
class LiveRunChart {
public:
    // Switches the feed of `progress` on: a chart opened during a run shows it from its start.
    explicit LiveRunChart(RunProgress& progress);
    ~LiveRunChart();
    LiveRunChart(const LiveRunChart&) = delete;
    LiveRunChart& operator=(const LiveRunChart&) = delete;

    // Shows the chart window in front, making it on first use.
    void open();
    // A run starts with `settings`, read in `locale`; its label and tolerated difference come
    // from them.
    void runStarting(const RunSettings& settings, const QLocale& locale);
    // Draws what the feed holds, if anything changed since the last drawing.
    void refresh();
    // Shows the chart window with runs of the past (the history's) instead of the last run,
    // until the next run starts; runs that share a label are numbered.
    void showPastRuns(std::vector<RunChartData> runs);

    // Null until the window was first opened.
    RunChartWindow* window() const { return window_.get(); }

private:
    void makeWindow();
    RunChartData liveRun() const;

    RunProgress& progress_;
    std::unique_ptr<RunChartWindow> window_;
    // The run that starts next or goes on.
    QString label_;
    std::optional<double> toleratedSeconds_;
    bool showingPast_ = false;
    std::optional<std::uint64_t> drawnVersion_;
};

}  // namespace tolvarin
