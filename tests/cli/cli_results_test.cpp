// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/cli_output.h"
#include "support/cli_process.h"
#include "support/cli_run.h"
#include "support/past_documents.h"
#include "support/tmpfs_mount.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace {

using tolvarin::testing::CliResult;
using tolvarin::testing::englishEnvironment;
using tolvarin::testing::withoutProgramFolderLine;

// Gives an empty array when the file cannot be opened, so a missing file and an empty one look the
// same to callers.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Text that does not parse gives an empty object, and looking up "runs" in it gives an empty
// array. Broken output therefore shows up as a wrong size in the tests and not as a crash.
QJsonObject documentOf(const QByteArray& json) { return QJsonDocument::fromJson(json).object(); }

// Runs the real command line in a private environment. Tests may change the environment member
// between runs, and the next process started picks up the change. Starting and finishing are
// separate steps so that several processes can be alive at once; run() joins them for the usual
// case.
class Results : public ::testing::Test {
protected:
    // The members are built before this body runs, so the scratch folder already exists. Pointing
    // the data home into it keeps the default history out of the caller's own, and removing the
    // history variable lets that default take effect.
    Results() {
        environment = englishEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
        environment.remove(QStringLiteral("TOLVARIN_HISTORY"));
    }

    // Only joins the name to the scratch folder; nothing is created, so a test can also name
    // things that must not exist.
    QString path(const QString& name) const { return scratch.path() + QLatin1Char('/') + name; }
    // Holds as long as the constructor's data home is in force; a test that changes it must work
    // out the new place itself.
    QString defaultHistory() const { return path(QStringLiteral("data/tolvarin/history.sqlite")); }
    QString logPath() const { return program.path() + QStringLiteral("/Лог.txt"); }

    // A run of 2 passes with 3 portions each, the numbers behind the counts expected below. The
    // default portion completes, while "7" is refused with exit code 1. Tests append further
    // options to the list.
    QStringList small(const QString& filesPortion = QStringLiteral("1")) const {
        return {QStringLiteral("--files-portion"),  filesPortion,
                QStringLiteral("--portion-count"),  QStringLiteral("3"),
                QStringLiteral("--passes"),         QStringLiteral("2"),
                QStringLiteral("--drive"),          drive.path(),
                QStringLiteral("--program-folder"), program.path()};
    }

    // Returns without waiting. The process is held by pointer because a QProcess can be neither
    // copied nor moved, and destroying it while it still runs kills it.
    std::unique_ptr<QProcess> start(const QStringList& arguments) const {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        process->start(QStringLiteral(TOLVARIN_CLI_PATH), arguments);
        return process;
    }

    // Waits up to two minutes, and also gives a default result if the process never started. The
    // program folder line is taken off standard error, which lets tests expect it to be empty or
    // to hold just one line.
    static CliResult finish(QProcess& process) {
        if (!process.waitForFinished(120000)) return {};
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                withoutProgramFolderLine(QString::fromUtf8(process.readAllStandardError()))};
    }

    // The temporary pointer lives until the end of the full expression, so the process outlasts
    // the call that reads it.
    CliResult run(const QStringList& arguments) const { return finish(*start(arguments)); }

    // Asks the command line itself for the list instead of opening the database. The header is
    // dropped with mid(1), the padding is collapsed and the first field taken, so a row "  1  ..."
    // gives "1". A failed listing gives an empty list.
    QStringList historyIds(const QString& history) const {
        const CliResult list =
            run({QStringLiteral("--history"), history, QStringLiteral("history")});
        QStringList ids;
        for (const QString& line : list.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(1)) {
            ids << line.simplified().section(QLatin1Char(' '), 0, 0);
        }
        return ids;
    }

    QProcessEnvironment environment;
    QTemporaryDir scratch;
    QTemporaryDir drive;
    QTemporaryDir program;
};

