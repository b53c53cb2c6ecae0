// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/live_run_chart.h"

#include "charts/chart_analysis.h"
#include "charts/chart_data_of_run.h"
#include "charts/run_chart.h"
#include "charts/run_chart_window.h"
#include "engine/number_conversion.h"
#include "platform/mounts.h"
#include "platform/whole_file.h"
#include "results/change_point.h"
#include "trap/vb_error.h"
#include "window/kept_preferences.h"
#include "window/window_icon.h"

#include <QDateTime>
#include <QSize>

namespace tolvarin {

LiveRunChart::LiveRunChart(RunProgress& progress) : progress_(progress) {
    progress_.portionStamps.setRecording(true);
}

LiveRunChart::~LiveRunChart() {
    progress_.portionStamps.setRecording(false);
    if (window_) keepChartWindowSize(window_->size());
}

void LiveRunChart::open() {
    makeWindow();
    // Shown first: a hidden chart draws nothing, and a chart opened after a run shows that run.
    window_->show();
    drawnVersion_.reset();
    refresh();
    window_->raise();
    window_->activateWindow();
}

void LiveRunChart::makeWindow() {
    if (window_) return;
    window_ = std::make_unique<RunChartWindow>();
    window_->setImageWriter(writeWholeFile);
    window_->setWindowIcon(makeWindowIcon());
    const QSize kept = keptChartWindowSize();
    if (kept.isValid()) window_->resize(kept);
}

void LiveRunChart::runStarting(const RunSettings& settings, const QLocale& locale) {
    label_ = runLabel(settings.Drive, fileSystemTypeHolding(settings.Drive),
                      QDateTime::currentDateTime());
    // A text that is no number fails the run's analysis as well: then there is none to draw.
    try {
        toleratedSeconds_ = textToDouble(settings.Text_Portion_Difference_Max, locale);
    } catch (const VbError&) {
        toleratedSeconds_.reset();
    }
    showingPast_ = false;
    drawnVersion_.reset();
}

void LiveRunChart::showPastRuns(std::vector<RunChartData> runs) {
    makeWindow();
    showingPast_ = true;
    distinguishLabels(runs);
    window_->showRuns(std::move(runs));
    window_->show();
    window_->raise();
    window_->activateWindow();
}

RunChartData LiveRunChart::liveRun() const {
    const PortionFeed::Snapshot snapshot = progress_.portionStamps.snapshot();
    RunChartData run;
    run.label = label_;
    run.filesPerPortion = static_cast<double>(progress_.filesPerPortion.load());
    run.portions = progress_.portions.load();
    run.passSeconds = snapshot.passSeconds;
    // Where a pass's rate fell, by the result document's rule, as soon as the portions show it.
    for (const FallenPass& fallen : fallenPasses(run.passSeconds, run.filesPerPortion)) {
        const PassChange& c = fallen.change;
        run.changePoints.push_back(
            ChangePointMark{fallen.pass, c.portion, c.filesBefore, c.rateBefore, c.rateAfter});
    }
    if (snapshot.analysed && toleratedSeconds_) analyseAsTheRunDoes(run, *toleratedSeconds_);
    return run;
}

void LiveRunChart::refresh() {
    if (!window_ || !window_->isVisible() || showingPast_) return;
    const std::uint64_t version = progress_.portionStamps.version();
    if (drawnVersion_ == version) return;
    drawnVersion_ = version;
    RunChartData run = liveRun();
    // Before the first run, and after a job that was no run, there is nothing to show.
    if (run.passSeconds.empty() && run.portions <= 0) {
        window_->showRuns({});
        return;
    }
    window_->showRuns({std::move(run)});
}

}  // namespace tolvarin
