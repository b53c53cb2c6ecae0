// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/kept_results.h"

#include "frontend/change_point_sentence.h"
#include "history/history_store.h"
#include "language/user_language.h"
#include "platform/whole_file.h"
#include "results/json_lines.h"
#include "results/open_metrics.h"
#include "results/run_csv.h"
#include "results/run_document.h"

#include <cstdio>
#include <vector>

namespace tolvarin::frontend {

// Carries each run from the recorder to the places that keep it. The recorder calls runEnded as a
// run is recorded: the run becomes JSON, goes to the history if one is named, and may then yield a
// change point sentence. writeDocuments is a separate, later step that converts all the records
// again and hands them to writeResultDocuments. That function and recordRunInHistory hold no state
// of their own, so they need no KeptResults. The options and the file system are held by reference
// and must outlive the object.
KeptResults::KeptResults(const ResultOptions& options, ClockKind clock, FileSystem& fileSystem,
                         Warn warn)
    : options_(options),
      fileSystem_(fileSystem),
      warn_(std::move(warn)),
      recorder_(QStringLiteral("cli"), clock) {
    // This call and the next tie the recorder to this object's address, one by a pointer to
    // latencies_, the other by capturing `this`, so the object must stay where it was built while
    // runs are recorded.
    if (options_.latency) recorder_.takeLatenciesFrom(&latencies_);
    recorder_.onRunRecorded([this](const RunRecord& record) { runEnded(record); });
}

std::optional<QString> recordRunInHistory(const QString& path, const QJsonObject& run) {
    HistoryStore store(path);
    if (store.record(run)) return std::nullopt;
    return store.problem();
}

QByteArray formattedRuns(OutputFormat format, const QJsonArray& runs) {
    switch (format) {
        case OutputFormat::Json:
            return runDocument(runs);
        case OutputFormat::Jsonl: {
            // A line holds a run as the document's "runs" hold it: its portions in columns, so
            // that a long run stays a line a script can read.
            QJsonArray lines;
            for (const auto& run : runs) lines.append(runInColumns(run.toObject()));
            return jsonLines(lines);
        }
        case OutputFormat::Csv:
            return runsToCsv(runs);
        case OutputFormat::Text:
            break;
    }
    // Text reaches this point and gives no bytes; writeResultDocuments tests for it before it
    // calls.
    return {};
}

// An output that fails does not stop the ones after it; one failed file is enough to make the
// result false. Metrics figures are worked out only when a metrics file is named.
bool writeResultDocuments(const ResultOptions& options, const QJsonArray& runs, const Warn& warn,
                          const FiguresOfRun& figuresOf) {
    bool written = true;
    // What goes to standard output fails, if it does, with the program's output check at the end.
    const auto print = [](const QByteArray& bytes) {
        std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
        std::fflush(stdout);
    };
    const auto write = [&](const QString& path, const QByteArray& bytes) {
        if (path == kStandardOutputName) {
            print(bytes);
            return;
        }
        QString error;
        if (writeWholeFile(path, bytes, &error)) return;
        warn(uiText("tolvarin::cli::History", "не удалось записать документ результатов: %1")
                 .arg(error));
        written = false;
    };
    if (!options.jsonFile.isEmpty()) write(options.jsonFile, runDocument(runs));
    if (!options.csvFile.isEmpty()) write(options.csvFile, runsToCsv(runs));
    if (!options.metricsFile.isEmpty()) {
        std::vector<RunFigures> figures;
        for (const auto& run : runs) figures.push_back(figuresOf(run.toObject()));
        write(options.metricsFile, openMetricsText(figures));
    }
    if (options.format != OutputFormat::Text) print(formattedRuns(options.format, runs));
    return written;
}

void KeptResults::runEnded(const RunRecord& record) {
    // With neither a history file nor a listener nothing would use the JSON, so the conversion is
    // skipped.
    if (options_.historyFile.isEmpty() && !sayChangePoint_) return;
    const QJsonObject run = runToJson(record);
    recordInHistory(run);
    if (!sayChangePoint_) return;
    if (const std::optional<QString> sentence = changePointSentence(run)) {
        sayChangePoint_(*sentence);
    }
}

void KeptResults::recordInHistory(const QJsonObject& run) {
    if (options_.historyFile.isEmpty()) return;
    const std::optional<QString> problem = recordRunInHistory(options_.historyFile, run);
    // One warning for a whole preset: the next runs would only repeat it.
    if (!problem || historyWarned_) return;
    historyWarned_ = true;
    warn_(uiText("tolvarin::cli::History", "история: %1; запуск в неё не записан").arg(*problem));
}

bool KeptResults::writeDocuments() {
    QJsonArray runs;
    for (const RunRecord& record : recorder_.records()) runs.append(runToJson(record));
    return writeResultDocuments(options_, runs, warn_);
}

}  // namespace tolvarin::frontend
