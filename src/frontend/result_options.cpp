// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/result_options.h"

#include "frontend/option_values.h"
#include "history/history_store.h"
#include "language/user_language.h"
#include "platform/whole_file.h"

#include <CLI/CLI.hpp>

#include <utility>
#include <vector>

namespace tolvarin::frontend {

namespace {
// Declares the history and compare subcommands and turns the parsed texts into the settings of a
// run or the command to carry out. addHistoryCommands comes before the parse and binds CLI11 to
// the fields of CommandValues, which must outlive it; finishResultOptions and outputFilesRefused
// come after and look those subcommands up by name, so they need them declared. The checks return
// nothing when all is well, else a translated message; finishResultOptions may by then have filled
// part of its results.
std::string help(const QString& text) { return text.toStdString(); }

// Standard output holds one thing a script can read: the result lines, or one document.
std::optional<std::string> standardOutputClaimedTwice(const OptionValues& values,
                                                      const ResultOptions& results) {
    // Text output makes no claim of its own, so "--json -" alone passes, while "--output-format
    // json --csv -" makes two claims and is refused. With more than two, the message names the
    // first two.
    std::vector<QString> claims;
    if (results.format != OutputFormat::Text) {
        claims.push_back(QStringLiteral("--output-format ") +
                         QString::fromStdString(values.text("output-format")));
    }
    for (const auto& [option, path] :
         {std::pair{"--json", &results.jsonFile}, std::pair{"--csv", &results.csvFile},
          std::pair{"--metrics", &results.metricsFile}}) {
        if (*path == kStandardOutputName) claims.push_back(QLatin1String(option) + " -");
    }
    if (claims.size() < 2) return std::nullopt;
    return help(uiText("tolvarin::cli::ResultOptions",
                       "%1 и %2 оба пишут в стандартный вывод; одно из них направьте в файл")
                    .arg(claims[0], claims[1]));
}
}  // namespace

// The program's help flag must be in its final form before this call: CLI11 copies it into each
// subcommand as that is made, and the loop near the end reads its group. With `listed` false the
// subcommands still parse; only the help leaves them out.
void addHistoryCommands(CLI::App& app, CommandValues& values, bool listed) {
    CLI::App* historyCommand = app.add_subcommand(
        "history", help(uiText("tolvarin::cli::ResultOptions", "перечислить записанные запуски")));
    // A subcommand of no group is left out of the help.
    const std::string subcommands =
        listed ? help(uiText("tolvarin::cli::ResultOptions", "Подкоманды")) : std::string();
    historyCommand->group(subcommands);
    // Lets the program's own options follow the subcommand's name, as in "history --output-format
    // json": what the subcommand does not know goes up to its parent.
    historyCommand->fallthrough();
    // A bare "history" is complete and lists the runs; at most one of show and export may follow.
    historyCommand->require_subcommand(0, 1);
    CLI::App* show = historyCommand->add_subcommand(
        "show", help(uiText("tolvarin::cli::ResultOptions",
                            "вывести документ результатов одного запуска (json, jsonl или csv)")));
    show->group(subcommands);
    show->fallthrough();
    // Bound as text, so that finishResultOptions converts the number and words the refusal itself.
    show->add_option("ID", values.showId,
                     help(uiText("tolvarin::cli::ResultOptions", "номер запуска в истории")))
        ->required();
    CLI::App* exportCommand = historyCommand->add_subcommand(
        "export",
        help(uiText("tolvarin::cli::ResultOptions", "записать все записанные запуски в FILE.csv")));
    exportCommand->group(subcommands);
    exportCommand->fallthrough();
    exportCommand
        ->add_option("FILE", values.exportFile,
                     help(uiText("tolvarin::cli::ResultOptions",
                                 "файл CSV (с именем .json: JSON); - — стандартный вывод в формате "
                                 "--output-format (text: CSV)")))
        ->required();

    CLI::App* compare = app.add_subcommand(
        "compare",
        help(uiText("tolvarin::cli::ResultOptions",
                    "сравнить два запуска, каждый — номер в истории или документ JSON")));
    compare->group(subcommands);
    compare->fallthrough();
    compare
        ->add_option("A", values.compareA,
                     help(uiText("tolvarin::cli::ResultOptions",
                                 "номер в истории или документ результатов")))
        ->required();
    compare
        ->add_option("B", values.compareB,
                     help(uiText("tolvarin::cli::ResultOptions",
                                 "номер в истории или документ результатов")))
        ->required();
    // A subcommand's help flag is made with it, in CLI11's own group: it joins the program's.
    const std::string& options = app.get_help_ptr()->get_group();
    for (CLI::App* command : {historyCommand, show, exportCommand, compare}) {
        command->get_help_ptr()->group(options);
    }
    // No subcommand means a run; history and compare cannot be given together.
    app.require_subcommand(0, 1);
}

std::optional<std::string> finishResultOptions(const CLI::App& app, const OptionValues& values,
                                               const CommandValues& commands,
                                               ResultOptions& results, CommandOptions& command) {
    const bool noHistory = values.given("no-history");
    const std::string& historyFile = values.text("history");
    if (noHistory && !historyFile.empty()) {
        return help(uiText("tolvarin::cli::ResultOptions",
                           "--history и --no-history исключают друг друга"));
    }
    const std::string& format = values.text("output-format");
    // "text" matches none of these and leaves the format as the caller set it.
    if (format == "json") results.format = OutputFormat::Json;
    if (format == "jsonl") results.format = OutputFormat::Jsonl;
    if (format == "csv") results.format = OutputFormat::Csv;
    results.jsonFile = QString::fromStdString(values.text("json"));
    results.csvFile = QString::fromStdString(values.text("csv"));
    results.metricsFile = QString::fromStdString(values.text("metrics"));
    results.latency = values.given("latency");
    // --history outranks the environment. With --no-history the path stays as the caller passed
    // it.
    if (!noHistory) {
        results.historyFile = historyFile.empty() ? historyPathFromEnvironment()
                                                  : QString::fromStdString(historyFile);
    }

    const CLI::App* history = app.get_subcommand("history");
    if (history->parsed()) {
        if (noHistory) {
            return help(uiText("tolvarin::cli::ResultOptions",
                               "--no-history не оставляет истории, которую читать"));
        }
        // The plain list is assumed first; show or export, of which the parser lets through at
        // most one, then replaces it.
        command.command = Command::HistoryList;
        if (history->get_subcommand("show")->parsed()) {
            // toLongLong clears ok for text that is no number, such as "12abc", and for one too
            // large for 64 bits. "0" and "-3" convert, so the range is tested besides.
            bool ok = false;
            command.runId = QString::fromStdString(commands.showId).toLongLong(&ok);
            if (!ok || command.runId <= 0) {
                return help(uiText("tolvarin::cli::ResultOptions",
                                   "history show: нет такого номера запуска: %1")
                                .arg(QString::fromStdString(commands.showId)));
            }
            command.command = Command::HistoryShow;
        }
        if (history->get_subcommand("export")->parsed()) {
            command.command = Command::HistoryExport;
            command.exportFile = QString::fromStdString(commands.exportFile);
        }
    }
    if (app.get_subcommand("compare")->parsed()) {
        // The two texts are passed on as typed; whether each is a run number or a document is not
        // decided here.
        command.command = Command::Compare;
        command.compareA = QString::fromStdString(commands.compareA);
        command.compareB = QString::fromStdString(commands.compareB);
    }
    // Still Run only when the caller passed it so and no subcommand was parsed; history and
    // compare skip this check.
    if (command.command == Command::Run) return standardOutputClaimedTwice(values, results);
    return std::nullopt;
}

std::optional<std::string> outputFileRefused(const QString& option, const QString& path) {
    const std::optional<OutputPathProblem> problem = outputPathProblem(path);
    if (!problem) return std::nullopt;
    // The subject is put into the reason first, then option and reason go in with one arg call, so
    // a "%1" or "%2" within the path is not taken for a placeholder of this outer text.
    return QStringLiteral("%1: %2")
        .arg(option, uiText(kOutputPathContext, problem->text).arg(problem->subject))
        .toStdString();
}

std::optional<std::string> outputFilesRefused(const CLI::App& app, const OptionValues& values,
                                              const CommandValues& commands) {
    const CLI::App* history = app.get_subcommand("history");
    // commands.exportFile counts only when export was parsed; otherwise its pair holds a null
    // pointer, which the loop skips.
    const bool exports = history->parsed() && history->get_subcommand("export")->parsed();
    // The whole list is built before the first check, so json, csv, metrics and plot must all be
    // rows that `values` was filled for, or text() throws. The pairs point into `values` and
    // `commands` without copying. The first path refused ends the loop, so one problem is reported
    // at a time.
    for (const auto& [option, path] :
         {std::pair{"--json", &values.text("json")}, std::pair{"--csv", &values.text("csv")},
          std::pair{"--metrics", &values.text("metrics")},
          std::pair{"history export", exports ? &commands.exportFile : nullptr},
          std::pair{"--plot", &values.text("plot")}}) {
        if (path == nullptr || path->empty()) continue;
        // Standard output, not a file named "-".
        if (*path == "-") continue;
        if (auto refused =
                outputFileRefused(QString::fromLatin1(option), QString::fromStdString(*path))) {
            return refused;
        }
    }
    return std::nullopt;
}

}  // namespace tolvarin::frontend
