// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/run_plot.h"

#include "charts/chart_analysis.h"
#include "charts/chart_data_of_run.h"
#include "charts/chart_image.h"
#include "charts/pass_thinning.h"
#include "charts/run_chart_data.h"
#include "engine/number_conversion.h"
#include "frontend/chart_drawing.h"
#include "frontend/cli_run.h"
#include "frontend/help_formatter.h"
#include "frontend/named_runs.h"
#include "frontend/result_options.h"
#include "frontend/usage_error.h"
#include "history/history_store.h"
#include "language/user_language.h"
#include "platform/mounts.h"
#include "platform/terminal.h"
#include "results/change_point.h"
#include "trap/vb_error.h"

#include <CLI/CLI.hpp>
#include <QCoreApplication>
#include <QDateTime>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

namespace tolvarin::frontend {

namespace {

void say(const QString& text) {
    std::fprintf(stderr, "tolvarin-cli: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

// The texts in the language in use; each is marked by QT_TRANSLATE_NOOP with this context, so
// that lupdate finds it.
QString text(const char* source) { return uiText("tolvarin::cli::Plot", source); }

std::string help(const char* source) { return text(source).toStdString(); }

}  // namespace

struct RunPlot::TakenRuns {
    std::vector<RunChartData> runs;
};

RunPlot::RunPlot(QString path, bool filesPerSecond, RunProgress& progress)
    : path_(std::move(path)),
      filesPerSecond_(filesPerSecond),
      progress_(progress),
      taken_(std::make_unique<TakenRuns>()) {
    if (wanted()) progress_.portionStamps.setRecording(true);
}

RunPlot::~RunPlot() = default;

void RunPlot::runStarting(const RunSettings& settings) {
    if (!wanted()) return;
    label_ = runLabel(settings.Drive, fileSystemTypeHolding(settings.Drive),
                      QDateTime::currentDateTime());
    // A text that is no number fails the run's analysis as well: then there is none to draw.
    try {
        toleratedSeconds_ = textToDouble(settings.Text_Portion_Difference_Max, QLocale::system());
    } catch (const VbError&) {
        toleratedSeconds_.reset();
    }
}

void RunPlot::runEnded(RunOutcome outcome) {
    if (!wanted()) return;
    const PortionFeed::Snapshot snapshot = progress_.portionStamps.snapshot();
    if (snapshot.passSeconds.empty()) return;
    RunChartData run;
    run.label = label_;
    run.filesPerPortion = static_cast<double>(progress_.filesPerPortion.load());
    run.portions = progress_.portions.load();
    run.passSeconds = snapshot.passSeconds;
    // The same rule as the result document's, over the portions the feed stamped.
    for (std::size_t p = 0; p < run.passSeconds.size(); ++p) {
        const std::vector<double>& seconds = run.passSeconds[p];
        const PassChange change =
            changePointOf(seconds, std::vector<double>(seconds.size(), run.filesPerPortion));
        if (!change.found) continue;
        run.changePoints.push_back(ChangePointMark{static_cast<int>(p), change.portion,
                                                   change.filesBefore, change.rateBefore,
                                                   change.rateAfter});
    }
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

int runPlotCommand(int argc, char** argv) {
    std::vector<std::string> sources;
    std::string output;
    std::string history;
    bool filesPerSecond = false;
    std::string language;
    CLI::App app{
        help(QT_TRANSLATE_NOOP(
            "tolvarin::cli::Plot",
            "tolvarin-cli plot: рисует прошлые запуски в одном графике, каждый своим цветом.\n"
            "SOURCE — номер запуска в истории (как их перечисляет tolvarin-cli history) или\n"
            "документ результатов (FILE.json, как его пишет --json: все его запуски; FILE.json:N:\n"
            "его N-й запуск).")) +
        "\n" +
        text(QT_TRANSLATE_NOOP(
                 "tolvarin::cli::Plot",
                 "Запуск более чем из %1 проходов рисуется не всеми линиями: первый и\n"
                 "последний проходы, самый медленный и самый быстрый и другие поровну между ними,\n"
                 "всего не более %1, а под ними полосой разброс всех проходов."))
            .arg(kMostPassLines)
            .toStdString()};
    app.name("tolvarin-cli plot");
    app.formatter(std::make_shared<HelpFormatter>());
    app.get_formatter()->column_width(34);
    app.option_defaults()->group(help(QT_TRANSLATE_NOOP("tolvarin::cli::Plot", "Параметры")));
    app.set_help_flag("-h,--help", help(QT_TRANSLATE_NOOP("tolvarin::cli::Plot",
                                                          "показать эту справку и выйти")));
    app.add_option("SOURCE", sources,
                   help(QT_TRANSLATE_NOOP("tolvarin::cli::Plot",
                                          "номер в истории или документ результатов")))
        ->required();
    app.add_option("-o,--output", output,
                   help(QT_TRANSLATE_NOOP("tolvarin::cli::Plot",
                                          "рисунок, который записать: FILE.svg или FILE.png")))
        ->required();
    app.add_flag("--files-per-second", filesPerSecond,
                 help(QT_TRANSLATE_NOOP("tolvarin::cli::Plot",
                                        "рисовать файлы в секунду вместо секунд на порцию")));
    app.add_option(
           "--history", history,
           help(QT_TRANSLATE_NOOP("tolvarin::cli::Plot",
                                  "история запусков (по умолчанию: $TOLVARIN_HISTORY, иначе "
                                  "$XDG_DATA_HOME/tolvarin/history.sqlite)")))
        ->type_name("FILE");
    app.add_option("--language", language,
                   help(QT_TRANSLATE_NOOP("tolvarin::cli::Plot",
                                          "язык справки и графика: ru (по умолчанию) или en; также "
                                          "TOLVARIN_LANGUAGE")))
        ->check(CLI::IsMember({"ru", "en"}));
    try {
        app.parse(argc - 1, argv + 1);
    } catch (const CLI::CallForHelp&) {
        return withStandardOutputChecked(writeStandardOutput(app.help()), kExitCompleted);
    } catch (const CLI::ParseError& error) {
        std::cerr << "tolvarin-cli plot: " << usageErrorText(error, app)
                  << help(QT_TRANSLATE_NOOP("tolvarin::cli::Plot",
                                            " (см. tolvarin-cli plot --help)"))
                  << "\n";
        return kExitUsage;
    }

    const QString path = QString::fromStdString(output);
    if (!isChartImageName(path)) {
        say(text(QT_TRANSLATE_NOOP("tolvarin::cli::Plot",
                                   "plot: имя рисунка должно кончаться на .svg или .png: %1"))
                .arg(path));
        return kExitUsage;
    }
    if (const std::optional<std::string> refused = outputFileRefused(QStringLiteral("-o"), path)) {
        say(QStringLiteral("plot: ") + QString::fromStdString(*refused));
        return kExitUsage;
    }
    // Before the history is opened: Qt SQL loads its driver as a plugin of the application.
    const std::unique_ptr<QCoreApplication> application = commandLineApplication(argc, argv, true);
    const QString historyFile =
        history.empty() ? historyPathFromEnvironment() : QString::fromStdString(history);
    std::vector<RunChartData> runs;
    for (const std::string& source : sources) {
        QString error;
        const std::optional<std::vector<NamedRun>> found =
            findRuns(QString::fromStdString(source), historyFile, true, &error);
        // As the history's commands and compare: the history or a document could not give
        // the run asked for.
        if (!found) {
            say(QStringLiteral("plot: ") + error);
            return kExitErrorReport;
        }
        for (const NamedRun& named : *found) runs.push_back(chartDataOfRun(named.run));
    }
    QString error;
    if (!drawRunsToFile(
            std::move(runs),
            filesPerSecond ? ChartQuantity::FilesPerSecond : ChartQuantity::SecondsPerPortion, path,
            &error)) {
        say(text(QT_TRANSLATE_NOOP("tolvarin::cli::Plot", "plot: не удалось нарисовать график: %1"))
                .arg(error));
        return kExitOutputFailed;
    }
    return kExitCompleted;
}

}  // namespace tolvarin::frontend
