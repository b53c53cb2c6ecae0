// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/history_store.h"
#include "history/history_schema.h"
#include "language/user_language.h"
#include "results/run_document.h"
#include "support/past_run_document.h"
#include "support/test_files.h"
#include "support/tmpfs_mount.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <thread>

namespace tolvarin {
namespace {

// Tests the SQLite history of runs through `HistoryStore`, mostly on a database in a fresh
// temporary folder. Run documents made here, or read from result documents of past versions, are
// recorded by one store and read back by another, often opened read only. A second, plain
// connection looks at the tables directly, prepares files of older or newer schema versions, or
// holds a lock. Stores and connections are closed by inner scopes where the next step needs the
// file settled. Expected sentences are Russian except in the test that switches the language.
QJsonObject aRun(const QString& id, double median = 1234.5) {
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("chain"), id},
        {QStringLiteral("run_in_chain"), 1},
        {QStringLiteral("front_end"), QStringLiteral("cli")},
        {QStringLiteral("preset"), QStringLiteral("none")},
        {QStringLiteral("started"), QStringLiteral("2026-05-01T10:00:00.000+03:00")},
        {QStringLiteral("settings"),
         QJsonObject{{QStringLiteral("typed"),
                      QJsonObject{{QStringLiteral("size"), QStringLiteral("512")}}}}},
        {QStringLiteral("environment"),
         QJsonObject{{QStringLiteral("drive"),
                      QJsonObject{{QStringLiteral("path"), QStringLiteral("/mnt/usb")},
                                  {QStringLiteral("mount_point"), QStringLiteral("/mnt/usb")},
                                  {QStringLiteral("type"), QStringLiteral("vfat")}}}}},
        {QStringLiteral("statistics"),
         QJsonObject{{QStringLiteral("pass_files_per_second"),
                      QJsonObject{{QStringLiteral("median"), median}}}}},
        {QStringLiteral("latency"), QJsonValue()},
        {QStringLiteral("outcome"),
         QJsonObject{{QStringLiteral("result"), QStringLiteral("completed")}}},
    };
}

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    // A file that cannot be opened gives the same empty bytes as an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A second, plain connection to the same database, as another program would hold it.
class OtherConnection {
public:
    // Qt knows a connection by its name, and this name is fixed, so only one of these objects may
    // be alive at a time.
    explicit OtherConnection(const QString& path) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
        db.setDatabaseName(path);
        db.open();
    }
    ~OtherConnection() {
        // The handle is a temporary that dies with this statement; `removeDatabase` wants no
        // handle left to the connection it removes.
        QSqlDatabase::database(kName).close();
        QSqlDatabase::removeDatabase(kName);
    }
    // A statement that fails or finds no row gives an invalid value, which `toInt()` reads as 0
    // and `isNull()` as true.
    QVariant scalar(const QString& statement) {
        QSqlQuery query(QSqlDatabase::database(kName));
        // A query stands before its first row after `exec`; `next` must move onto it before
        // `value` can be read.
        if (!query.exec(statement) || !query.next()) return {};
        return query.value(0);
    }
    bool exec(const QString& statement) {
        return QSqlQuery(QSqlDatabase::database(kName)).exec(statement);
    }

private:
    inline static const QString kName = QStringLiteral("other");
};

// A run of 4 writers, 1000 files a folder, fsync, stat timed, 60 s a pass, the first cut short.
QJsonObject withWorkload(QJsonObject run) {
    // The run came by value, so the caller's object stays without a workload.
    run.insert(QStringLiteral("workload"),
               QJsonObject{{QStringLiteral("threads"), 4},
                           {QStringLiteral("writers"), 4},
                           {QStringLiteral("files_per_dir"), 1000},
                           {QStringLiteral("sync"), QStringLiteral("fsync")},
                           {QStringLiteral("phases"), QJsonArray{QStringLiteral("stat")}},
                           {QStringLiteral("time_limit_seconds"), 60},
                           {QStringLiteral("passes"),
                            QJsonArray{QJsonObject{{QStringLiteral("stonewall"), true}},
                                       QJsonObject{{QStringLiteral("stonewall"), false}}}}});
    return run;
}

