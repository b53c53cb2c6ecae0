// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/report_command.h"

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
#include "platform/whole_file.h"
#include "report/report_page.h"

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
QString text(const char* source) { return uiText("tolvarin::cli::Report", source); }

// CLI11 takes its texts as std::string, so the translated text is handed over as UTF-8.
std::string help(const char* source) { return text(source).toStdString(); }

}  // namespace

// Goes from the cheap checks to the costly work: parse, refuse a bad output path, create the Qt
// application, find the runs, write the page. The page is written after the last source has been
// found, so a run that cannot be found leaves no partial report.
int runReportCommand(int argc, char** argv) {
    CLI::App app{help(QT_TRANSLATE_NOOP(
        "tolvarin::cli::Report",
        "tolvarin-cli report: пишет прошлые запуски в одну страницу HTML, которая ничего не\n"
        "загружает и читается без сценариев: скорость и разброс, диск и система, настройки,\n"
        "каждый проход и порция, предупреждения, задержки, проверка и спад скорости, графики,\n"
        "а для двух запусков и более сравнение с первым.\n"
        "SOURCE — номер запуска в истории (как их перечисляет tolvarin-cli history) или\n"
        "документ результатов (FILE.json, как его пишет --json: все его запуски; FILE.json:N:\n"
        "его N-й запуск)."))};
    // Set by hand: CLI11 would otherwise take the name from the first argument it is given, which
    // here is the word "report".
    app.name("tolvarin-cli report");
    app.formatter(std::make_shared<HelpFormatter>());
    // Sets the width on the formatter installed just above; before that call it would go to the
    // default one and be lost.
    app.get_formatter()->column_width(34);
    // CLI11 copies these defaults into an option when it is added, so the group has to be set
    // before addRegistryOptions.
    app.option_defaults()->group(help(QT_TRANSLATE_NOOP("tolvarin::cli::Report", "Параметры")));
    OptionValues values;
    addRegistryOptions(app, frontend::kCliProgram, frontend::OptionCommand::Report, values);
    try {
        // Dropping argv[0] puts "report" in the place of the program name, which CLI11 skips.
        // `tolvarin-cli report 3 -o a.html` has argc 5; four entries are passed on, and 3, -o and
        // a.html are parsed.
        app.parse(argc - 1, argv + 1);
    } catch (const CLI::CallForHelp&) {
        // CallForHelp derives from ParseError, so it is caught first; in the other order a request
        // for help would end as a usage error.
        return withStandardOutputChecked(writeStandardOutput(app.help()), kExitCompleted);
    } catch (const CLI::ParseError& error) {
        std::cerr << "tolvarin-cli report: " << usageErrorText(error, app)
                  << help(QT_TRANSLATE_NOOP("tolvarin::cli::Report",
                                            " (см. tolvarin-cli report --help)"))
                  << "\n";
        return kExitUsage;
    }

    const QString path = QString::fromStdString(values.text("report.output"));
    // A value here is the reason for refusing the path; it is printed untranslated by this
    // function and ends the command before any run is read.
    if (const std::optional<std::string> refused = outputFileRefused(QStringLiteral("-o"), path)) {
        say(QStringLiteral("report: ") + QString::fromStdString(*refused));
        return kExitUsage;
    }
    // Before the history is opened: Qt SQL loads its driver as a plugin of the application, and
    // the charts need one that draws.
    const std::unique_ptr<QCoreApplication> application = commandLineApplication(argc, argv, true);
    // An option that is absent or empty falls back to the path taken from the environment.
    const std::string& history = values.text("report.history");
    const QString historyFile =
        history.empty() ? historyPathFromEnvironment() : QString::fromStdString(history);
    std::vector<ReportRun> runs;
    // Runs keep the order of the sources, and the first one is what the others are compared with.
    // A source may give several runs: for `7 runs.json`, with three runs in the document, the page
    // gets four, run 7 first.
    for (const std::string& source : values.list("report.source")) {
        QString error;
        const std::optional<std::vector<NamedRun>> found =
            findRuns(QString::fromStdString(source), historyFile, true, &error);
        // As plot and compare: the history or a document could not give the run asked for.
        if (!found) {
            say(QStringLiteral("report: ") + error);
            return kExitErrorReport;
        }
        for (const NamedRun& named : *found) runs.push_back(ReportRun{named.label, named.run});
    }
    QString error;
    // The charts and the page are made from the same list, so they agree on order and labels; the
    // page is complete before the file is written.
    if (!writeWholeFile(path, reportPage(runs, reportCharts(runs)), &error)) {
        say(text(
                QT_TRANSLATE_NOOP("tolvarin::cli::Report", "report: не удалось записать отчёт: %1"))
                .arg(error));
        return kExitOutputFailed;
    }
    return kExitCompleted;
}

}  // namespace tolvarin::cli