// The folder line is already stripped, so the empty standard error means no other message was
// printed. The log must still be written when the document takes the place of the usual lines.
TEST_F(Results, AJsonOutputFormatPutsOnlyTheDocumentOnStandardOutput) {
    const CliResult result =
        run(small() + QStringList{QStringLiteral("--output-format"), QStringLiteral("json")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();
    const QJsonObject document = documentOf(result.out.toUtf8());
    EXPECT_EQ(document.value(QStringLiteral("schema")).toString(),
              QStringLiteral("tolvarin.run/4"));
    const QJsonArray runs = document.value(QStringLiteral("runs")).toArray();
    ASSERT_EQ(runs.size(), 1);
    // Two passes were asked for in small().
    EXPECT_EQ(runs[0].toObject().value(QStringLiteral("passes")).toArray().size(), 2);
    EXPECT_TRUE(bytesOf(logPath()).startsWith("\"**********\"\r\n"));
}

TEST_F(Results, ACsvOutputFormatGivesAHeaderAndARowPerPassAndPortion) {
    const CliResult result =
        run(small() + QStringList{QStringLiteral("--output-format"), QStringLiteral("csv")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // CSV rows end in CR LF, so a plain line feed would leave the rows joined and fail the count.
    const QStringList rows = result.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // One header, then 2 passes of 3 portions: 1 + 6 = 7.
    ASSERT_EQ(rows.size(), 1 + 2 * 3);
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("run_id,")));
    // With the header at index 0, pass 1 takes rows 1 to 3 and pass 2 rows 4 to 6, so the last row
    // must carry pass 2.
    EXPECT_TRUE(rows[6].contains(QStringLiteral(",completed,2,")));
}

// The usual lines stay on standard output, and the run's id ties the two files together.
TEST_F(Results, DocumentFilesGoBesideTheLinesAndTellTheSameRun) {
    const CliResult result =
        run(small() + QStringList{QStringLiteral("--json"), path(QStringLiteral("run.json")),
                                  QStringLiteral("--csv"), path(QStringLiteral("run.csv"))});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.out.endsWith(QStringLiteral("Запись в лог - успешно.\n")));
    // If the file is missing or holds no runs, each lookup falls back to an empty value, and the
    // check of the id below fails.
    const QJsonObject recorded = documentOf(bytesOf(path(QStringLiteral("run.json"))))
                                     .value(QStringLiteral("runs"))
                                     .toArray()
                                     .at(0)
                                     .toObject();
    const QString id = recorded.value(QStringLiteral("id")).toString();
    // An empty id would reduce the row check below to looking for a leading comma.
    EXPECT_FALSE(id.isEmpty());
    const QStringList rows = QString::fromUtf8(bytesOf(path(QStringLiteral("run.csv"))))
                                 .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 7);
    // The comma is part of the prefix so that an id cannot match a longer one that starts with the
    // same characters.
    for (const QString& row : rows.mid(1)) EXPECT_TRUE(row.startsWith(id + QLatin1Char(',')));
}