class History : public ::testing::Test {
protected:
    // Neither "deep" nor "er" exists at first: a store that writes has to make the folders, while
    // tests that put a file there by hand make them first.
    QString path() const { return folder.path() + QStringLiteral("/deep/er/history.sqlite"); }
    QTemporaryDir folder;
};

TEST_F(History, ANewDatabaseGetsItsSchemaVersionAndAWriteAheadLogAndKeepsRuns) {
    {
        HistoryStore store(path());
        ASSERT_TRUE(store.usable()) << store.problem().toStdString();
        // `record` gives the id of the new row, counted from 1, or no value when it fails.
        EXPECT_EQ(store.record(aRun(QStringLiteral("a"))), 1);
        EXPECT_EQ(store.record(aRun(QStringLiteral("b"), 99.5)), 2);
    }
    OtherConnection other(path());
    EXPECT_EQ(other.scalar(QStringLiteral("PRAGMA user_version")).toInt(),
              HistoryStore::schemaVersion());
    // The write-ahead log mode is kept in the database file, so another connection sees it too.
    EXPECT_EQ(other.scalar(QStringLiteral("PRAGMA journal_mode")).toString(),
              QStringLiteral("wal"));

    HistoryStore reader(path(), HistoryStore::Access::ReadOnly);
    ASSERT_TRUE(reader.usable()) << reader.problem().toStdString();
    const std::vector<HistoryEntry> entries = reader.list();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].id, 1);
    EXPECT_EQ(entries[0].drive, QStringLiteral("/mnt/usb"));
    EXPECT_EQ(entries[0].fileSystemType, QStringLiteral("vfat"));
    EXPECT_EQ(entries[0].size, QStringLiteral("512"));
    // The start of 10:00 at +03:00 is listed in UTC, three hours back: 07:00.
    EXPECT_EQ(entries[0].startedUtc, QStringLiteral("2026-05-01T07:00:00.000Z"));
    EXPECT_EQ(entries[1].filesPerSecondMedian, 99.5);
    EXPECT_EQ(entries[1].outcome, QStringLiteral("completed"));
    // The whole document comes back, not just the columns the list shows.
    EXPECT_EQ(reader.run(2), aRun(QStringLiteral("b"), 99.5));
    // An id past the last row gives no value.
    EXPECT_FALSE(reader.run(3));
    EXPECT_EQ(reader.allRuns().size(), 2);
}

TEST_F(History, ReadingAMissingHistoryCreatesNothing) {
    HistoryStore reader(path(), HistoryStore::Access::ReadOnly);
    EXPECT_FALSE(reader.usable());
    EXPECT_TRUE(reader.problem().contains(path()));
    // SQLite would by itself create a missing file on opening; a reader must leave the disk as it
    // was.
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(History, ADatabaseOfTheCurrentVersionIsOpenedAsItIs) {
    { HistoryStore(path()).record(aRun(QStringLiteral("a"))); }
    HistoryStore again(path());
    ASSERT_TRUE(again.usable());
    // An id of 2 shows that the first row was kept: a schema made anew would have started again
    // from 1.
    EXPECT_EQ(again.record(aRun(QStringLiteral("b"))), 2);
    EXPECT_EQ(again.list().size(), 2u);
}

TEST_F(History, AFileThatIsNoDatabaseIsReportedWithItsPathAndNeverWritten) {
    // `QFile` makes no folders, so the path has to exist before the file is written.
    QDir().mkpath(QFileInfo(path()).absolutePath());
    QByteArray garbage;
    // The bytes run 3, 10, 17 and so on, wrapping at 256, so the file does not begin with SQLite's
    // header text.
    for (int i = 0; i < 8192; ++i) garbage.append(static_cast<char>(i * 7 + 3));
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(garbage);
    }
    {
        HistoryStore store(path());
        EXPECT_FALSE(store.usable());
        EXPECT_TRUE(store.problem().contains(path()));
        EXPECT_TRUE(store.problem().contains(QStringLiteral("не база истории или повреждена")))
            << store.problem().toStdString();
        // A store that is not usable can still be called: it records nothing and gives no value.
        EXPECT_FALSE(store.record(aRun(QStringLiteral("a"))));
    }
    // Byte for byte the same: a file that is not a history may be somebody's data and must not be
    // turned into one.
    EXPECT_EQ(bytesOf(path()), garbage);
    EXPECT_FALSE(QFile::exists(path() + QStringLiteral("-wal")));
}

