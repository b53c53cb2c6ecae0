/*
 * Keeps the results of a command's runs: each run goes into the history as soon as the recorder
 * reports it, and writeDocuments later writes the recorded runs to the files and the output format
 * asked for. Failures in both steps go out through warn_ and do not stop the remaining work.
 */
#include "cli/kept_results.h"

#include "history/history_store.h"
#include "platform/whole_file.h"
#include "results/run_csv.h"
#include "results/run_document.h"

#include <cstdio>

namespace tolvarin::cli {

KeptResults::KeptResults(const ResultOptions& options, ClockKind clock, FileSystem& fileSystem,
                         Warn warn)
    : options_(options),
      fileSystem_(fileSystem),
      warn_(std::move(warn)),
      recorder_(QStringLiteral("cli"), clock) {
    // Wired only on request: timed_ is given latencies_ and the recorder gets a pointer to the
    // same object, so latencies_ must outlive their use of it. Otherwise timed_ stays null.
    if (options_.latency) {
        timed_ = std::make_unique<TimedCopies>(fileSystem_, latencies_);
        recorder_.takeLatenciesFrom(&latencies_);
    }
    // The callback holds this, so the object must not be moved or destroyed while the recorder can
    // still report a run.
    recorder_.onRunRecorded([this](const RunRecord& record) { recordInHistory(record); });
}

void KeptResults::recordInHistory(const RunRecord& record) {
    if (options_.historyFile.isEmpty()) return;
    HistoryStore store(options_.historyFile);
    if (store.record(runToJson(record))) return;
    // One warning for a whole preset: the next runs would only repeat it.
    if (historyWarned_) return;
    historyWarned_ = true;
    warn_(QStringLiteral("history: ") + store.problem() +
          QStringLiteral("; the run is not recorded"));
}

bool KeptResults::writeDocuments() {
    bool written = true;
    // A failed write clears the result but does not return from writeDocuments, so a bad JSON path
    // does not keep the CSV file from being written.
    const auto write = [&](const QString& path, const QByteArray& bytes) {
        QString error;
        if (writeWholeFile(path, bytes, &error)) return;
        warn_(QStringLiteral("cannot write the result document: ") + error);
        written = false;
    };
    QJsonArray runs;
    for (const RunRecord& record : recorder_.records()) runs.append(runToJson(record));
    if (!options_.jsonFile.isEmpty()) write(options_.jsonFile, runDocument(runs));
    if (!options_.csvFile.isEmpty()) write(options_.csvFile, runsToCsv(runs));
    if (options_.format != OutputFormat::Text) {
        const QByteArray bytes =
            options_.format == OutputFormat::Json ? runDocument(runs) : runsToCsv(runs);
        std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
        std::fflush(stdout);
    }
    return written;
}

}  // namespace tolvarin::cli