// A folder that takes files when the options are read but has no inode left when the documents
// come: the failure shows only once the run is over, and costs it nothing.
TEST_F(Results, ADocumentThatCannotBeWrittenKeepsTheRunAndItsLog) {
    const QString full = path(QStringLiteral("full"));
    ASSERT_TRUE(QDir().mkpath(full));
    // The root folder of the tmpfs uses up the single inode. The folder exists and is writable,
    // yet creating any file in it fails with "No space left on device".
    const tolvarin::testing::TmpfsMount tmpfs(full.toStdString(), "size=1m,nr_inodes=1");
    if (!tmpfs.mounted()) GTEST_SKIP() << "needs root to mount a tmpfs";
    const CliResult unwritable =
        run(small() + QStringList{QStringLiteral("--json"), full + QStringLiteral("/run.json")});
    // Code 5 sets this apart from a refused run, which ends with 1, and from a usage error, which
    // ends with 2.
    EXPECT_EQ(unwritable.exitCode, 5);
    EXPECT_TRUE(
        unwritable.err.contains(full + QStringLiteral("/run.json: No space left on device")))
        << unwritable.err.toStdString();
    EXPECT_TRUE(unwritable.out.endsWith(QStringLiteral("Запись в лог - успешно.\n")));
    // Hidden entries are included, so a temporary file left behind would be noticed as well.
    EXPECT_TRUE(QDir(full).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));

    // Exports from the default history in the scratch data home, where the run above was recorded
    // although its document failed.
    const CliResult exported = run(
        {QStringLiteral("history"), QStringLiteral("export"), full + QStringLiteral("/all.csv")});
    EXPECT_EQ(exported.exitCode, 5);
    EXPECT_EQ(exported.err, QStringLiteral("tolvarin-cli: ") + full +
                                QStringLiteral("/all.csv: No space left on device\n"));
    EXPECT_TRUE(QDir(full).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

// Goes up the order of precedence: the default place, then the variable, then the option over the
// variable, and last no history at all.
TEST_F(Results, TheHistoryLiesWhereTheUserSaysAndNowhereWithoutIt) {
    ASSERT_EQ(run(small()).exitCode, 0);
    EXPECT_TRUE(QFile::exists(defaultHistory()));

    environment.insert(QStringLiteral("TOLVARIN_HISTORY"), path(QStringLiteral("env.sqlite")));
    ASSERT_EQ(run(small()).exitCode, 0);
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("env.sqlite"))));

    ASSERT_EQ(
        run(small() + QStringList{QStringLiteral("--history"), path(QStringLiteral("opt.sqlite"))})
            .exitCode,
        0);
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("opt.sqlite"))));
    // Just one run is listed here, so the run given the option did not also write to the file
    // named by the variable.
    EXPECT_EQ(historyIds(path(QStringLiteral("env.sqlite"))), QStringList{QStringLiteral("1")});

    environment.remove(QStringLiteral("TOLVARIN_HISTORY"));
    // The first data home already holds a history, so a fresh one is needed for the absence of a
    // folder to prove anything.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("other")));
    ASSERT_EQ(run(small() + QStringList{QStringLiteral("--no-history")}).exitCode, 0);
    EXPECT_FALSE(QDir(path(QStringLiteral("other"))).exists());
}