TEST_F(History, ASchemaNewerThanTheProgramsIsLeftAlone) {
    { HistoryStore(path()).record(aRun(QStringLiteral("a"))); }
    {
        OtherConnection other(path());
        // Only the version number changes; the tables are still those of the program, so the
        // refusal rests on the number alone.
        ASSERT_TRUE(other.exec(QStringLiteral("PRAGMA user_version = 99")));
    }
    // Read after the other connection has closed. The last connection to close moves the log into
    // the main file, so the new version number is in these bytes.
    const QByteArray before = bytesOf(path());
    HistoryStore store(path());
    EXPECT_FALSE(store.usable());
    EXPECT_TRUE(store.problem().contains(QStringLiteral("версия схемы 99 новее")))
        << store.problem().toStdString();
    EXPECT_FALSE(store.record(aRun(QStringLiteral("b"))));
    EXPECT_EQ(bytesOf(path()), before);
}

// A history of the first version, whose runs had no workload, is brought up to date on opening:
// its runs stay, without a workload, and new runs keep theirs in the list.
TEST_F(History, AVersionOneHistoryKeepsItsRunsAndThenTakesWorkloads) {
    QDir().mkpath(QFileInfo(path()).absolutePath());
    {
        OtherConnection other(path());
        // The first entry of the migrations is the schema of version 1, so these statements build
        // the file as it stood before any upgrade.
        for (const QString& statement : historyMigrations().front()) {
            ASSERT_TRUE(other.exec(statement)) << statement.toStdString();
        }
        ASSERT_TRUE(other.exec(QStringLiteral(
            "INSERT INTO runs (uuid, chain, run_in_chain, started, started_utc, front_end, drive,"
            " mount_point, fs_type, size, outcome, document) VALUES ('old', 'old', 1,"
            " '2026-05-01T10:00:00.000+03:00', '2026-05-01T07:00:00.000Z', 'cli', '/mnt/usb',"
            " '/mnt/usb', 'vfat', '512', 'completed', '{}')")));
        // The statements above do not set the version here; without this line the file would not
        // count as version 1.
        ASSERT_TRUE(other.exec(QStringLiteral("PRAGMA user_version = 1")));
    }
    {
        // Read only, it is read as it is.
        HistoryStore reader(path(), HistoryStore::Access::ReadOnly);
        // A reader cannot upgrade the file, so its list has to work on a table that lacks the
        // workload and note columns.
        ASSERT_TRUE(reader.usable()) << reader.problem().toStdString();
        const std::vector<HistoryEntry> entries = reader.list();
        ASSERT_EQ(entries.size(), 1u) << reader.problem().toStdString();
        EXPECT_TRUE(entries[0].workload.isEmpty());
    }
    HistoryStore store(path());
    // Opening for writing has already run the remaining migrations by this point.
    ASSERT_TRUE(store.usable()) << store.problem().toStdString();
    const QJsonObject run = withWorkload(aRun(QStringLiteral("new")));
    EXPECT_EQ(store.record(run), 2);
    QJsonObject plain = aRun(QStringLiteral("plain"));
    // A workload of JSON null must be taken like a missing one and leave the list's text empty.
    plain.insert(QStringLiteral("workload"), QJsonValue());
    EXPECT_EQ(store.record(plain), 3);

    const std::vector<HistoryEntry> entries = store.list();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].fileSystemType, QStringLiteral("vfat"));
    EXPECT_TRUE(entries[0].workload.isEmpty());
    // Each part comes from one field of `withWorkload`: 4 writers, 1000 files a folder, fsync,
    // stat, the limit of 60 s, and the one pass of two whose `stonewall` is true.
    EXPECT_EQ(entries[1].workload,
              QStringLiteral("писателей: 4, 1000 в папке, fsync, stat, предел 60 сек., 1 проход "
                             "прерван по пределу"));
    EXPECT_TRUE(entries[2].workload.isEmpty());
    EXPECT_EQ(store.run(2), run);

    OtherConnection other(path());
    EXPECT_EQ(other.scalar(QStringLiteral("PRAGMA user_version")).toInt(),
              HistoryStore::schemaVersion());
    // Two passes, one with `stonewall` true, are counted as 1.
    EXPECT_EQ(
        other.scalar(QStringLiteral("SELECT stonewall_passes FROM runs WHERE id = 2")).toInt(), 1);
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT sync FROM runs WHERE id = 2")).toString(),
              QStringLiteral("fsync"));
    // The old row holds NULL, not 0, so a run without a known workload stays apart from one with a
    // number.
    EXPECT_TRUE(other.scalar(QStringLiteral("SELECT writers FROM runs WHERE id = 1")).isNull());
}

