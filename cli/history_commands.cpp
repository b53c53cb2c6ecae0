// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/history_commands.h"

#include "frontend/cli_run.h"
#include "frontend/kept_results.h"
#include "frontend/named_runs.h"
#include "history/history_list_output.h"
#include "history/history_store.h"
#include "language/user_language.h"
#include "platform/whole_file.h"
#include "results/comparison_document.h"
#include "results/json_lines.h"
#include "results/run_comparison.h"
#include "results/run_csv.h"
#include "results/run_document.h"
#include "results/run_words.h"

#include <QJsonDocument>

#include <cstdio>

namespace tolvarin::cli {

using frontend::CliOptions;
using frontend::Command;
using frontend::findRun;
using frontend::formattedRuns;
using frontend::kExitCompleted;
using frontend::kExitErrorReport;
using frontend::kExitOutputFailed;
using frontend::NamedRun;
using frontend::OutputFormat;

namespace {

// Writes by length, so the bytes go out unchanged, and flushes at once, so they precede any later
// message on standard error.
void print(const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

// Hands back the exit code, so a caller can report and leave in one return statement.
int failure(const QString& message) {
    std::fputs(
        (QStringLiteral("tolvarin-cli: ") + message + QLatin1Char('\n')).toUtf8().constData(),
        stderr);
    return kExitErrorReport;
}

// A run without a rate shows a dash, not a zero; 1234.56 shows as 1234.6.
QString rateText(const std::optional<double>& rate) {
    return rate ? QString::number(*rate, 'f', 1) : QStringLiteral("-");
}

// The list for a script; empty for the text table.
QByteArray listInFormat(OutputFormat format, const std::vector<HistoryEntry>& entries) {
    // Text leaves the switch and gives empty bytes; listRuns handles that format itself and does
    // not call this for it.
    switch (format) {
        case OutputFormat::Json:
            return historyListDocument(entries);
        case OutputFormat::Jsonl:
            return jsonLines(historyEntriesToJson(entries));
        case OutputFormat::Csv:
            return historyListToCsv(entries);
        case OutputFormat::Text:
            break;
    }
    return {};
}

int listRuns(HistoryStore& store, OutputFormat format) {
    const std::vector<HistoryEntry> entries = store.list();
    // The list alone cannot tell an empty history from one that failed to be read, so problem() is
    // asked before anything is printed. A history without runs is no failure: the text form then
    // prints just its heading and completes.
    if (!store.problem().isEmpty()) return failure(store.problem());
    if (format != OutputFormat::Text) {
        print(listInFormat(format, entries));
        return kExitCompleted;
    }
    // QT_TRANSLATE_NOOP only marks a text for lupdate and hands it back unchanged; the lookup
    // happens here at run time, so the context must be the same in both places.
    const auto heading = [](const char* source) {
        return uiText("tolvarin::cli::History", source);
    };
    // A positive width aligns right and a negative one left: 6 pads "42" with four spaces in
    // front, -8 pads "ext4" with four behind. Each arg call fills the lowest marker left, so the
    // order of the calls is the order of the columns.
    QString out =
        QStringLiteral("%1  %2  %3  %4  %5  %6  %7  %8\n")
            .arg(heading(QT_TRANSLATE_NOOP("tolvarin::cli::History", "№")), 6)
            .arg(heading(QT_TRANSLATE_NOOP("tolvarin::cli::History", "начало")), -20)
            .arg(heading(QT_TRANSLATE_NOOP("tolvarin::cli::History", "диск")), -24)
            .arg(heading(QT_TRANSLATE_NOOP("tolvarin::cli::History", "ФС")), -8)
            .arg(heading(QT_TRANSLATE_NOOP("tolvarin::cli::History", "размер")), -8)
            .arg(heading(QT_TRANSLATE_NOOP("tolvarin::cli::History", "файлов/с, медиана")), 17)
            .arg(heading(QT_TRANSLATE_NOOP("tolvarin::cli::History", "итог")), -19)
            .arg(heading(QT_TRANSLATE_NOOP("tolvarin::cli::History", "нагрузка")));
    // Times in local time and outcomes as words, as the window's history shows them; the
    // documents that `history show` and `export` write keep the documents' own words.
    const QLocale locale;
    for (const HistoryEntry& e : entries) {
        // The widths repeat those of the heading and must change together with them. A longer text
        // is not cut but pushes the rest of its row to the right. A missing size or workload gets
        // a dash, so no column looks skipped.
        out += QStringLiteral("%1  %2  %3  %4  %5  %6  %7  %8\n")
                   .arg(e.id, 6)
                   .arg(localTimeText(e.started, locale), -20)
                   .arg(e.drive, -24)
                   .arg(e.fileSystemType, -8)
                   .arg(e.size.isEmpty() ? QStringLiteral("-") : e.size, -8)
                   .arg(rateText(e.filesPerSecondMedian), 17)
                   .arg(outcomeWord(e.outcome), -19)
                   .arg(e.workload.isEmpty() ? QStringLiteral("-") : e.workload);
    }
    print(out.toUtf8());
    return kExitCompleted;
}

int compare(const CliOptions& options) {
    QString error;
    // The history file's path goes to findRun, which resolves the name itself and fills error when
    // it finds no run. The first name that fails ends the command, so the second is then not
    // looked up.
    const std::optional<NamedRun> a =
        findRun(options.command.compareA, options.results.historyFile, &error);
    if (!a) return failure(error);
    const std::optional<NamedRun> b =
        findRun(options.command.compareB, options.results.historyFile, &error);
    if (!b) return failure(error);
    // The order is kept from the command line: compareA is the first side and compareB the second,
    // each with the label findRun gave it.
    const RunComparison comparison = compareRuns(a->run, a->label, b->run, b->label);
    switch (options.results.format) {
        case OutputFormat::Json:
            print(QJsonDocument(comparisonToJson(comparison)).toJson(QJsonDocument::Indented));
            break;
        case OutputFormat::Jsonl:
            // jsonLines takes an array, so the single comparison is wrapped in an array of one.
            print(jsonLines(QJsonArray{comparisonToJson(comparison)}));
            break;
        case OutputFormat::Csv:
            print(comparisonToCsv(comparison));
            break;
        case OutputFormat::Text:
            print(comparisonText(comparison).toUtf8());
            break;
    }
    return kExitCompleted;
}

}  // namespace

int runHistoryCommand(const CliOptions& options) {
    // Leaves before the store below is opened, since compare works from the history's path and not
    // from an open store.
    if (options.command.command == Command::Compare) return compare(options);

    // Read-only access is enough: the commands below only list the runs, load one or load them
    // all.
    HistoryStore store(options.results.historyFile, HistoryStore::Access::ReadOnly);
    // Asked before the first query, so a history that cannot be opened is reported with the
    // store's own reason.
    if (!store.usable()) return failure(store.problem());
    switch (options.command.command) {
        case Command::HistoryList:
            return listRuns(store, options.results.format);
        case Command::HistoryShow: {
            const std::optional<QJsonObject> run = store.run(options.command.runId);
            // No run comes back in two cases: the history lacks this number, or reading it failed.
            // An empty problem() tells the first from the second and picks the message.
            if (!run) {
                return failure(store.problem().isEmpty() ? uiText("tolvarin::cli::History",
                                                                  "%1: запуска %2 нет в истории")
                                                               .arg(store.path())
                                                               .arg(options.command.runId)
                                                         : store.problem());
            }
            // formattedRuns takes an array, so one run is shown through the same path as a whole
            // export.
            const QJsonArray runs{*run};
            // The document is this command's text.
            print(formattedRuns(options.results.format == OutputFormat::Text
                                    ? OutputFormat::Json
                                    : options.results.format,
                                runs));
            return kExitCompleted;
        }
        case Command::HistoryExport: {
            const QJsonArray runs = store.allRuns();
            // Checked before the file is touched, so a failed read does not replace an earlier
            // export with an empty or partial one.
            if (!store.problem().isEmpty()) return failure(store.problem());
            const QString& path = options.command.exportFile;
            // To standard output: as --output-format says, CSV for the text it cannot be.
            if (path == frontend::kStandardOutputName) {
                print(formattedRuns(options.results.format == OutputFormat::Text
                                        ? OutputFormat::Csv
                                        : options.results.format,
                                    runs));
                return kExitCompleted;
            }
            // For a file the name alone decides, whatever --output-format says: "runs.JSON" gets
            // the document, while "runs.csv" and plain "runs" get CSV.
            const QByteArray bytes = path.endsWith(QLatin1String(".json"), Qt::CaseInsensitive)
                                         ? runDocument(runs)
                                         : runsToCsv(runs);
            QString error;
            if (writeWholeFile(path, bytes, &error)) return kExitCompleted;
            // A document that could not be written, as with --json.
            failure(error);
            // The code that failure returns is dropped on purpose, so a script can tell a file
            // that could not be written from a history that could not be read.
            return kExitOutputFailed;
        }
        // Compare has returned at the top and main.cpp sends Run elsewhere, so neither is expected
        // here; if one did arrive, it would end as an error report.
        case Command::Run:
        case Command::Compare:
            break;
    }
    return kExitErrorReport;
}

}  // namespace tolvarin::cli
