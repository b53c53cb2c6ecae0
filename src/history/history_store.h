// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <vector>

class QSqlError;

namespace tolvarin {

// One line of the history's list.
struct HistoryEntry {
    qint64 id = 0;
    QString started;     // ISO 8601 with the local offset, as the run recorded it
    QString startedUtc;  // the same in UTC, for ordering
    QString drive;       // the drive the run wrote to
    QString fileSystemType;
    QString size;  // the size setting as typed; empty for the large-file preset
    std::optional<double> filesPerSecondMedian;
    QString outcome;
    // The run's workload in a few words ("4 writers, 1000 a folder, fsync, stat,read,delete,
    // limit 60 s, 2 passes stonewalled"), after a group's processes and hosts ("processes: 8,
    // hosts: 2"); empty for a run of one process without one.
    QString workload;
    QString note;  // the user's note on the run; empty for none
};

// The run history: an SQLite database (Qt's QSQLITE driver) that keeps every run's object of
// its result document. The schema's version is PRAGMA user_version and is brought up to date
// when the database is opened; the journal is a write-ahead log and a busy timeout lets
// concurrent runs wait for each other (see prepareHistoryDriver). Nothing here throws: a database
// that cannot be used says why in problem(), and a file that is no database, or a damaged one, is
// left as it is. A store belongs to the thread that made it.
class HistoryStore {
public:
    enum class Access { ReadWrite, ReadOnly };

    explicit HistoryStore(const QString& path, Access access = Access::ReadWrite,
                          int busyTimeoutMilliseconds = 5000);
    ~HistoryStore();
    HistoryStore(const HistoryStore&) = delete;
    HistoryStore& operator=(const HistoryStore&) = delete;

    const QString& path() const { return path_; }
    bool usable() const { return usable_; }
    // Why the database cannot be used or what last failed, naming the file.
    const QString& problem() const { return problem_; }

    // Adds a run (its object of a result document); its history id, or empty on failure.
    std::optional<qint64> record(const QJsonObject& run);
    // The runs, oldest first.
    std::vector<HistoryEntry> list();
    std::optional<QJsonObject> run(qint64 id);
    // Sets the note on run `id` (an empty one takes it away); false on failure or for a run that
    // is not there.
    bool setNote(qint64 id, const QString& note);
    // Takes the runs `ids` out of the history, all or none; false on failure.
    bool remove(const std::vector<qint64>& ids);
    QJsonArray allRuns();

    // The version of the schema this program writes.
    static int schemaVersion();

private:
    bool open(Access access, int busyTimeoutMilliseconds);
    bool migrate(int busyTimeoutMilliseconds);
    void fail(const QString& what, const QSqlError& error);

    QString path_;
    QString connection_;
    bool usable_ = false;
    int version_ = 0;  // the schema version of the database as it is open
    QString problem_;
};

// Readies Qt SQL: its first use is not safe from two threads at once, so a program that keeps
// its history from several threads calls this on its main thread before any of them starts.
// False when the SQLite driver is not installed.
bool prepareHistoryDriver();

// $XDG_DATA_HOME/tolvarin/history.sqlite (XDG_DATA_HOME defaults to ~/.local/share).
QString defaultHistoryPath();
// The history a front-end uses: TOLVARIN_HISTORY when set and not empty, else the default.
QString historyPathFromEnvironment();

}  // namespace tolvarin