// A history file as the program of schema version 2 left it: the runs' table with the workload
// columns and no notes, written out here as that program wrote it.
void writeVersionTwoHistory(const QString& path) {
    // Closes at the end of the function, which also frees the connection name for the next
    // `OtherConnection`.
    OtherConnection other(path);
    for (const char* statement :
         {"CREATE TABLE runs (id INTEGER PRIMARY KEY AUTOINCREMENT, uuid TEXT NOT NULL UNIQUE,"
          " chain TEXT NOT NULL, run_in_chain INTEGER NOT NULL, started TEXT NOT NULL,"
          " started_utc TEXT NOT NULL, front_end TEXT NOT NULL, drive TEXT NOT NULL,"
          " mount_point TEXT NOT NULL, fs_type TEXT NOT NULL, size TEXT NOT NULL,"
          " files_per_second_median REAL, latency_p99_seconds REAL, outcome TEXT NOT NULL,"
          " document TEXT NOT NULL, writers INTEGER, files_per_dir INTEGER, sync TEXT,"
          " phases TEXT, time_limit_seconds REAL, stonewall_passes INTEGER)",
          "CREATE INDEX runs_by_start ON runs (started_utc)", "PRAGMA journal_mode=WAL",
          "INSERT INTO runs (uuid, chain, run_in_chain, started, started_utc, front_end, drive,"
          " mount_point, fs_type, size, files_per_second_median, outcome, document, writers,"
          " files_per_dir, sync, phases) VALUES ('old', 'old', 1,"
          " '2026-05-01T10:00:00.000+03:00', '2026-05-01T07:00:00.000Z', 'window',"
          " '/mnt/usb', '/mnt/usb', 'vfat', '512', 850.5, 'stopped', '{\"id\":\"old\"}', 2, 0,"
          " 'none', '')",
          "INSERT INTO runs (uuid, chain, run_in_chain, started, started_utc, front_end, drive,"
          " mount_point, fs_type, size, outcome, document) VALUES ('older', 'older', 1,"
          " '2026-04-01T10:00:00.000+03:00', '2026-04-01T07:00:00.000Z', 'cli', '/mnt/usb',"
          " '/mnt/usb', 'vfat', '512', 'refused', '{\"id\":\"older\"}')",
          "PRAGMA user_version = 2"}) {
        // `ASSERT_TRUE` leaves by a plain `return`, so this function has to return void.
        ASSERT_TRUE(other.exec(QString::fromUtf8(statement))) << statement;
    }
}

