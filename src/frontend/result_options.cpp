// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/result_options.h"

#include "history/history_store.h"
#include "language/user_language.h"
#include "platform/whole_file.h"

#include <CLI/CLI.hpp>

namespace tolvarin::frontend {

namespace {
std::string help(const QString& text) { return text.toStdString(); }
}  // namespace

void addResultOptions(CLI::App& app, ResultOptionValues& values) {
    app.add_option(
           "--output-format", values.format,
           help(uiText("tolvarin::cli::ResultOptions",
                       "стандартный вывод: строки результатов (text) или документ результатов")))
        ->check(CLI::IsMember({"text", "json", "csv"}))
        ->capture_default_str();
    app.add_option("--json", values.json,
                   help(uiText("tolvarin::cli::ResultOptions",
                               "записать документ результатов в FILE как JSON")))
        ->type_name("FILE");
    app.add_option("--csv", values.csv,
                   help(uiText("tolvarin::cli::ResultOptions",
                               "записать документ результатов в FILE как CSV")))
        ->type_name("FILE");
    app.add_flag("--latency", values.latency,
                 help(uiText("tolvarin::cli::ResultOptions",
                             "засекать каждое копирование: процентили и гистограмма в документе")));
    app.add_option("--history", values.history,
                   help(uiText("tolvarin::cli::ResultOptions",
                               "история запусков (по умолчанию: $TOLVARIN_HISTORY, иначе "
                               "$XDG_DATA_HOME/tolvarin/history.sqlite)")))
        ->type_name("FILE");
    app.add_flag("--no-history", values.noHistory,
                 help(uiText("tolvarin::cli::ResultOptions", "не записывать запуск в историю")));

    CLI::App* historyCommand = app.add_subcommand(
        "history", help(uiText("tolvarin::cli::ResultOptions", "перечислить записанные запуски")));
    const std::string subcommands = help(uiText("tolvarin::cli::ResultOptions", "Подкоманды"));
    historyCommand->group(subcommands);
    historyCommand->fallthrough();
    historyCommand->require_subcommand(0, 1);
    CLI::App* show = historyCommand->add_subcommand(
        "show", help(uiText("tolvarin::cli::ResultOptions",
                            "вывести документ результатов одного запуска (json или csv)")));
    show->group(subcommands);
    show->fallthrough();
    show->add_option("ID", values.showId,
                     help(uiText("tolvarin::cli::ResultOptions", "номер запуска в истории")))
        ->required();
    CLI::App* exportCommand = historyCommand->add_subcommand(
        "export",
        help(uiText("tolvarin::cli::ResultOptions", "записать все записанные запуски в FILE.csv")));
    exportCommand->group(subcommands);
    exportCommand->fallthrough();
    exportCommand
        ->add_option(
            "FILE", values.exportFile,
            help(uiText("tolvarin::cli::ResultOptions", "файл CSV (с именем .json: JSON)")))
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
    app.require_subcommand(0, 1);
}

std::optional<std::string> finishResultOptions(const CLI::App& app,
                                               const ResultOptionValues& values,
                                               ResultOptions& results, CommandOptions& command) {
    if (values.noHistory && !values.history.empty()) {
        return help(uiText("tolvarin::cli::ResultOptions",
                           "--history и --no-history исключают друг друга"));
    }
    if (values.format == "json") results.format = OutputFormat::Json;
    if (values.format == "csv") results.format = OutputFormat::Csv;
    results.jsonFile = QString::fromStdString(values.json);
    results.csvFile = QString::fromStdString(values.csv);
    results.latency = values.latency;
    if (!values.noHistory) {
        results.historyFile = values.history.empty() ? historyPathFromEnvironment()
                                                     : QString::fromStdString(values.history);
    }

    const CLI::App* history = app.get_subcommand("history");
    if (history->parsed()) {
        if (values.noHistory) {
            return help(uiText("tolvarin::cli::ResultOptions",
                               "--no-history не оставляет истории, которую читать"));
        }
        command.command = Command::HistoryList;
        if (history->get_subcommand("show")->parsed()) {
            bool ok = false;
            command.runId = QString::fromStdString(values.showId).toLongLong(&ok);
            if (!ok || command.runId <= 0) {
                return help(uiText("tolvarin::cli::ResultOptions",
                                   "history show: нет такого номера запуска: %1")
                                .arg(QString::fromStdString(values.showId)));
            }
            command.command = Command::HistoryShow;
        }
        if (history->get_subcommand("export")->parsed()) {
            command.command = Command::HistoryExport;
            command.exportFile = QString::fromStdString(values.exportFile);
        }
    }
    if (app.get_subcommand("compare")->parsed()) {
        command.command = Command::Compare;
        command.compareA = QString::fromStdString(values.compareA);
        command.compareB = QString::fromStdString(values.compareB);
    }
    return std::nullopt;
}

std::optional<std::string> outputFileRefused(const QString& option, const QString& path) {
    const std::optional<OutputPathProblem> problem = outputPathProblem(path);
    if (!problem) return std::nullopt;
    return QStringLiteral("%1: %2")
        .arg(option, uiText(kOutputPathContext, problem->text).arg(problem->subject))
        .toStdString();
}

std::optional<std::string> outputFilesRefused(const CLI::App& app, const ResultOptionValues& values,
                                              const std::string& plot) {
    const CLI::App* history = app.get_subcommand("history");
    const bool exports = history->parsed() && history->get_subcommand("export")->parsed();
    for (const auto& [option, path] :
         {std::pair{"--json", &values.json}, std::pair{"--csv", &values.csv},
          std::pair{"history export", exports ? &values.exportFile : nullptr},
          std::pair{"--plot", &plot}}) {
        if (path == nullptr || path->empty()) continue;
        if (auto refused =
                outputFileRefused(QString::fromLatin1(option), QString::fromStdString(*path))) {
            return refused;
        }
    }
    return std::nullopt;
}

}  // namespace tolvarin::frontend
