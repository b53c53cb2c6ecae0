// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/named_runs.h"

#include "history/history_store.h"
#include "language/user_language.h"
#include "platform/paths.h"
#include "platform/whole_file_read.h"
#include "results/run_document.h"

#include <QJsonArray>

namespace tolvarin::frontend {

namespace {

// The texts in the language in use; each is marked by QT_TRANSLATE_NOOP with this context, so
// that lupdate finds it.
QString text(const char* source) { return uiText("tolvarin::cli::History", source); }

// An index picks one run, counted from 1; without one, `wholeDocument` decides between all the
// runs and the first. On success the vector holds at least one run, and findRun relies on that
// when it takes the front.
std::optional<std::vector<NamedRun>> documentRuns(const QString& path, std::optional<int> index,
                                                  bool wholeDocument, QString* error) {
    QString why;
    const std::optional<QByteArray> bytes = readWholeFile(path, &why);
    if (!bytes) {
        *error = path + QStringLiteral(": ") + why;
        return std::nullopt;
    }
    const std::optional<QJsonArray> runs = runsOfDocument(*bytes, &why);
    if (!runs) {
        *error = path + QStringLiteral(": ") + why;
        return std::nullopt;
    }
    // The label follows the size of the whole document, not of the selection: run 2 of three in
    // a.json is a.json:2, while the only run of b.json is plain b.json even when asked for as
    // b.json:1.
    const auto labelOf = [&](int n) {
        return runs->size() > 1 ? QStringLiteral("%1:%2").arg(path).arg(n) : path;
    };
    std::vector<NamedRun> named;
    if (!index && wholeDocument) {
        for (int n = 1; n <= runs->size(); ++n) {
            named.push_back({labelOf(n), runs->at(n - 1).toObject()});
        }
        if (named.empty()) {
            *error = text(QT_TRANSLATE_NOOP("tolvarin::cli::History", "%1: в нём нет запусков"))
                         .arg(path);
            return std::nullopt;
        }
        return named;
    }
    const int n = index.value_or(1);
    // A document without runs is refused here too when one run is wanted: n is 1 and the size is
    // 0, so at(0) is not reached.
    if (n < 1 || n > runs->size()) {
        *error = text(QT_TRANSLATE_NOOP("tolvarin::cli::History",
                                        "%1: запусков в нём: %2, запуска %3 нет"))
                     .arg(path)
                     .arg(runs->size())
                     .arg(n);
        return std::nullopt;
    }
    named.push_back({labelOf(n), runs->at(n - 1).toObject()});
    return named;
}

std::optional<std::vector<NamedRun>> historyRun(const QString& name, const QString& historyFile,
                                                QString* error) {
    bool ok = false;
    // The number is parsed before the history is looked at, so a mistyped file name is reported as
    // neither an id nor a document even when there is no history.
    const qint64 id = name.toLongLong(&ok);
    if (!ok) {
        *error = text(QT_TRANSLATE_NOOP("tolvarin::cli::History",
                                        "%1: ни номер в истории, ни документ результатов"))
                     .arg(name);
        return std::nullopt;
    }
    if (historyFile.isEmpty()) {
        *error =
            text(QT_TRANSLATE_NOOP("tolvarin::cli::History",
                                   "запуск %1: --no-history не оставляет истории, которую читать"))
                .arg(name);
        return std::nullopt;
    }
    HistoryStore store(historyFile, HistoryStore::Access::ReadOnly);
    const std::optional<QJsonObject> run = store.run(id);
    // An empty problem text is taken to mean that the id is absent; otherwise the store's own
    // message is passed on.
    if (!run) {
        *error =
            store.problem().isEmpty()
                ? text(QT_TRANSLATE_NOOP("tolvarin::cli::History", "%1: запуска %2 нет в истории"))
                      .arg(historyFile)
                      .arg(id)
                : store.problem();
        return std::nullopt;
    }
    return std::vector<NamedRun>{{QStringLiteral("#%1").arg(id), *run}};
}

}  // namespace

std::optional<std::vector<NamedRun>> findRuns(const QString& name, const QString& historyFile,
                                              bool wholeDocuments, QString* error) {
    QString path = name;
    std::optional<int> index;
    const int colon = name.lastIndexOf(QLatin1Char(':'));
    // An existing path wins over the suffix, so a file really named a:2 can be opened. Otherwise
    // run.json:2 splits at index 8 into run.json and 2. A suffix that is no integer leaves the
    // name whole, and so does a colon at the very start.
    if (!pathExists(path) && colon > 0) {
        bool ok = false;
        const int n = name.mid(colon + 1).toInt(&ok);
        if (ok) {
            path = name.left(colon);
            index = n;
        }
    }
    if (isFile(path)) return documentRuns(path, index, wholeDocuments, error);
    // The full name goes on, not the shortened path: for 12:3, with no file named 12, the error
    // shows 12:3 as typed.
    return historyRun(name, historyFile, error);
}

std::optional<NamedRun> findRun(const QString& name, const QString& historyFile, QString* error) {
    std::optional<std::vector<NamedRun>> runs = findRuns(name, historyFile, false, error);
    if (!runs) return std::nullopt;
    return std::move(runs->front());
}

}  // namespace tolvarin::frontend
