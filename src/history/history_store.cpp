// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/history_store.h"

#include "history/history_schema.h"
#include "platform/paths.h"
#include "results/run_document.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QThread>
#include <QUrl>
#include <QUuid>
#include <QVariant>

namespace tolvarin {

namespace {

// Keeps the history of runs in an SQLite database through Qt's SQL module. The constructor opens
// the file, checks its schema version and, when writing is allowed, migrates it; the outcome goes
// into usable_, which the reading and writing methods test first. Each method finds the connection
// again by its name in connection_, and failures of SQL statements become a sentence in problem_
// through fail. A run is stored twice over: as columns for the list, and as a JSON document from
// which run and allRuns rebuild it. The constants are SQLite's primary result codes, which choose
// the wording and decide whether to retry.
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
constexpr int kSqliteReadOnly = 8;
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteCannotOpen = 14;
constexpr int kSqliteNotADatabase = 26;

// The history's sentences in the language in use: the application's translator holds the English
// ones. Each is marked by QT_TRANSLATE_NOOP with this context, so that lupdate finds it.
QString text(const char* source) {
    return QCoreApplication::translate("tolvarin::HistoryStore", source);
}

// SQLite's extended codes carry the primary code in their low byte, so masking maps them onto the
// constants above: 517 is 2 * 256 + 5 and becomes 5, busy. An error without a numeric code gives
// -1, which matches none of them.
int sqliteCode(const QSqlError& error) {
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok) & 0xff;
    return ok ? code : -1;
}

// Runs `statement`, trying again while the database is busy, up to the busy timeout: SQLite
// does not wait by itself where waiting could deadlock, as when two programs switch a new
// database to its write-ahead log at once.
bool execWaiting(QSqlQuery& query, const QString& statement, int timeoutMilliseconds) {
    // Limits when a new attempt may start, not the whole call: each exec can itself wait for the
    // connection's own busy timeout.
    QDeadlineTimer deadline(timeoutMilliseconds);
    for (;;) {
        if (query.exec(statement)) return true;
        const int code = sqliteCode(query.lastError());
        // Errors other than busy or locked are returned at once, as waiting would not cure them.
        // The deadline is looked at after an attempt, so the statement is tried at least once even
        // with a timeout of 0. The caller finds the reason in query.lastError().
        if ((code != kSqliteBusy && code != kSqliteLocked) || deadline.hasExpired()) return false;
        // Gives the other program time to release its lock instead of spinning.
        QThread::msleep(5);
    }
}

bool isCannotOpen(const QSqlError& error) { return sqliteCode(error) == kSqliteCannotOpen; }

bool isDamage(const QSqlError& error) {
    const int code = sqliteCode(error);
    return code == kSqliteCorrupt || code == kSqliteNotADatabase;
}

// Never NULL, which the table's text columns refuse: a value the run could not tell (a drive
// whose file system is unknown, the large-file preset's size) is an empty text.
QString textAt(const QJsonObject& run, std::initializer_list<const char*> path) {
    // A missing key or a value that is not an object turns into an empty object at the next step,
    // so a path that breaks off anywhere ends in an undefined value, not a failure.
    QJsonValue value = run;
    for (const char* key : path) value = value.toObject().value(QLatin1String(key));
    // Gives a null string for anything but JSON text, numbers included; the next line makes that
    // an empty, non-null one.
    const QString text = value.toString();
    return text.isNull() ? QStringLiteral("") : text;
}

QVariant numberAt(const QJsonObject& run, std::initializer_list<const char*> path) {
    QJsonValue value = run;
    for (const char* key : path) value = value.toObject().value(QLatin1String(key));
    // An invalid QVariant is bound as NULL, which keeps "not measured" apart from a measured 0.
    return value.isDouble() ? QVariant(value.toDouble()) : QVariant();
}

// The workload's columns of a run; all NULL for a run without one.
struct WorkloadColumns {
    QVariant writers, filesPerDir, sync, phases, timeLimitSeconds, stonewallPasses;
};

WorkloadColumns workloadColumns(const QJsonObject& run) {
    const QJsonValue value = run.value(QStringLiteral("workload"));
    if (!value.isObject()) {
        // Null variants that still carry their column's type.
        const QVariant none{QMetaType(QMetaType::Int)};
        return {none,
                none,
                QVariant(QMetaType(QMetaType::QString)),
                QVariant(QMetaType(QMetaType::QString)),
                QVariant(QMetaType(QMetaType::Double)),
                none};
    }
    const QJsonObject workload = value.toObject();
    QStringList phases;
    for (const auto& phase : workload.value(QStringLiteral("phases")).toArray()) {
        phases << phase.toString();
    }
    // Only the number of passes cut short by the limit is kept as a column.
    int stonewalled = 0;
    for (const auto& pass : workload.value(QStringLiteral("passes")).toArray()) {
        if (pass.toObject().value(QStringLiteral("stonewall")).toBool()) ++stonewalled;
    }
    const QJsonValue limit = workload.value(QStringLiteral("time_limit_seconds"));
    // The values fill WorkloadColumns by position, so their order must stay that of its members.
    // Keys missing from an existing workload become 0 or empty text rather than NULL; only the
    // time limit stays NULL.
    return {workload.value(QStringLiteral("writers")).toInt(),
            workload.value(QStringLiteral("files_per_dir")).toInteger(),
            workload.value(QStringLiteral("sync")).toString(),
            phases.join(QLatin1Char(',')),
            limit.isDouble() ? QVariant(limit.toDouble()) : QVariant(QMetaType(QMetaType::Double)),
            stonewalled};
}

// The list's few words of a workload, from its columns.
QString workloadText(const QSqlQuery& query, int first) {
    // The six columns are read from index `first` on: writers, files per folder, sync, phases,
    // time limit, passes cut short. A NULL writers column marks a run without a workload. For
    // example 4 writers, 100 files per folder, sync "none", phases "stat,read" and no limit give
    // "писателей: 4, 100 в папке, stat,read".
    if (query.value(first).isNull()) return QString();
    QStringList parts;
    const int writers = query.value(first).toInt();
    parts
        << (writers == 1
                ? text(QT_TRANSLATE_NOOP("tolvarin::HistoryStore", "1 писатель"))
                : text(QT_TRANSLATE_NOOP("tolvarin::HistoryStore", "писателей: %1")).arg(writers));
    // Zero stands for no division into folders and is left out, as are sync "none" and an empty
    // phase list below.
    if (const qint64 perDir = query.value(first + 1).toLongLong(); perDir > 0) {
        parts << text(QT_TRANSLATE_NOOP("tolvarin::HistoryStore", "%1 в папке")).arg(perDir);
    }
    if (const QString sync = query.value(first + 2).toString(); sync != QLatin1String("none")) {
        parts << sync;
    }
    if (const QString phases = query.value(first + 3).toString(); !phases.isEmpty()) {
        parts << phases;
    }
    // The count of passes cut short depends on a limit being set; with one it is shown even when
    // it is 0.
    if (!query.value(first + 4).isNull()) {
        parts << text(QT_TRANSLATE_NOOP("tolvarin::HistoryStore", "предел %1 сек."))
                     .arg(query.value(first + 4).toDouble());
        const int stonewalled = query.value(first + 5).toInt();
        parts << (stonewalled == 1 ? text(QT_TRANSLATE_NOOP("tolvarin::HistoryStore",
                                                            "1 проход прерван по пределу"))
                                   : text(QT_TRANSLATE_NOOP("tolvarin::HistoryStore",
                                                            "проходов прервано по пределу: %1"))
                                         .arg(stonewalled));
    }
    return parts.join(QStringLiteral(", "));
}

// The list's words of a group's processes and hosts, from its columns.
QString groupText(const QSqlQuery& query, int first) {
    // NULL here means that the run's document has no process count. The host count is expected in
    // the next column.
    if (query.value(first).isNull()) return QString();
    return text(QT_TRANSLATE_NOOP("tolvarin::HistoryStore", "процессов: %1, хостов: %2"))
        .arg(query.value(first).toInt())
        .arg(query.value(first + 1).toInt());
}

// Puts the comma in only when both parts have text, so a missing part leaves no stray separator.
QString joinedWords(const QString& first, const QString& second) {
    if (first.isEmpty()) return second;
    if (second.isEmpty()) return first;
    return first + QStringLiteral(", ") + second;
}

// For example a start at 12:00:00+03:00 becomes 09:00:00.000Z, so that times noted under different
// offsets can be compared. Text that does not parse is returned unchanged, as the column may not
// be NULL.
QString utcOf(const QString& iso) {
    const QDateTime time = QDateTime::fromString(iso, Qt::ISODateWithMs);
    return time.isValid() ? time.toUTC().toString(Qt::ISODateWithMs) : iso;
}

}  // namespace

