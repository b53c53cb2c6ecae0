#include "cli/history_commands.h"

#include "cli/cli_run.h"
#include "cli/kept_results.h"
#include "history/history_store.h"
#include "platform/whole_file.h"
#include "results/run_comparison.h"
#include "results/run_csv.h"
#include "results/run_document.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace tolvarin::cli {

namespace {

void print(const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

int failure(const QString& message) {
    std::fputs(
        (QStringLiteral("tolvarin-cli: ") + message + QLatin1Char('\n')).toUtf8().constData(),
        stderr);
    return kExitErrorReport;
}

QString rateText(const std::optional<double>& rate) {
    return rate ? QString::number(*rate, 'f', 1) : QStringLiteral("-");
}

int listRuns(HistoryStore& store) {
    const std::vector<HistoryEntry> entries = store.list();
    if (!store.problem().isEmpty()) return failure(store.problem());
    QString out = QStringLiteral("%1  %2  %3  %4  %5  %6  %7\n")
                      .arg(QStringLiteral("id"), 6)
                      .arg(QStringLiteral("started"), -29)
                      .arg(QStringLiteral("drive"), -24)
                      .arg(QStringLiteral("fs"), -8)
                      .arg(QStringLiteral("size"), -8)
                      .arg(QStringLiteral("files/s median"), 14)
                      .arg(QStringLiteral("outcome"));
    for (const HistoryEntry& e : entries) {
        out += QStringLiteral("%1  %2  %3  %4  %5  %6  %7\n")
                   .arg(e.id, 6)
                   .arg(e.started, -29)
                   .arg(e.drive, -24)
                   .arg(e.fileSystemType, -8)
                   .arg(e.size.isEmpty() ? QStringLiteral("-") : e.size, -8)
                   .arg(rateText(e.filesPerSecondMedian), 14)
                   .arg(e.outcome);
    }
    print(out.toUtf8());
    return kExitCompleted;
}

// One run by its history id, or the single run of a result document (a preset's document
// holds several: then the file name is followed by ":N" for its N-th run, from 1).
std::optional<QJsonObject> findRun(const QString& name, const QString& historyFile, QString* label,
                                   QString* error) {
    QString path = name;
    int index = 1;
    const int colon = name.lastIndexOf(QLatin1Char(':'));
    if (!QFileInfo::exists(path) && colon > 0) {
        bool ok = false;
        index = name.mid(colon + 1).toInt(&ok);
        if (ok) path = name.left(colon);
    }
    if (QFileInfo(path).isFile()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            *error = path + QStringLiteral(": ") + file.errorString();
            return std::nullopt;
        }
        QString why;
        const std::optional<QJsonArray> runs = runsOfDocument(file.readAll(), &why);
        if (!runs) {
            *error = path + QStringLiteral(": ") + why;
            return std::nullopt;
        }
        if (index < 1 || index > runs->size()) {
            *error = QStringLiteral("%1: holds %2 run(s), no run %3")
                         .arg(path)
                         .arg(runs->size())
                         .arg(index);
            return std::nullopt;
        }
        *label = runs->size() > 1 ? QStringLiteral("%1:%2").arg(path).arg(index) : path;
        return runs->at(index - 1).toObject();
    }
    bool ok = false;
    const qint64 id = name.toLongLong(&ok);
    if (!ok) {
        *error = name + QStringLiteral(": neither a history id nor a result document");
        return std::nullopt;
    }
    if (historyFile.isEmpty()) {
        *error = QStringLiteral("run %1: --no-history leaves no history to read").arg(name);
        return std::nullopt;
    }
    HistoryStore store(historyFile, HistoryStore::Access::ReadOnly);
    const std::optional<QJsonObject> run = store.run(id);
    if (!run) {
        *error = store.problem().isEmpty()
                     ? QStringLiteral("%1: no run %2 in the history").arg(historyFile).arg(id)
                     : store.problem();
        return std::nullopt;
    }
    *label = QStringLiteral("#%1").arg(id);
    return run;
}

int compare(const CliOptions& options) {
    QString labelA, labelB, error;
    const std::optional<QJsonObject> a =
        findRun(options.command.compareA, options.results.historyFile, &labelA, &error);
    if (!a) return failure(error);
    const std::optional<QJsonObject> b =
        findRun(options.command.compareB, options.results.historyFile, &labelB, &error);
    if (!b) return failure(error);
    print(comparisonText(compareRuns(*a, labelA, *b, labelB)).toUtf8());
    return kExitCompleted;
}

}  // namespace

int runHistoryCommand(const CliOptions& options) {
    if (options.command.command == Command::Compare) return compare(options);

    HistoryStore store(options.results.historyFile, HistoryStore::Access::ReadOnly);
    if (!store.usable()) return failure(store.problem());
    switch (options.command.command) {
        case Command::HistoryList:
            return listRuns(store);
        case Command::HistoryShow: {
            const std::optional<QJsonObject> run = store.run(options.command.runId);
            if (!run) {
                return failure(store.problem().isEmpty()
                                   ? QStringLiteral("%1: no run %2 in the history")
                                         .arg(store.path())
                                         .arg(options.command.runId)
                                   : store.problem());
            }
            const QJsonArray runs{*run};
            print(options.results.format == OutputFormat::Csv ? runsToCsv(runs)
                                                              : runDocument(runs));
            return kExitCompleted;
        }
        case Command::HistoryExport: {
            const QJsonArray runs = store.allRuns();
            if (!store.problem().isEmpty()) return failure(store.problem());
            const QString& path = options.command.exportFile;
            const QByteArray bytes = path.endsWith(QLatin1String(".json"), Qt::CaseInsensitive)
                                         ? runDocument(runs)
                                         : runsToCsv(runs);
            QString error;
            if (!writeWholeFile(path, bytes, &error)) return failure(error);
            return kExitCompleted;
        }
        case Command::Run:
        case Command::Compare:
            break;
    }
    return kExitErrorReport;
}

}  // namespace tolvarin::cli