// A history of version 2 has no notes: read only, it is read as it is and takes none; opened to
// be written, it is brought up to date, keeps its runs and their documents, and takes notes.
TEST_F(History, AVersionTwoHistoryKeepsItsRunsAndThenTakesNotes) {
    QDir().mkpath(QFileInfo(path()).absolutePath());
    writeVersionTwoHistory(path());
    {
        HistoryStore reader(path(), HistoryStore::Access::ReadOnly);
        ASSERT_TRUE(reader.usable()) << reader.problem().toStdString();
        const std::vector<HistoryEntry> entries = reader.list();
        ASSERT_EQ(entries.size(), 2u) << reader.problem().toStdString();
        EXPECT_TRUE(entries[0].note.isEmpty());
        // The row's other workload columns are 0, 'none' and empty, and the text leaves such
        // values out: only the 2 writers are told.
        EXPECT_EQ(entries[0].workload, QStringLiteral("писателей: 2"));
        EXPECT_FALSE(reader.setNote(1, QStringLiteral("x")));
    }
    {
        OtherConnection other(path());
        // Neither the reading nor the refused note may have upgraded the file.
        EXPECT_EQ(other.scalar(QStringLiteral("PRAGMA user_version")).toInt(), 2);
    }
    HistoryStore store(path());
    ASSERT_TRUE(store.usable()) << store.problem().toStdString();
    EXPECT_TRUE(store.setNote(1, QStringLiteral("  после   замены\tкарты ")));
    // The history has ids 1 and 2 only. A note for a run that is not there is reported as failed,
    // unlike a removal, which passes over unknown ids.
    EXPECT_FALSE(store.setNote(7, QStringLiteral("нет такого")));
    const std::vector<HistoryEntry> entries = store.list();
    ASSERT_EQ(entries.size(), 2u);
    // One line: white space runs and line breaks become single blanks.
    EXPECT_EQ(entries[0].note, QStringLiteral("после замены карты"));
    EXPECT_EQ(entries[0].outcome, QStringLiteral("stopped"));
    EXPECT_EQ(entries[0].filesPerSecondMedian, 850.5);
    EXPECT_TRUE(entries[1].note.isEmpty());
    // The document is given back as stored, with its single key; the columns beside it are not
    // merged into it.
    EXPECT_EQ(store.run(1), (QJsonObject{{QStringLiteral("id"), QStringLiteral("old")}}));
    EXPECT_EQ(store.record(aRun(QStringLiteral("new"))), 3);

    // An empty note takes the note away.
    EXPECT_TRUE(store.setNote(1, QStringLiteral(" ")));
    OtherConnection other(path());
    EXPECT_EQ(other.scalar(QStringLiteral("PRAGMA user_version")).toInt(),
              HistoryStore::schemaVersion());
    // The number is written out here on purpose of the check: a new schema version fails this line
    // until the test is brought along, while the checks against `schemaVersion()` move by
    // themselves.
    EXPECT_EQ(HistoryStore::schemaVersion(), 3);
    // The note is a single blank, which shrinks to nothing and is stored as NULL rather than as an
    // empty string.
    EXPECT_TRUE(other.scalar(QStringLiteral("SELECT note FROM runs WHERE id = 1")).isNull());
}

// The runs of result documents of each version, as a run of this version records them and as a
// row an older version left: either reads back as the run that document gives.
class HistoryOfEveryVersion : public History, public ::testing::WithParamInterface<const char*> {};

TEST_P(HistoryOfEveryVersion, GivesTheRunAsTheDocumentDoes) {
    const QByteArray bytes =
        testing::fileBytes(testing::pastDocumentPath(QLatin1String(GetParam())));
    // Gives the runs in the form this version uses, whatever the version of the document.
    const std::optional<QJsonArray> runs = runsOfDocument(bytes, nullptr);
    // The test compares one run, so a document added to the list below must hold exactly one.
    ASSERT_TRUE(runs && runs->size() == 1);
    const QJsonObject run = runs->at(0).toObject();
    {
        HistoryStore store(path());
        ASSERT_TRUE(store.usable()) << store.problem().toStdString();
        EXPECT_EQ(store.record(run), 1);
        // Only makes a row with id 2; its document is replaced below by one in the older form.
        EXPECT_EQ(store.record(aRun(QStringLiteral("row of an older version"))), 2);
    }
    // The row of the program's own keeps the columns of its document, on one line.
    const QJsonObject stored = QJsonDocument::fromJson(bytes)
                                   .object()
                                   .value(QStringLiteral("runs"))
                                   .toArray()
                                   .at(0)
                                   .toObject();
    OtherConnection other(path());
    const QString row =
        other.scalar(QStringLiteral("SELECT document FROM runs WHERE id = 1")).toString();
    // Comparing the exact text pins the stored form as well as the content: columns, compact, no
    // line breaks.
    EXPECT_EQ(row.toUtf8(), QJsonDocument(runInColumns(run)).toJson(QJsonDocument::Compact));
    // Portions written as a list of objects would begin this way; in columns they do not.
    EXPECT_FALSE(row.contains(QStringLiteral("\"portions\":[{")));
    // A row as the document holds its run: one object a portion in version 2, as the program of
    // that version left its rows.
    QSqlQuery older(QSqlDatabase::database(QStringLiteral("other")));
    // Written past the store, which would itself have turned the document into columns.
    older.prepare(QStringLiteral("UPDATE runs SET document = ? WHERE id = 2"));
    // `stored` was parsed straight from the file without `runsOfDocument`, so it still has the
    // form of its own version.
    older.addBindValue(QString::fromUtf8(QJsonDocument(stored).toJson(QJsonDocument::Compact)));
    ASSERT_TRUE(older.exec());

    HistoryStore reader(path(), HistoryStore::Access::ReadOnly);
    // Row 1 is in columns and row 2 in the document's own form; both must read back as the same
    // run.
    EXPECT_EQ(reader.run(1), run);
    EXPECT_EQ(reader.run(2), run);
    EXPECT_EQ(reader.allRuns(), (QJsonArray{run, run}));
}