// Follows from the number of migration steps, so appending a step raises it without another edit:
// three steps make version 3.
int HistoryStore::schemaVersion() { return static_cast<int>(historyMigrations().size()); }

// Qt keeps connections in a process-wide table by name, and adding one under a name in use
// replaces the old one. The UUID lets several stores, even of the same file, exist side by side. A
// failed open does not throw; it leaves usable_ false.
HistoryStore::HistoryStore(const QString& path, Access access, int busyTimeoutMilliseconds)
    : path_(path),
      connection_(QStringLiteral("tolvarin-history-") + QUuid::createUuid().toString()) {
    usable_ = open(access, busyTimeoutMilliseconds);
}

HistoryStore::~HistoryStore() {
    {
        // The inner block ends the life of this handle before removeDatabase, which must not run
        // while a QSqlDatabase for the connection still exists. The handle is invalid when open
        // gave up before adding the connection.
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        if (db.isValid()) db.close();
    }
    QSqlDatabase::removeDatabase(connection_);
}

// Picks the sentence by the cause of the error; `what` names the action that failed. The damage
// message leaves `what` out, since the state of the file matters more there than the step that met
// it.
void HistoryStore::fail(const QString& what, const QSqlError& error) {
    const int code = sqliteCode(error);
    if (isDamage(error)) {
        problem_ = text(QT_TRANSLATE_NOOP(
                            "tolvarin::HistoryStore",
                            "%1 — не база истории или повреждена (%2); файл оставлен как есть"))
                       .arg(path_, error.databaseText());
    } else if (code == kSqliteBusy || code == kSqliteLocked) {
        problem_ = text(QT_TRANSLATE_NOOP(
                            "tolvarin::HistoryStore",
                            "%1: %2: база занята другой программой дольше срока ожидания (%3)"))
                       .arg(path_, what, error.databaseText());
    } else if (code == kSqliteReadOnly) {
        problem_ = text(QT_TRANSLATE_NOOP("tolvarin::HistoryStore",
                                          "%1: %2: база открыта только для чтения (%3)"))
                       .arg(path_, what, error.databaseText());
    } else if (code == kSqliteCannotOpen) {
        problem_ = text(QT_TRANSLATE_NOOP("tolvarin::HistoryStore",
                                          "%1: %2: нет доступа к файлу или его папке, или носитель "
                                          "только для чтения (%3)"))
                       .arg(path_, what, error.databaseText());
    } else {
        // Causes without a sentence of their own get the full text from Qt, which covers both the
        // driver's and the database's part.
        problem_ = QStringLiteral("%1: %2: %3").arg(path_, what, error.text());
    }
}