// Records one completed and one refused run, then reads them back through the list, show and
// export. The run ids 1 and 2 follow from the order of these first two runs.
TEST_F(Results, HistoryListsShowsAndExportsTheRecordedRuns) {
    const QString history = path(QStringLiteral("h.sqlite"));
    const QStringList withHistory{QStringLiteral("--history"), history};
    ASSERT_EQ(run(small() + withHistory).exitCode, 0);
    // A refused run exits with 1 but is recorded all the same, which is why the list has two rows.
    ASSERT_EQ(run(small(QStringLiteral("7")) + withHistory).exitCode, 1);

    const CliResult list = run(withHistory + QStringList{QStringLiteral("history")});
    ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
    const QStringList lines = list.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One header and two runs; the lines are indexed below, so a wrong count has to end the test
    // here.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].simplified(),
              QStringLiteral("№ начало диск ФС размер файлов/с, медиана итог нагрузка"));
    EXPECT_TRUE(lines[1].trimmed().startsWith(QStringLiteral("1 ")));
    EXPECT_TRUE(lines[1].contains(drive.path()));
    // Outcomes in words and times in local time, as the locale writes them (en_US here), to the
    // second; the documents keep their own words.
    EXPECT_TRUE(lines[1].simplified().endsWith(QStringLiteral("завершён -")));
    EXPECT_TRUE(lines[2].simplified().endsWith(QStringLiteral("отказ -")));
    // Matches the id, then the time with a 12-hour clock and seconds, then the slash that starts
    // the drive's path. A time without seconds or in another order fails.
    const QRegularExpression localTime(
        QStringLiteral("^ +[12] +\\d{1,2}/\\d{1,2}/\\d\\d \\d{1,2}:\\d\\d:\\d\\d [AP]M +/"));
    EXPECT_TRUE(localTime.match(lines[1]).hasMatch()) << lines[1].toStdString();
    EXPECT_TRUE(localTime.match(lines[2]).hasMatch()) << lines[2].toStdString();
    const CliResult english =
        run(withHistory + QStringList{QStringLiteral("--language"), QStringLiteral("en"),
                                      QStringLiteral("history")});
    ASSERT_EQ(english.exitCode, 0) << english.err.toStdString();
    const QStringList englishLines = english.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(englishLines.size(), 3);
    EXPECT_EQ(englishLines[0].simplified(),
              QStringLiteral("id started drive fs size files/s median outcome workload"));
    EXPECT_TRUE(englishLines[1].simplified().endsWith(QStringLiteral("completed -")));
    EXPECT_TRUE(englishLines[2].simplified().endsWith(QStringLiteral("refused -")));
    // Cuts at the first slash that follows two spaces, which is where the drive's path begins; the
    // slashes inside the time have no spaces before them. What is left, the id and the time, must
    // not depend on the language.
    EXPECT_EQ(englishLines[1].section(QStringLiteral("  /"), 0, 0),
              lines[1].section(QStringLiteral("  /"), 0, 0));

    // Without an output format, show prints the JSON document, and it keeps the word "refused"
    // where the Russian list translates it.
    const CliResult shown =
        run(withHistory +
            QStringList{QStringLiteral("history"), QStringLiteral("show"), QStringLiteral("2")});
    ASSERT_EQ(shown.exitCode, 0);
    const QJsonArray runs = documentOf(shown.out.toUtf8()).value(QStringLiteral("runs")).toArray();
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0]
                  .toObject()
                  .value(QStringLiteral("outcome"))
                  .toObject()
                  .value(QStringLiteral("result")),
              QStringLiteral("refused"));

    const CliResult csv =
        run(withHistory + QStringList{QStringLiteral("history"), QStringLiteral("show"),
                                      QStringLiteral("1"), QStringLiteral("--output-format"),
                                      QStringLiteral("csv")});
    // Every row ends in CR LF, the header included: 1 + 2 * 3 = 7.
    EXPECT_EQ(csv.out.count(QStringLiteral("\r\n")), 7);

    ASSERT_EQ(run(withHistory + QStringList{QStringLiteral("history"), QStringLiteral("export"),
                                            path(QStringLiteral("all.csv"))})
                  .exitCode,
              0);
    EXPECT_EQ(bytesOf(path(QStringLiteral("all.csv"))).count("\r\n"),
              7);  // the refused run has no rows

    // A well-formed id that is not recorded ends with 4, while an id that is no number is a usage
    // error with 2.
    const CliResult missing =
        run(withHistory +
            QStringList{QStringLiteral("history"), QStringLiteral("show"), QStringLiteral("9")});
    EXPECT_EQ(missing.exitCode, 4);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("запуска 9 нет в истории")));
}

TEST_F(Results, ConcurrentRunsAllLandInTheHistory) {
    const QString history = path(QStringLiteral("shared.sqlite"));
    // Each process gets its own folder as drive and program folder, so the history is all they
    // share. The folders are declared before the processes and so are destroyed after them.
    std::vector<std::unique_ptr<QTemporaryDir>> drives;
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int i = 0; i < 4; ++i) {
        drives.push_back(std::make_unique<QTemporaryDir>());
        processes.push_back(
            start({QStringLiteral("--files-portion"), QStringLiteral("1"),
                   QStringLiteral("--portion-count"), QStringLiteral("3"),
                   QStringLiteral("--passes"), QStringLiteral("1"), QStringLiteral("--drive"),
                   drives.back()->path(), QStringLiteral("--program-folder"), drives.back()->path(),
                   QStringLiteral("--history"), history}));
    }
    // All four are already running by now; waiting for them in turn does not make them run one
    // after another.
    for (auto& process : processes) {
        const CliResult result = finish(*process);
        EXPECT_EQ(result.exitCode, 0);
        // A run that could not be recorded still exits with 0, so a complaint on standard error is
        // looked for separately.
        EXPECT_FALSE(result.err.contains(QStringLiteral("история"))) << result.err.toStdString();
    }
    // Four distinct ids in sequence show that no run was lost and none was written twice.
    EXPECT_EQ(historyIds(history), (QStringList{QStringLiteral("1"), QStringLiteral("2"),
                                                QStringLiteral("3"), QStringLiteral("4")}));
}