// The documents cover versions 2 to 4, with and without a workload; each name becomes a case of
// its own.
INSTANTIATE_TEST_SUITE_P(Documents, HistoryOfEveryVersion,
                         ::testing::Values("run-2-workload.json", "run-2-plain.json",
                                           "run-3-workload.json", "run-3-plain.json",
                                           "run-3-writers.json", "run-4-writers.json"));

// Runs leave the history all together; the others stay as they were, and an id that is not
// there costs nothing.
TEST_F(History, RemovedRunsLeaveTheHistoryAndTheOthersStay) {
    HistoryStore store(path());
    for (const char* id : {"a", "b", "c", "d"}) {
        ASSERT_TRUE(store.record(aRun(QString::fromLatin1(id))).has_value());
    }
    ASSERT_TRUE(store.setNote(3, QStringLiteral("оставить")));
    // Id 99 does not exist, yet the call succeeds and the other three runs go.
    EXPECT_TRUE(store.remove({1, 2, 4, 99}));
    const std::vector<HistoryEntry> entries = store.list();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].id, 3);
    // The note set on run 3 shows that the remaining row was left alone, not written anew.
    EXPECT_EQ(entries[0].note, QStringLiteral("оставить"));
    EXPECT_FALSE(store.run(1).has_value());
    // The ids of removed runs are never handed out again.
    EXPECT_EQ(store.record(aRun(QStringLiteral("e"))), 5);

    HistoryStore reader(path(), HistoryStore::Access::ReadOnly);
    EXPECT_FALSE(reader.remove({3}));
    // Runs 3 and 5 are left: the refused removal took nothing.
    EXPECT_EQ(reader.list().size(), 2u);
}