// Goes from checks that touch nothing to steps that write: the path, the folder, the connection,
// the version, then the log mode and the migration. Keep that order, so that a foreign or newer
// file is refused before anything in it changes.
bool HistoryStore::open(Access access, int busyTimeoutMilliseconds) {
    const bool exists = pathExists(path_);
    // Tested first because a reader should neither create a file nor a folder; a missing history
    // is reported instead.
    if (access == Access::ReadOnly && !exists) {
        problem_ =
            text(QT_TRANSLATE_NOOP("tolvarin::HistoryStore", "%1: истории там нет")).arg(path_);
        return false;
    }
    if (exists && !isFile(path_)) {
        problem_ = text(QT_TRANSLATE_NOOP("tolvarin::HistoryStore",
                                          "%1 — не обычный файл; он оставлен как есть"))
                       .arg(path_);
        return false;
    }
    const QString folder = absoluteFolderOf(path_);
    // SQLite creates a missing database file but not the folders above it.
    if (access == Access::ReadWrite && !makeFolderPath(folder)) {
        problem_ =
            text(QT_TRANSLATE_NOOP("tolvarin::HistoryStore", "%1: не удалось создать папку %2"))
                .arg(path_, folder);
        return false;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    if (!db.isValid()) {
        problem_ = text(QT_TRANSLATE_NOOP("tolvarin::HistoryStore",
                                          "%1: драйвер SQLite для Qt (QSQLITE) не установлен"))
                       .arg(path_);
        return false;
    }
    db.setDatabaseName(path_);
    // Connect options take effect at the moment of opening, so they are set before db.open().
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMilliseconds);
    if (access == Access::ReadOnly) options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    db.setConnectOptions(options);
    if (!db.open()) {
        fail(text(QT_TRANSLATE_NOOP("tolvarin::HistoryStore", "не удалось открыть")),
             db.lastError());
        return false;
    }
    // Reading the version reads the file's header first: a file that is no database fails here,
    // before anything is written to it.
    QSqlQuery query(db);
    // False also when the statement runs but yields no row.
    bool read = query.exec(QStringLiteral("PRAGMA user_version")) && query.next();
    if (!read && access == Access::ReadOnly && isCannotOpen(query.lastError())) {
        // A write-ahead-logged database on a medium that takes no writes cannot get the shared
        // memory file of its log; nobody can change it there, so it is read as unchangeable.
        query = QSqlQuery();
        // The name and options can change only while the connection is closed, and the empty query
        // assigned above has let go of its statement so that closing can succeed.
        db.close();
        // Full encoding keeps a "?" or "#" in the path from being read as the start of the URI's
        // parameters, where immutable=1 stands.
        db.setDatabaseName(QUrl::fromLocalFile(absolutePath(path_)).toString(QUrl::FullyEncoded) +
                           QStringLiteral("?immutable=1"));
        // Without this option SQLite would take the URI for a plain file name. The read-only
        // option set earlier is carried along.
        db.setConnectOptions(options + QStringLiteral(";QSQLITE_OPEN_URI"));
        if (!db.open()) {
            fail(text(QT_TRANSLATE_NOOP("tolvarin::HistoryStore", "не удалось открыть")),
                 db.lastError());
            return false;
        }
        query = QSqlQuery(db);
        read = query.exec(QStringLiteral("PRAGMA user_version")) && query.next();
    }
    if (!read) {
        fail(text(QT_TRANSLATE_NOOP("tolvarin::HistoryStore", "не удалось прочитать версию схемы")),
             query.lastError());
        return false;
    }
    // A database just created reports 0, the version from which the first migration step starts.
    const int version = query.value(0).toInt();
    // An unfinished SELECT-like statement keeps a read lock, which would get in the way of the
    // change of log mode below.
    query.finish();
    // A newer program may have changed the tables in ways these queries do not know, so neither
    // reading nor writing is tried.
    if (version > schemaVersion()) {
        problem_ =
            text(
                QT_TRANSLATE_NOOP(
                    "tolvarin::HistoryStore",
                    "%1: версия схемы %2 новее версии этой программы (%3); файл оставлен как есть"))
                .arg(path_)
                .arg(version)
                .arg(schemaVersion());
        return false;
    }
    // Set before the read-only return because list chooses its columns by it.
    version_ = version;
    if (access == Access::ReadOnly) {
        // An older version is read as it is: it cannot be brought up to date without writing.
        if (version == 0) {
            // Version 0 has no runs table yet, so a reader would have nothing to query.
            problem_ =
                text(QT_TRANSLATE_NOOP("tolvarin::HistoryStore", "%1: запусков в ней пока нет"))
                    .arg(path_);
            return false;
        }
        return true;
    }
    // The switch needs the database to itself for a moment, hence the retrying call. It comes
    // before migrate because the log mode cannot be changed inside a transaction.
    if (!execWaiting(query, QStringLiteral("PRAGMA journal_mode=WAL"), busyTimeoutMilliseconds)) {
        fail(text(QT_TRANSLATE_NOOP("tolvarin::HistoryStore",
                                    "не удалось включить журнал упреждающей записи")),
             query.lastError());
        return false;
    }
    query.finish();
    // The usual case: no write lock is taken when the schema is already current.
    if (version == schemaVersion()) return true;
    if (!migrate(busyTimeoutMilliseconds)) return false;
    version_ = schemaVersion();
    return true;
}