TEST_F(Results, ACorruptHistoryIsReportedOnceAndCostsTheRunNothing) {
    const QString history = path(QStringLiteral("corrupt.sqlite"));
    // Ten thousand bytes of "x" carry no SQLite header, so the library reports that the file is
    // not a database.
    QByteArray garbage(10000, 'x');
    {
        // The inner scope closes the file, and so flushes it, before another process reads it.
        QFile file(history);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(garbage);
    }
    // A run without history sets the number of lines to expect from the run with the damaged one.
    const CliResult normal = run(small() + QStringList{QStringLiteral("--no-history")});
    // Removes the first run's log so that the count below covers the second run alone.
    QFile::remove(logPath());

    const CliResult result = run(small() + QStringList{QStringLiteral("--history"), history});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out.count(QLatin1Char('\n')), normal.out.count(QLatin1Char('\n')));
    EXPECT_TRUE(result.out.endsWith(QStringLiteral("Запись в лог - успешно.\n")));
    EXPECT_EQ(result.err,
              QStringLiteral("tolvarin-cli: история: ") + history +
                  QStringLiteral(" — не база истории или повреждена (file is not a database); "
                                 "файл оставлен как есть; запуск в неё не записан\n"));
    // The log has three more lines than standard output less its last one: 10 lines on the screen
    // mean 3 + 10 - 1 = 12 in the log.
    EXPECT_EQ(bytesOf(logPath()).count("\r\n"), 3 + result.out.count(QLatin1Char('\n')) - 1);
    // The damaged file has to stay byte for byte as it was, neither repaired nor replaced.
    EXPECT_EQ(bytesOf(history), garbage);

    // A preset's runs would all say the same: it is said once, here in English.
    QFile(program.path() + QStringLiteral("/File.20GB")).open(QIODevice::WriteOnly);
    const CliResult preset =
        run(small() + QStringList{QStringLiteral("--history"), history, QStringLiteral("--preset"),
                                  QStringLiteral("large-file"), QStringLiteral("--language"),
                                  QStringLiteral("en")});
    EXPECT_EQ(preset.exitCode, 0);
    EXPECT_EQ(preset.err.count(QStringLiteral("history:")), 1) << preset.err.toStdString();
    EXPECT_TRUE(preset.err.contains(
        QStringLiteral("tolvarin-cli: history: ") + history +
        QStringLiteral(" is not a history database or is damaged (file is not a database); it is "
                       "left as it is; the run is not recorded\n")))
        << preset.err.toStdString();
    EXPECT_EQ(bytesOf(history), garbage);
}

