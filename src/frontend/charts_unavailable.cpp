// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of a build without the window program, and so without Qt Charts: asked for a
// chart, it says that it draws none.
#include "frontend/run_plot.h"
#include "language/user_language.h"

#include <cstdio>

namespace tolvarin::frontend {

namespace {

void sayNoCharts() {
    const QString text =
        uiText("tolvarin::cli::Plot", "эта сборка не рисует графиков (собрана без Qt Charts)");
    std::fprintf(stderr, "tolvarin-cli: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

}  // namespace

struct RunPlot::TakenRuns {};

RunPlot::RunPlot(QString path, bool filesPerSecond, RunProgress& progress)
    : path_(std::move(path)), filesPerSecond_(filesPerSecond), progress_(progress) {}

RunPlot::~RunPlot() = default;

void RunPlot::runStarting(const RunSettings&) {}
void RunPlot::runEnded(RunOutcome) {}

bool RunPlot::write() {
    if (!wanted()) return true;
    sayNoCharts();
    return false;
}

std::unique_ptr<QCoreApplication> commandLineApplication(int& argc, char** argv, bool) {
    auto application = std::make_unique<QCoreApplication>(argc, argv);
    // The results' and the history's texts are the application's translations: the language
    // chosen before the application existed is put in it now.
    useLanguage(languageInUse());
    return application;
}

}  // namespace tolvarin::frontend