// Applies all outstanding steps and the new version number in one transaction, so that other
// programs see either the old schema or the finished one, and a failure leaves the old one in
// place.
bool HistoryStore::migrate(int busyTimeoutMilliseconds) {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery query(db);
    // The write lock first, then the version again: a concurrent program may have migrated in
    // the meantime.
    if (!execWaiting(query, QStringLiteral("BEGIN IMMEDIATE"), busyTimeoutMilliseconds)) {
        fail(text(QT_TRANSLATE_NOOP("tolvarin::HistoryStore",
                                    "не удалось заблокировать для обновления схемы")),
             query.lastError());
        return false;
    }
    // Notes the error, then undoes the transaction through a query of its own. It returns false so
    // that each failing step can leave with a single return.
    const auto rollBack = [&](const QString& what, const QSqlError& error) {
        fail(what, error);
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        return false;
    };
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) {
        return rollBack(
            text(QT_TRANSLATE_NOOP("tolvarin::HistoryStore", "не удалось прочитать версию схемы")),
            query.lastError());
    }
    const int version = query.value(0).toInt();
    query.finish();
    const std::vector<QStringList>& steps = historyMigrations();
    // Step i leads to version i + 1, so a database of version 1 runs steps 1 and 2 and ends at 3.
    // If another program finished the job before the lock was obtained, the loop has nothing left
    // to do.
    for (int step = version; step < static_cast<int>(steps.size()); ++step) {
        for (const QString& statement : steps[static_cast<std::size_t>(step)]) {
            if (!query.exec(statement)) {
                return rollBack(text(QT_TRANSLATE_NOOP("tolvarin::HistoryStore",
                                                       "обновление схемы до версии %1"))
                                    .arg(step + 1),
                                query.lastError());
            }
        }
    }
    if (!query.exec(QStringLiteral("PRAGMA user_version = %1").arg(steps.size()))) {
        return rollBack(
            text(QT_TRANSLATE_NOOP("tolvarin::HistoryStore", "не удалось записать версию схемы")),
            query.lastError());
    }
    if (!query.exec(QStringLiteral("COMMIT"))) {
        return rollBack(text(QT_TRANSLATE_NOOP("tolvarin::HistoryStore",
                                               "не удалось завершить обновление схемы")),
                        query.lastError());
    }
    return true;
}