// The history is made while the folder is writable and the mount is then turned read-only. A
// recorded run has to exist first, so the order of these steps matters.
TEST_F(Results, AReadOnlyHistoryCostsTheRunNothing) {
    const QString where = path(QStringLiteral("ro"));
    QDir().mkpath(where);
    tolvarin::testing::TmpfsMount mount(where.toStdString(), "size=1m");
    // Skips without the right to mount, since nothing below can be checked without the read-only
    // folder.
    if (!mount.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
    const QString history = where + QStringLiteral("/history.sqlite");
    ASSERT_EQ(run(small() + QStringList{QStringLiteral("--history"), history}).exitCode, 0);
    // For a remount the source and the file system type are ignored, hence the null pointers; the
    // mount stays in place with its files and only refuses writes.
    ASSERT_EQ(
        ::mount(nullptr, where.toUtf8().constData(), nullptr, MS_REMOUNT | MS_RDONLY, "size=1m"),
        0);
    const QByteArray before = bytesOf(history);
    QFile::remove(logPath());

    const CliResult result = run(small() + QStringList{QStringLiteral("--history"), history});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.out.endsWith(QStringLiteral("Запись в лог - успешно.\n")));
    EXPECT_TRUE(result.err.startsWith(QStringLiteral("tolvarin-cli: история: ") + history))
        << result.err.toStdString();
    // Just one line of complaint, with the program folder line already removed by finish().
    EXPECT_EQ(result.err.count(QLatin1Char('\n')), 1);
    EXPECT_EQ(bytesOf(logPath()).count("\r\n"), 3 + result.out.count(QLatin1Char('\n')) - 1);
    EXPECT_EQ(bytesOf(history), before);
    // Listing still works on the read-only history and shows the first run alone.
    EXPECT_EQ(historyIds(history), QStringList{QStringLiteral("1")});
}

// A run compared with the same run in a document of the other version: nothing tells them apart
// but their names, for a document of the columns of version 3 and one of the objects of version 2.
TEST(CompareDocuments, TheSameRunInDocumentsOfEveryVersionComparesAsItself) {
    // Both kinds have a document of each version under the same name but for the number, such as
    // run-2-plain.json and run-3-plain.json.
    for (const char* kind : {"workload", "plain"}) {
        SCOPED_TRACE(kind);
        const QString older =
            tolvarin::testing::pastDocumentPath(QStringLiteral("run-2-%1.json").arg(kind));
        const QString newer =
            tolvarin::testing::pastDocumentPath(QStringLiteral("run-3-%1.json").arg(kind));
        // Returns the comparison's lines without the one that names the runs. It uses EXPECT
        // because an ASSERT returns without a value, which does not compile in a lambda that
        // returns a list.
        const auto compared = [](const QString& a, const QString& b) {
            const CliResult result = tolvarin::testing::runCli({QStringLiteral("compare"), a, b});
            EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
            QStringList lines = result.out.split(QLatin1Char('\n'));
            // value(1) gives an empty string when there are too few lines, so a short output fails
            // here instead of reading past the end.
            EXPECT_TRUE(lines.value(1).startsWith(QStringLiteral("запуск ")));
            lines.removeAt(1);  // the runs' names
            return lines;
        };
        const QStringList itself = compared(older, older);
        EXPECT_TRUE(itself.contains(QStringLiteral("различия в настройках: нет")));
        // Guards the equalities below: a comparison that printed almost nothing would also equal
        // itself.
        EXPECT_GT(itself.size(), 10);
        // With the baseline this covers all four pairings of the two documents, so neither the
        // version nor the side a document stands on may change a number.
        EXPECT_EQ(compared(older, newer), itself);
        EXPECT_EQ(compared(newer, older), itself);
        EXPECT_EQ(compared(newer, newer), itself);
    }
}

