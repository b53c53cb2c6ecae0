/*
 * Declares the options and subcommands that choose where results go and which past runs to read,
 * then turns what was parsed into settings. CLI11 writes into the ResultOptionValues during the
 * parse, so that object must outlive it. The order is addResultOptions, the parse, then
 * finishResultOptions, which returns the text of the first error or nothing when the values are
 * accepted.
 */
#include "cli/result_options.h"

#include "history/history_store.h"

#include <CLI/CLI.hpp>

namespace tolvarin::cli {

void addResultOptions(CLI::App& app, ResultOptionValues& values) {
    // The check refuses other names during the parse, so finishResultOptions need not handle an
    // unknown format.
    app.add_option("--output-format", values.format,
                   "standard output: the result lines (text) or the result document")
        ->check(CLI::IsMember({"text", "json", "csv"}))
        ->capture_default_str();
    app.add_option("--json", values.json, "write the result document as JSON to FILE")
        ->type_name("FILE");
    app.add_option("--csv", values.csv, "write the result document as CSV to FILE")
        ->type_name("FILE");
    app.add_flag("--latency", values.latency,
                 "time every copy: percentiles and a histogram in the document");
    app.add_option("--history", values.history,
                   "the run history (default: $TOLVARIN_HISTORY, else "
                   "$XDG_DATA_HOME/tolvarin/history.sqlite)")
        ->type_name("FILE");
    app.add_flag("--no-history", values.noHistory, "do not record the run in the history");

    CLI::App* historyCommand = app.add_subcommand("history", "list the recorded runs");
    // Options this subcommand does not know go up to its parent, so `history show 5
    // --output-format csv` works with the option after the subcommand. Both show and export need
    // the same setting to pass theirs up.
    historyCommand->fallthrough();
    // Zero is allowed because a bare `history` lists the runs.
    historyCommand->require_subcommand(0, 1);
    CLI::App* show =
        historyCommand->add_subcommand("show", "print one run's result document (json or csv)");
    show->fallthrough();
    show->add_option("ID", values.showId, "the run's id in the history")->required();
    CLI::App* exportCommand =
        historyCommand->add_subcommand("export", "write every recorded run to FILE.csv");
    exportCommand->fallthrough();
    exportCommand->add_option("FILE", values.exportFile, "CSV file (a .json name: JSON)")
        ->required();

    CLI::App* compare =
        app.add_subcommand("compare", "compare two runs, each a history id or a JSON document");
    compare->fallthrough();
    compare->add_option("A", values.compareA, "history id or result document")->required();
    compare->add_option("B", values.compareB, "history id or result document")->required();
    // With no subcommand the command is left as the caller set it.
    app.require_subcommand(0, 1);
}

// On an error the outputs may already be partly filled, so the caller should not use them then.
std::optional<std::string> finishResultOptions(const CLI::App& app,
                                               const ResultOptionValues& values,
                                               ResultOptions& results, CommandOptions& command) {
    // An empty --history counts as not given, here and in the choice of the path below.
    if (values.noHistory && !values.history.empty()) {
        return std::string("--history and --no-history exclude each other");
    }
    // "text" matches neither line and leaves the format the caller passed in.
    if (values.format == "json") results.format = OutputFormat::Json;
    if (values.format == "csv") results.format = OutputFormat::Csv;
    results.jsonFile = QString::fromStdString(values.json);
    results.csvFile = QString::fromStdString(values.csv);
    results.latency = values.latency;
    // With --no-history the path is left untouched.
    if (!values.noHistory) {
        results.historyFile = values.history.empty() ? historyPathFromEnvironment()
                                                     : QString::fromStdString(values.history);
    }

    // get_subcommand throws for a name that was not added, so the names here must match those in
    // addResultOptions.
    const CLI::App* history = app.get_subcommand("history");
    if (history->parsed()) {
        if (values.noHistory) return std::string("--no-history leaves no history to read");
        // The list is the starting choice; show or export below replaces it.
        command.command = Command::HistoryList;
        if (history->get_subcommand("show")->parsed()) {
            bool ok = false;
            command.runId = QString::fromStdString(values.showId).toLongLong(&ok);
            // "abc" fails the conversion, and "0" converts but is refused too, as ids here start
            // at 1. The message repeats the text as it was typed.
            if (!ok || command.runId <= 0) {
                return "history show: no such run id: " + values.showId;
            }
            command.command = Command::HistoryShow;
        }
        if (history->get_subcommand("export")->parsed()) {
            command.command = Command::HistoryExport;
            command.exportFile = QString::fromStdString(values.exportFile);
        }
    }
    // Both operands stay text; whether one is an id or a document is not decided here.
    if (app.get_subcommand("compare")->parsed()) {
        command.command = Command::Compare;
        command.compareA = QString::fromStdString(values.compareA);
        command.compareB = QString::fromStdString(values.compareB);
    }
    return std::nullopt;
}

}  // namespace tolvarin::cli