TEST_F(History, ALockHeldPastTheTimeoutFailsTheRecordAndSaysWhy) {
    { HistoryStore(path()).record(aRun(QStringLiteral("a"))); }
    OtherConnection other(path());
    // Takes the write lock and holds it until the COMMIT below, so any other writer has to wait.
    ASSERT_TRUE(other.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    {
        // The last argument is the lock timeout, set low so that the test does not wait out the
        // usual one.
        HistoryStore store(path(), HistoryStore::Access::ReadWrite, 50);
        EXPECT_FALSE(store.record(aRun(QStringLiteral("b"))));
        EXPECT_TRUE(store.problem().contains(path()));
        EXPECT_TRUE(store.problem().contains(QStringLiteral("занята другой программой")))
            << store.problem().toStdString();
        // The sentence is Russian but carries SQLite's own words, "database is locked", as the
        // cause.
        EXPECT_TRUE(store.problem().contains(QStringLiteral("locked")))
            << store.problem().toStdString();
    }
    ASSERT_TRUE(other.exec(QStringLiteral("COMMIT")));
    HistoryStore store(path(), HistoryStore::Access::ReadWrite, 50);
    // The failed record used up no id, so the next run gets 2.
    EXPECT_EQ(store.record(aRun(QStringLiteral("b"))), 2);
}

TEST_F(History, WritersOnSeveralThreadsAtOnceAllLand) {
    constexpr int kWriters = 4;
    constexpr int kRunsEach = 25;
    std::vector<std::thread> writers;
    writers.reserve(kWriters);
    // Counted by all the writers at once, hence atomic.
    std::atomic<int> landed{0};
    for (int w = 0; w < kWriters; ++w) {
        // `w` is copied, since the loop changes it while the threads run; the rest is taken by
        // reference and outlives them because of the join below.
        writers.emplace_back([&, w] {
            for (int i = 0; i < kRunsEach; ++i) {
                // A new store for each run, opened and closed on its own thread. No database
                // exists beforehand, so the first openings also compete to create the schema.
                HistoryStore store(path());
                // Ids such as "2-17" differ between threads and rounds; the table refuses a second
                // run with the same one.
                if (store.record(aRun(QStringLiteral("%1-%2").arg(w).arg(i)))) {
                    ++landed;
                } else {
                    ADD_FAILURE() << store.problem().toStdString();
                }
            }
        });
    }
    // All threads must be done before the count is read and the history listed.
    for (std::thread& writer : writers) writer.join();
    EXPECT_EQ(landed, kWriters * kRunsEach);
    HistoryStore reader(path(), HistoryStore::Access::ReadOnly);
    EXPECT_EQ(reader.list().size(), static_cast<std::size_t>(kWriters * kRunsEach));
}

TEST_F(History, AReadOnlyDatabaseFailsTheRecordAndKeepsItsRuns) {
    const QString where = folder.path() + QStringLiteral("/ro");
    QDir().mkpath(where);
    // A file system of its own can be made read only as a whole. Permission bits would not do:
    // mounting needs root, and root passes them by.
    testing::TmpfsMount mount(where.toStdString(), "size=1m");
    if (!mount.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
    const QString file = where + QStringLiteral("/history.sqlite");
    { HistoryStore(file).record(aRun(QStringLiteral("a"))); }
    // The kernel refuses to make a mount read only while a file on it is open for writing, so the
    // first store has to be closed by now.
    ASSERT_EQ(
        ::mount(nullptr, where.toUtf8().constData(), nullptr, MS_REMOUNT | MS_RDONLY, "size=1m"),
        0);
    const QByteArray before = bytesOf(file);
    HistoryStore store(file);
    EXPECT_FALSE(store.record(aRun(QStringLiteral("b"))));
    EXPECT_TRUE(store.problem().contains(file)) << store.problem().toStdString();
    EXPECT_TRUE(store.problem().contains(QStringLiteral("только для чтения")))
        << store.problem().toStdString();
    // The failed record must leave the database file exactly as it was.
    EXPECT_EQ(bytesOf(file), before);
}

// The history's sentences and its list's words in English, when the application holds the
// translation; what the database keeps is the same in every language.
TEST_F(History, SpeaksEnglishWhenTheApplicationDoes) {
    ASSERT_TRUE(useLanguage(Language::English));
    // Opened before anything is recorded: its sentence is about a history that does not exist yet.
    HistoryStore missing(path(), HistoryStore::Access::ReadOnly);
    const QString& missingProblem = missing.problem();
    {
        HistoryStore store(path());
        store.record(withWorkload(aRun(QStringLiteral("a"))));
    }
    HistoryStore reader(path(), HistoryStore::Access::ReadOnly);
    // The workload text is put together when the list is read, so the list has to be taken while
    // English is in use.
    const std::vector<HistoryEntry> entries = reader.list();
    QDir().mkpath(folder.path() + QStringLiteral("/garbage"));
    const QString garbage = folder.path() + QStringLiteral("/garbage/history.sqlite");
    {
        QFile file(garbage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(8192, 'x'));
    }
    HistoryStore damaged(garbage);
    const QString& damagedProblem = damaged.problem();
    // Back to Russian before the comparisons, so that a failing one cannot leave English to later
    // tests.
    ASSERT_TRUE(useLanguage(Language::Russian));

    EXPECT_EQ(missingProblem, path() + QStringLiteral(": no history there"));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(
        entries[0].workload,
        QStringLiteral("4 writers, 1000 a folder, fsync, stat, limit 60 s, 1 pass stonewalled"));
    // The words in brackets are SQLite's own and are English in either language; the rest is
    // translated.
    EXPECT_EQ(damagedProblem, garbage + QStringLiteral(" is not a history database or is damaged "
                                                       "(file is not a database); it is left as "
                                                       "it is"));
}

}  // namespace
}  // namespace tolvarin

int main(int argc, char** argv) {
    // Qt SQL loads its driver as a plugin, which needs an application object, and readies it on
    // this thread before the writers start.
    QCoreApplication application(argc, argv);
    tolvarin::prepareHistoryDriver();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