TEST_F(Results, CompareTakesDocumentsAndHistoryIds) {
    const QString history = path(QStringLiteral("h.sqlite"));
    // Leaves the same run in two forms, as id 1 in the history and as a.json, which the comparison
    // by id relies on.
    ASSERT_EQ(run(small() + QStringList{QStringLiteral("--history"), history,
                                        QStringLiteral("--json"), path(QStringLiteral("a.json"))})
                  .exitCode,
              0);
    // Creates an empty file in the program folder before the preset runs; the temporary object
    // closes it at the end of the statement.
    QFile(program.path() + QStringLiteral("/File.20GB")).open(QIODevice::WriteOnly);
    ASSERT_EQ(run(small() + QStringList{QStringLiteral("--no-history"), QStringLiteral("--preset"),
                                        QStringLiteral("large-file"), QStringLiteral("--json"),
                                        path(QStringLiteral("preset.json"))})
                  .exitCode,
              0);

    // The ":2" after the path picks the second run in the preset's document, and the comparison
    // names it the same way.
    const CliResult compared = run({QStringLiteral("--history"), history, QStringLiteral("compare"),
                                    path(QStringLiteral("a.json")),
                                    path(QStringLiteral("preset.json")) + QStringLiteral(":2")});
    ASSERT_EQ(compared.exitCode, 0) << compared.err.toStdString();
    const QStringList lines = compared.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_TRUE(lines[1].contains(QStringLiteral("preset.json:2")));
    // The line break right after the colon means that a list of differences follows; without
    // differences the same line ends in "нет", as checked further down.
    EXPECT_TRUE(compared.out.contains(QStringLiteral("различия в настройках:\n")));
    EXPECT_TRUE(compared.out.contains(QStringLiteral("  preset ")));
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("Итог: ")));

    const CliResult byId = run({QStringLiteral("--history"), history, QStringLiteral("compare"),
                                QStringLiteral("1"), path(QStringLiteral("a.json"))});
    ASSERT_EQ(byId.exitCode, 0) << byId.err.toStdString();
    // The id and the document stand for one run, so no setting may differ.
    EXPECT_TRUE(byId.out.contains(QStringLiteral("различия в настройках: нет\n")));
    const CliResult english = run(
        {QStringLiteral("--history"), history, QStringLiteral("--language"), QStringLiteral("en"),
         QStringLiteral("compare"), QStringLiteral("1"), path(QStringLiteral("a.json"))});
    ASSERT_EQ(english.exitCode, 0) << english.err.toStdString();
    EXPECT_TRUE(english.out.contains(QStringLiteral("\nsettings that differ: none\n")));
    EXPECT_TRUE(english.out.contains(QStringLiteral("\nfiles/s median ")));
    // Either verdict is accepted for a run set against itself, but not one that calls a side
    // faster.
    EXPECT_TRUE(english.out.contains(QStringLiteral("\nVerdict: A and B are equally fast.\n")) ||
                english.out.contains(QStringLiteral("\nVerdict: undecided")))
        << english.out.toStdString();

    // The argument is neither an id in the history nor a readable document, which ends with 4, as
    // an unknown id does in history show.
    const CliResult unknown = run({QStringLiteral("--history"), history, QStringLiteral("compare"),
                                   QStringLiteral("1"), path(QStringLiteral("nothing.json"))});
    EXPECT_EQ(unknown.exitCode, 4);
    EXPECT_TRUE(
        unknown.err.contains(QStringLiteral("ни номер в истории, ни документ результатов")));

    {
        QFile notes(path(QStringLiteral("notes.json")));
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        // Valid JSON that even has a "runs" array, but no schema name, so the refusal must come
        // from checking the schema and not from parsing.
        notes.write("{\"runs\": []}");
    }
    // The second argument names a run too, yet the error expected below speaks of the first one
    // alone.
    const CliResult notADocument =
        run({QStringLiteral("--language"), QStringLiteral("en"), QStringLiteral("compare"),
             path(QStringLiteral("notes.json")), QStringLiteral("1")});
    EXPECT_EQ(notADocument.exitCode, 4);
    EXPECT_EQ(notADocument.err, QStringLiteral("tolvarin-cli: ") +
                                    path(QStringLiteral("notes.json")) +
                                    QStringLiteral(": not a tolvarin.run/4 document\n"));
}

