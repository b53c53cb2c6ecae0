// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/run_plot.h"

#include "charts/chart_analysis.h"
#include "charts/chart_data_of_run.h"
#include "charts/run_chart_data.h"
#include "engine/number_conversion.h"
#include "frontend/chart_drawing.h"
#include "frontend/terminal_output.h"
#include "language/user_language.h"
#include "platform/mounts.h"
#include "results/change_point.h"
#include "trap/vb_error.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cstdio>
#include <memory>

namespace tolvarin::frontend {

namespace {

// Gathers the chart values of runs as they end and draws them into one file. The constructor
// switches on the recording of portion stamps, runStarting() keeps the label and tolerated
// difference of the run ahead, runEnded() joins them to what the feed recorded, and write() draws
// everything gathered. The calls depend on that order, since label_ and toleratedSeconds_ hold the
// values of the latest started run alone. With an empty path the steps return at once and write()
// reports success.
void say(const QString& text) { sayOnStandardError(text); }

// The texts in the language in use; each is marked by QT_TRANSLATE_NOOP with this context, so
// that lupdate finds it.
QString text(const char* source) { return uiText("tolvarin::cli::Plot", source); }

}  // namespace

struct RunPlot::TakenRuns {
    std::vector<RunChartData> runs;
};

RunPlot::RunPlot(QString path, bool filesPerSecond, RunProgress& progress)
    : path_(std::move(path)),
      filesPerSecond_(filesPerSecond),
      progress_(progress),
      taken_(std::make_unique<TakenRuns>()) {
    // wanted() looks at path_, which is filled by now; the parameter has been moved from and can't
    // be asked.
    if (wanted()) progress_.portionStamps.setRecording(true);
}

// Defined here, where TakenRuns is complete, because the unique_ptr has to delete it.
RunPlot::~RunPlot() = default;

void RunPlot::runStarting(const RunSettings& settings) {
    if (!wanted()) return;
    label_ = runLabel(settings.Drive, fileSystemTypeHolding(settings.Drive),
                      QDateTime::currentDateTime());
    // A text that is no number fails the run's analysis as well: then there is none to draw.
    try {
        toleratedSeconds_ = textToDouble(settings.Text_Portion_Difference_Max, QLocale::system());
    } catch (const VbError&) {
        // Without the reset a tolerance left by the previous run of a chain would be applied to
        // this one.
        toleratedSeconds_.reset();
    }
}

void RunPlot::runEnded(RunOutcome outcome) {
    if (!wanted()) return;
    const PortionFeed::Snapshot snapshot = progress_.portionStamps.snapshot();
    // A run without pass times is not taken, so write() may find the list empty.
    if (snapshot.passSeconds.empty()) return;
    RunChartData run;
    run.label = label_;
    run.filesPerPortion = static_cast<double>(progress_.filesPerPortion.load());
    run.portions = progress_.portions.load();
    run.passSeconds = snapshot.passSeconds;
    // The same rule as the result document's, over the portions the feed stamped.
    for (const FallenPass& fallen : fallenPasses(run.passSeconds, run.filesPerPortion)) {
        const PassChange& c = fallen.change;
        run.changePoints.push_back(
            ChangePointMark{fallen.pass, c.portion, c.filesBefore, c.rateBefore, c.rateAfter});
    }
    // A run that did not complete is still drawn, with its times and change points but without the
    // analysis.
    if (outcome == RunOutcome::Completed && toleratedSeconds_) {
        analyseAsTheRunDoes(run, *toleratedSeconds_);
    }
    taken_->runs.push_back(std::move(run));
}

bool RunPlot::write() {
    if (!wanted()) return true;
    if (taken_->runs.empty()) {
        say(text(QT_TRANSLATE_NOOP("tolvarin::cli::Plot",
                                   "ни одна порция не засечена, рисовать в %1 нечего"))
                .arg(path_));
        return true;
    }
    QString error;
    const ChartQuantity quantity =
        filesPerSecond_ ? ChartQuantity::FilesPerSecond : ChartQuantity::SecondsPerPortion;
    if (drawRunsToFile(taken_->runs, quantity, path_, &error)) return true;
    say(text(QT_TRANSLATE_NOOP("tolvarin::cli::Plot", "не удалось нарисовать график: %1"))
            .arg(error));
    return false;
}

}  // namespace tolvarin::frontend