// Adds one run and returns its new row id, or nothing on failure, with the reason in problem_ if
// the insert itself failed. The uuid column is unique, so recording the same run again is refused.
// A store opened read-only fails here as well.
std::optional<qint64> HistoryStore::record(const QJsonObject& run) {
    if (!usable_) return std::nullopt;
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery query(db);
    // The placeholders are filled by position: the 20 bindings below must follow the order of the
    // column names exactly. The note is not among them and stays NULL until setNote.
    query.prepare(QStringLiteral(
        "INSERT INTO runs (uuid, chain, run_in_chain, started, started_utc, front_end, drive,"
        " mount_point, fs_type, size, files_per_second_median, latency_p99_seconds, outcome,"
        " document, writers, files_per_dir, sync, phases, time_limit_seconds, stonewall_passes)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    const QString started = textAt(run, {"started"});
    const bool largeFile =
        run.value(QStringLiteral("preset")).toString() == QLatin1String("large-file");
    query.addBindValue(textAt(run, {"id"}));
    query.addBindValue(textAt(run, {"chain"}));
    query.addBindValue(run.value(QStringLiteral("run_in_chain")).toInt());
    query.addBindValue(started);
    query.addBindValue(utcOf(started));
    query.addBindValue(textAt(run, {"front_end"}));
    query.addBindValue(textAt(run, {"environment", "drive", "path"}));
    query.addBindValue(textAt(run, {"environment", "drive", "mount_point"}));
    query.addBindValue(textAt(run, {"environment", "drive", "type"}));
    // Empty for the large-file preset, whose size is that of its file.
    query.addBindValue(largeFile ? QStringLiteral("") : textAt(run, {"settings", "typed", "size"}));
    query.addBindValue(numberAt(run, {"statistics", "pass_files_per_second", "median"}));
    query.addBindValue(numberAt(run, {"latency", "p99_seconds"}));
    query.addBindValue(textAt(run, {"outcome", "result"}));
    // The document is stored in the shortened form of runInColumns. Whoever reads it must pass it
    // through runInFull, as run and allRuns do.
    query.addBindValue(
        QString::fromUtf8(QJsonDocument(runInColumns(run)).toJson(QJsonDocument::Compact)));
    const WorkloadColumns workload = workloadColumns(run);
    query.addBindValue(workload.writers);
    query.addBindValue(workload.filesPerDir);
    query.addBindValue(workload.sync);
    query.addBindValue(workload.phases);
    query.addBindValue(workload.timeLimitSeconds);
    query.addBindValue(workload.stonewallPasses);
    if (!query.exec()) {
        fail(text(QT_TRANSLATE_NOOP("tolvarin::HistoryStore", "не удалось записать запуск")),
             query.lastError());
        return std::nullopt;
    }
    // The row's id. AUTOINCREMENT keeps the id of a deleted run from being given to a later one.
    return query.lastInsertId().toLongLong();
}

// Returns the entries in order of id. An empty result can mean no runs, an unusable store or a
// failed query, so the caller has to look further to tell them apart.
std::vector<HistoryEntry> HistoryStore::list() {
    std::vector<HistoryEntry> entries;
    if (!usable_) return entries;
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    // A history of version 1, opened to be read only, has no workload columns: no run had one.
    const QString workloadColumns =
        version_ >= 2 ? QStringLiteral(
                            "writers, files_per_dir, sync, phases, time_limit_seconds,"
                            " stonewall_passes")
                      : QStringLiteral("NULL, NULL, NULL, NULL, NULL, NULL");
    // Notes came with version 3.
    const QString noteColumn = version_ >= 3 ? QStringLiteral("note") : QStringLiteral("NULL");
    // A group's processes and hosts, which its document's statistics give; NULL for a run of
    // one process.
    if (!query.exec(
            QStringLiteral("SELECT id, started, started_utc, drive, fs_type, size,"
                           " files_per_second_median, outcome, %1, %2,"
                           " json_extract(document, '$.statistics.processes'),"
                           " json_extract(document, '$.statistics.hosts') FROM runs ORDER BY id")
                .arg(workloadColumns, noteColumn))) {
        fail(text(QT_TRANSLATE_NOOP("tolvarin::HistoryStore",
                                    "не удалось прочитать список запусков")),
             query.lastError());
        return entries;
    }
    // Columns are read by index: 0 to 7 the run itself, 8 to 13 the workload, 14 the note, 15 and
    // 16 the processes and hosts. The NULLs selected for older schemas hold those places, so the
    // indexes fit every version.
    while (query.next()) {
        HistoryEntry entry;
        entry.id = query.value(0).toLongLong();
        entry.started = query.value(1).toString();
        entry.startedUtc = query.value(2).toString();
        entry.drive = query.value(3).toString();
        entry.fileSystemType = query.value(4).toString();
        entry.size = query.value(5).toString();
        if (!query.value(6).isNull()) entry.filesPerSecondMedian = query.value(6).toDouble();
        entry.outcome = query.value(7).toString();
        // Group words come first, then the workload's; either may be empty.
        entry.workload = joinedWords(groupText(query, 15), workloadText(query, 8));
        entry.note = query.value(14).toString();
        entries.push_back(entry);
    }
    return entries;
}

std::optional<QJsonObject> HistoryStore::run(qint64 id) {
    if (!usable_) return std::nullopt;
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    query.prepare(QStringLiteral("SELECT document FROM runs WHERE id = ?"));
    query.addBindValue(id);
    if (!query.exec()) {
        fail(text(QT_TRANSLATE_NOOP("tolvarin::HistoryStore", "не удалось прочитать запуск %1"))
                 .arg(id),
             query.lastError());
        return std::nullopt;
    }
    // An unknown id is not an error: the result is empty and problem_ is left alone.
    if (!query.next()) return std::nullopt;
    // Text that does not parse as JSON becomes an empty object before runInFull receives it.
    return runInFull(QJsonDocument::fromJson(query.value(0).toString().toUtf8()).object());
}

bool HistoryStore::setNote(qint64 id, const QString& note) {
    if (!usable_) return false;
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    query.prepare(QStringLiteral("UPDATE runs SET note = ? WHERE id = ?"));
    // Trims the ends and folds inner whitespace, line breaks included, into single spaces, which
    // keeps the note on one line: " a\n b " becomes "a b".
    const QString line = note.simplified();
    // An empty note is written as NULL, so setting one clears the earlier note.
    query.addBindValue(line.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(line));
    query.addBindValue(id);
    if (!query.exec()) {
        fail(text(QT_TRANSLATE_NOOP("tolvarin::HistoryStore",
                                    "не удалось записать заметку к запуску %1"))
                 .arg(id),
             query.lastError());
        return false;
    }
    // False when no run has this id; problem_ is not touched in that case, unlike after a failed
    // statement.
    return query.numRowsAffected() == 1;
}

// Removes all the runs or none: the first failure rolls back the deletions made before it. Ids
// without a row are passed over silently, and an empty list succeeds.
bool HistoryStore::remove(const std::vector<qint64>& ids) {
    if (!usable_) return false;
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    if (!db.transaction()) {
        fail(text(QT_TRANSLATE_NOOP("tolvarin::HistoryStore", "не удалось удалить запуски")),
             db.lastError());
        return false;
    }
    QSqlQuery query(db);
    query.prepare(QStringLiteral("DELETE FROM runs WHERE id = ?"));
    for (const qint64 id : ids) {
        // The statement is prepared once and reused; after each exec, addBindValue starts again
        // from the first placeholder.
        query.addBindValue(id);
        if (!query.exec()) {
            fail(text(QT_TRANSLATE_NOOP("tolvarin::HistoryStore", "не удалось удалить запуски")),
                 query.lastError());
            db.rollback();
            return false;
        }
    }
    if (!db.commit()) {
        fail(text(QT_TRANSLATE_NOOP("tolvarin::HistoryStore", "не удалось удалить запуски")),
             db.lastError());
        // A commit that fails, for instance because the database is busy, can leave the
        // transaction open, and the connection would go on holding its locks.
        db.rollback();
        return false;
    }
    return true;
}

// Gives the full documents in order of id, loading them all into memory. As with list, an empty
// array does not distinguish an empty history from a failure.
QJsonArray HistoryStore::allRuns() {
    QJsonArray runs;
    if (!usable_) return runs;
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    if (!query.exec(QStringLiteral("SELECT document FROM runs ORDER BY id"))) {
        fail(text(QT_TRANSLATE_NOOP("tolvarin::HistoryStore", "не удалось прочитать запуски")),
             query.lastError());
        return runs;
    }
    while (query.next()) {
        runs.append(
            runInFull(QJsonDocument::fromJson(query.value(0).toString().toUtf8()).object()));
    }
    return runs;
}

// Asks Qt for the driver without opening a database, so a missing plugin can be noticed early.
bool prepareHistoryDriver() { return QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")); }

QString defaultHistoryPath() {
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    // The XDG base directory rules say that a relative path in this variable is to be ignored, so
    // it is treated like an unset one.
    if (data.isEmpty() || !QDir::isAbsolutePath(data)) {
        data = QDir::homePath() + QStringLiteral("/.local/share");
    }
    return data + QStringLiteral("/tolvarin/history.sqlite");
}

// A chosen path is used as it stands, relative ones included; an empty variable counts as unset.
QString historyPathFromEnvironment() {
    const QString chosen = qEnvironmentVariable("TOLVARIN_HISTORY");
    return chosen.isEmpty() ? defaultHistoryPath() : chosen;
}

}  // namespace tolvarin