// Every file the command line is to write is looked at before anything is made: one that
// cannot be written is a usage error naming its option, and no run, log or history is left.
TEST_F(Results, AnOutputThatCannotBeWrittenStopsTheCommandLineBeforeAnything) {
    const QString readOnly = path(QStringLiteral("ro"));
    const QString fifo = path(QStringLiteral("pipe.csv"));
    // The second folder bears the name of a document, which gives the case of a path already taken
    // by a directory.
    ASSERT_TRUE(QDir().mkpath(readOnly) && QDir().mkpath(path(QStringLiteral("taken.json"))));
    // Opening a FIFO for writing waits for a reader, so an output tried by simply opening it could
    // hang the command line.
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0644), 0);
    // A read-only mount refuses writes even to root, whom permission bits would not stop. Without
    // the right to mount, only the case that needs it is left out.
    const tolvarin::testing::TmpfsMount mount(readOnly.toStdString(), "size=64k", MS_RDONLY);
    // Holds a command line and the exact standard error it has to give, apart from the program
    // folder line.
    struct Case {
        QStringList arguments;
        QString said;
    };
    std::vector<Case> cases{
        {small() + QStringList{QStringLiteral("--json"), QStringLiteral("/no/such/folder/x.json")},
         QStringLiteral("tolvarin-cli: --json: нет такой папки: /no/such/folder\n")},
        {small() + QStringList{QStringLiteral("--language"), QStringLiteral("en"),
                               QStringLiteral("--json"), QStringLiteral("/no/such/folder/x.json")},
         QStringLiteral("tolvarin-cli: --json: no such folder: /no/such/folder\n")},
        {small() + QStringList{QStringLiteral("--csv"), fifo},
         QStringLiteral("tolvarin-cli: --csv: ") + fifo +
             QStringLiteral(": не обычный файл, а канал (FIFO)\n")},
        {small() + QStringList{QStringLiteral("--json"), path(QStringLiteral("taken.json"))},
         QStringLiteral("tolvarin-cli: --json: ") + path(QStringLiteral("taken.json")) +
             QStringLiteral(": не обычный файл, а папка\n")},
        {QStringList{QStringLiteral("history"), QStringLiteral("export"), fifo},
         QStringLiteral("tolvarin-cli: history export: ") + fifo +
             QStringLiteral(": не обычный файл, а канал (FIFO)\n")},
    };
    // Added only once the mount is there; otherwise the folder would be writable and the run would
    // go ahead.
    if (mount.mounted()) {
        cases.push_back(
            {small() + QStringList{QStringLiteral("--csv"), readOnly + QStringLiteral("/run.csv")},
             QStringLiteral("tolvarin-cli: --csv: в папку нельзя писать: ") + readOnly +
                 QStringLiteral(": Read-only file system\n")});
    }
    // The cases share one fixture, so anything left by an earlier case would also fail the ones
    // after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const CliResult result = run(c.arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.err, c.said);
        EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
        EXPECT_FALSE(QFile::exists(logPath()));
        // The default history would create this folder, so its absence shows that no history was
        // opened for writing.
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("data"))));
        EXPECT_TRUE(QDir(drive.path()).isEmpty());
    }
    struct stat st;
    // Uses lstat to look at the entry itself: the FIFO has to be still in place and not replaced
    // by a regular file.
    ASSERT_EQ(lstat(fifo.toLocal8Bit().constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(Results, UsageErrorsOfTheNewOptionsSayWhatIsWrongInOneLine) {
    // In order: two options that exclude each other, an unknown format, an id that is no number, a
    // missing id, a history command told to use no history, and a comparison with one side only.
    for (const QStringList& arguments :
         {QStringList{QStringLiteral("--history"), path(QStringLiteral("h")),
                      QStringLiteral("--no-history")},
          QStringList{QStringLiteral("--output-format"), QStringLiteral("xml")},
          QStringList{QStringLiteral("history"), QStringLiteral("show"), QStringLiteral("abc")},
          QStringList{QStringLiteral("history"), QStringLiteral("show")},
          QStringList{QStringLiteral("--no-history"), QStringLiteral("history")},
          QStringList{QStringLiteral("compare"), QStringLiteral("1")}}) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const CliResult result = run(arguments);
        EXPECT_EQ(result.exitCode, 2);
        // Only the number of lines is checked, not the wording: one error must not bring the whole
        // help text with it.
        EXPECT_EQ(result.err.count(QLatin1Char('\n')), 1) << result.err.toStdString();
    }
}

}  // namespace
