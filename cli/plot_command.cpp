// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/plot_command.h"

#include "charts/chart_data_of_run.h"
#include "charts/chart_image.h"
#include "charts/pass_thinning.h"
#include "frontend/chart_drawing.h"
#include "frontend/cli_run.h"
#include "frontend/help_formatter.h"
#include "frontend/named_runs.h"
#include "frontend/option_values.h"
#include "frontend/result_options.h"
#include "frontend/run_plot.h"
#include "frontend/terminal_output.h"
#include "frontend/usage_error.h"
#include "history/history_store.h"
#include "language/user_language.h"
#include "platform/terminal.h"

#include <CLI/CLI.hpp>
#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolvarin::cli {

using frontend::addRegistryOptions;
using frontend::commandLineApplication;
using frontend::drawRunsToFile;
using frontend::findRuns;
using frontend::kExitCompleted;
using frontend::kExitErrorReport;
using frontend::kExitOutputFailed;
using frontend::kExitUsage;
using frontend::NamedRun;
using frontend::OptionValues;
using frontend::outputFileRefused;
using frontend::withStandardOutputChecked;

namespace {

void say(const QString& text) { frontend::sayOnStandardError(text); }

// The texts in the language in use; each is marked by QT_TRANSLATE_NOOP with this context, so
// that lupdate finds it.
QString text(const char* source) { return uiText("tolvarin::cli::Plot", source); }

// CLI11 takes its texts as std::string, so the translated text is handed over as UTF-8.
std::string help(const char* source) { return text(source).toStdString(); }

}  // namespace

// Works in the order parse, check the output name, find the runs, draw. The name is checked before
// the history is read, so a wrong one ends at once as a usage error. The exit code tells the
// stages apart: kExitUsage for the command line, kExitErrorReport for a source that gives no run,
// kExitOutputFailed for the drawing.
int runPlotCommand(int argc, char** argv) {
    // The second text holds %1 twice and one arg call replaces both, so the two numbers in the
    // help cannot differ. Only that text goes through arg; the first is used as it stands.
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
    // Set after the new formatter is in place, because get_formatter returns the one in use; set
    // earlier, the width would be lost with the old formatter.
    app.get_formatter()->column_width(34);
    // These defaults apply only to options added afterwards, so this must come before
    // addRegistryOptions.
    app.option_defaults()->group(help(QT_TRANSLATE_NOOP("tolvarin::cli::Plot", "Параметры")));
    OptionValues values;
    // Parsing fills values, and the code below reads them back by key, such as "plot.output", so a
    // key here must match the registry's.
    addRegistryOptions(app, frontend::kCliProgram, frontend::OptionCommand::Plot, values);
    try {
        // Skips the program's own name, so the word "plot" takes the place that CLI11 passes over
        // as the program name. For "tolvarin-cli plot 5" argc is 3, 2 is passed on, and only "5"
        // is read as an argument.
        app.parse(argc - 1, argv + 1);
    } catch (const CLI::CallForHelp&) {
        // The result of writing the help is passed on as the output's error, so help that could
        // not be written is not simply reported as completed.
        return withStandardOutputChecked(writeStandardOutput(app.help()), kExitCompleted);
    } catch (const CLI::ParseError& error) {
        std::cerr << "tolvarin-cli plot: " << usageErrorText(error, app)
                  << help(QT_TRANSLATE_NOOP("tolvarin::cli::Plot",
                                            " (см. tolvarin-cli plot --help)"))
                  << "\n";
        return kExitUsage;
    }

    const QString path = QString::fromStdString(values.text("plot.output"));
    if (!isChartImageName(path)) {
        say(text(QT_TRANSLATE_NOOP("tolvarin::cli::Plot",
                                   "plot: имя рисунка должно кончаться на .svg или .png: %1"))
                .arg(path));
        return kExitUsage;
    }
    // A returned text is the reason for refusing the path; no value lets the command go on.
    if (const std::optional<std::string> refused = outputFileRefused(QStringLiteral("-o"), path)) {
        say(QStringLiteral("plot: ") + QString::fromStdString(*refused));
        return kExitUsage;
    }
    // Before the history is opened: Qt SQL loads its driver as a plugin of the application.
    const std::unique_ptr<QCoreApplication> application = commandLineApplication(argc, argv, true);
    const std::string& history = values.text("plot.history");
    // An empty history option counts as not given, and the path from the environment is used.
    const QString historyFile =
        history.empty() ? historyPathFromEnvironment() : QString::fromStdString(history);
    std::vector<RunChartData> runs;
    // One source can give several runs: a document with three runs followed by a history number
    // gives four charts' worth of data, in the order typed. A source that fails ends the command,
    // so no picture is drawn from only part of what was asked for.
    for (const std::string& source : values.list("plot.source")) {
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
    // The runs are moved into the drawing and must not be used after this call. Without the
    // files-per-second flag the chart shows seconds per portion.
    if (!drawRunsToFile(std::move(runs),
                        values.given("plot.files-per-second") ? ChartQuantity::FilesPerSecond
                                                              : ChartQuantity::SecondsPerPortion,
                        path, &error)) {
        say(text(QT_TRANSLATE_NOOP("tolvarin::cli::Plot", "plot: не удалось нарисовать график: %1"))
                .arg(error));
        return kExitOutputFailed;
    }
    return kExitCompleted;
}

}  // namespace tolvarin::cli
