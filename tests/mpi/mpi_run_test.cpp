// SPDX-License-Identifier: GPL-3.0-or-later
#include "mpi_job.h"
#include "support/expected_texts.h"
#include "support/ext4_loop_mount.h"
#include "support/tmpfs_mount.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <csignal>
#include <memory>
#include <ostream>

namespace tolvarin {
namespace {

namespace expected = tolvarin::expected;
using testing::JobResult;
using testing::longRun;
using testing::MpiJob;
using testing::privateFoldersIn;
using testing::rankOnceCopying;
using testing::runMpiJob;

// `portions` files a pass in portions of one, two passes, the copies kept: a blink of a run
// whose every copy can be counted afterwards.
QStringList smallRun(const QString& programFolder, int portions = 50) {
    return {QStringLiteral("--files-portion"),
            QStringLiteral("1"),
            QStringLiteral("--portion-count"),
            QString::number(portions),
            QStringLiteral("--passes"),
            QStringLiteral("2"),
            QStringLiteral("--no-log-full"),
            QStringLiteral("--no-folder-erase"),
            QStringLiteral("--log-erase"),
            QStringLiteral("--program-folder"),
            programFolder};
}

QStringList linesOf(const QString& text) {
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The lines with their numbers blotted out: the shape of a run's output.
QStringList shapeOf(const QStringList& lines) {
    QStringList shape;
    static const QRegularExpression number(QStringLiteral("[0-9][0-9.,]*"));
    for (QString line : lines) shape << line.replace(number, QStringLiteral("#"));
    return shape;
}

// Copies in each process's folder: "<pass folder>/rank<k>" → files in it.
std::map<QString, int> copiesByFolder(const QString& drive) {
    std::map<QString, int> copies;
    const QDir root(drive);
    for (const QString& pass : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir passFolder(root.filePath(pass));
        for (const QString& own : passFolder.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            copies[pass + QLatin1Char('/') + own] =
                static_cast<int>(QDir(passFolder.filePath(own)).entryList(QDir::Files).size());
        }
    }
    return copies;
}

int totalOf(const std::map<QString, int>& copies) {
    int total = 0;
    for (const auto& [folder, count] : copies) total += count;
    return total;
}

QByteArray logBytes(const QString& programFolder) {
    QFile log(programFolder + QLatin1Char('/') + expected::kLogFileName);
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

// A file system to run on: a fresh tmpfs, or an ext4 image, loop-mounted.
struct FileSystemCase {
    const char* name;
    bool ext4;
};

void PrintTo(const FileSystemCase& fileSystem, std::ostream* out) { *out << fileSystem.name; }

class ManyProcesses : public ::testing::TestWithParam<FileSystemCase> {
protected:
    void SetUp() override {
        if (GetParam().ext4) {
            ext4_ = std::make_unique<testing::Ext4LoopMount>(mountPoint_.path(), 64);
            if (!ext4_->mounted()) GTEST_SKIP() << "needs root and mkfs.ext4 for a loop mount";
        } else {
            tmpfs_ =
                std::make_unique<testing::TmpfsMount>(mountPoint_.path().toStdString(), "size=64m");
            if (!tmpfs_->mounted()) GTEST_SKIP() << "needs root for a tmpfs";
        }
    }
    QString drive(const QString& name) const {
        const QString path = mountPoint_.path() + QLatin1Char('/') + name;
        QDir().mkpath(path);
        return path;
    }

    QTemporaryDir mountPoint_;
    QTemporaryDir program_;
    QTemporaryDir tmp_;
    std::unique_ptr<testing::TmpfsMount> tmpfs_;
    std::unique_ptr<testing::Ext4LoopMount> ext4_;
};

TEST_P(ManyProcesses, FourCreateFourTimesTheFilesOfOneWithOneSetOfLinesAndOneLogBlock) {
    const QString alone = drive(QStringLiteral("alone"));
    const JobResult one = runMpiJob(
        1, smallRun(program_.path()) + QStringList{QStringLiteral("--drive"), alone}, tmp_.path());
    ASSERT_TRUE(one.ended);
    ASSERT_EQ(one.exitCode, 0) << one.err.toStdString();
    const int filesOfOne = totalOf(copiesByFolder(alone));
    EXPECT_EQ(filesOfOne, 100);

    const QString together = drive(QStringLiteral("together"));
    const JobResult four =
        runMpiJob(4, smallRun(program_.path()) + QStringList{QStringLiteral("--drive"), together},
                  tmp_.path());
    ASSERT_TRUE(four.ended);
    ASSERT_EQ(four.exitCode, 0) << four.err.toStdString();
    // Standard error holds the group's figure alone.
    EXPECT_TRUE(four.err.startsWith(QStringLiteral("tolvarin-mpi: группа: ")) &&
                four.err.count(QLatin1Char('\n')) == 1)
        << four.err.toStdString();

    // Each pass folder holds one folder per process, each with a pass's copies.
    const std::map<QString, int> copies = copiesByFolder(together);
    EXPECT_EQ(totalOf(copies), 4 * filesOfOne);
    ASSERT_EQ(copies.size(), 8u);
    for (const auto& [folder, count] : copies) {
        EXPECT_TRUE(folder.contains(QRegularExpression(QStringLiteral("/rank[0-3]$"))))
            << folder.toStdString();
        EXPECT_EQ(count, 50) << folder.toStdString();
    }

    // One set of lines, as one process prints them.
    const QStringList lines = linesOf(four.out);
    EXPECT_EQ(shapeOf(lines), shapeOf(linesOf(one.out)));
    EXPECT_EQ(lines.filter(expected::kRunStarted).size(), 1);
    EXPECT_EQ(lines.last(), expected::kLogWritten);

    // One block in the log: three separators and the lines before the last.
    const QByteArray log = logBytes(program_.path());
    EXPECT_EQ(log.count("\"**********\"\r\n"), 3);
    EXPECT_EQ(log.count("\r\n"), 3 + lines.size() - 1);
    // The log is all the program folder holds; the other processes' folders are gone.
    EXPECT_EQ(QDir(program_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{expected::kLogFileName});
    EXPECT_TRUE(privateFoldersIn(tmp_.path()).isEmpty());
}

TEST_P(ManyProcesses, EraseLeavesNoFolderBehind) {
    const QString together = drive(QStringLiteral("together"));
    QStringList arguments = smallRun(program_.path());
    arguments.removeAll(QStringLiteral("--no-folder-erase"));
    const JobResult four =
        runMpiJob(4, arguments + QStringList{QStringLiteral("--drive"), together}, tmp_.path());
    ASSERT_TRUE(four.ended);
    EXPECT_EQ(four.exitCode, 0) << four.err.toStdString();
    EXPECT_TRUE(QDir(together).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_P(ManyProcesses, TheLargeFilePresetCopiesTheUsersFileOnEveryProcessAndLeavesIt) {
    const QByteArray usersBytes("the user's own large file");
    QFile large(program_.path() + QStringLiteral("/File.20GB"));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    ASSERT_EQ(large.write(usersBytes), usersBytes.size());
    large.close();
    const QString together = drive(QStringLiteral("together"));
    const JobResult four = runMpiJob(
        4,
        {QStringLiteral("--preset"), QStringLiteral("large-file"),
         QStringLiteral("--portion-count"), QStringLiteral("3"), QStringLiteral("--passes"),
         QStringLiteral("1"), QStringLiteral("--no-folder-erase"), QStringLiteral("--log-erase"),
         QStringLiteral("--program-folder"), program_.path(), QStringLiteral("--drive"), together},
        tmp_.path());
    ASSERT_TRUE(four.ended);
    ASSERT_EQ(four.exitCode, 0) << four.err.toStdString();

    // Three runs of one pass, each process copying the file once a portion.
    const std::map<QString, int> copies = copiesByFolder(together);
    ASSERT_EQ(copies.size(), 12u);
    for (const auto& [folder, count] : copies) {
        EXPECT_EQ(count, 3) << folder.toStdString();
        const QDir own(together + QLatin1Char('/') + folder);
        for (const QString& name : own.entryList(QDir::Files)) {
            QFile copy(own.filePath(name));
            ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
            EXPECT_EQ(copy.readAll(), usersBytes) << folder.toStdString();
        }
    }
    // The user's file stays as it was, beside the log; the processes' links to it are gone.
    ASSERT_TRUE(large.open(QIODevice::ReadOnly));
    EXPECT_EQ(large.readAll(), usersBytes);
    EXPECT_EQ(QDir(program_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("File.20GB"), expected::kLogFileName}));
    EXPECT_TRUE(privateFoldersIn(tmp_.path()).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(MpiRun, ManyProcesses,
                         ::testing::Values(FileSystemCase{"Tmpfs", false},
                                           FileSystemCase{"Ext4Loop", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Four processes, each with a drive of its own; the one of rank 2 can be made to refuse.
class OneProcessFails : public ::testing::Test {
protected:
    QStringList drives() const {
        QStringList list;
        for (const QTemporaryDir* folder : {&a_, &b_, &c_, &d_}) list << folder->path();
        return {QStringLiteral("--drive-per-rank"), list.join(QLatin1Char(','))};
    }
    void expectNothingLeftBehind() const {
        EXPECT_FALSE(QFile::exists(program_.path() + QLatin1Char('/') + expected::kLogFileName));
        EXPECT_FALSE(QFile::exists(program_.path() + QStringLiteral("/File.tmp")));
        EXPECT_TRUE(privateFoldersIn(tmp_.path()).isEmpty());
    }

    QTemporaryDir a_, b_, c_, d_;
    QTemporaryDir program_;
    QTemporaryDir tmp_;
};

TEST_F(OneProcessFails, AFullDriveOfOneEndsTheWholeJobWithItsCopyFailure) {
    const testing::TmpfsMount tiny(c_.path().toStdString(), "size=256k");
    if (!tiny.mounted()) GTEST_SKIP() << "needs root for a tmpfs";
    // 4 KiB copies, 200 of them a pass: more than the 256 KiB hold.
    const QStringList arguments = smallRun(program_.path(), 200) + drives() +
                                  QStringList{QStringLiteral("--size"), QStringLiteral("4096")};
    const JobResult job = runMpiJob(4, arguments, tmp_.path());
    ASSERT_TRUE(job.ended) << "the job hung";
    EXPECT_EQ(job.exitCode, 3) << job.err.toStdString();
    // Rank 0 says which process failed, and why, and that all stopped.
    EXPECT_TRUE(job.err.contains(QStringLiteral("tolvarin-mpi: ранг 2 (")))
        << job.err.toStdString();
    EXPECT_TRUE(job.err.contains(expected::kCopyFailureStart)) << job.err.toStdString();
    EXPECT_TRUE(job.err.contains(QStringLiteral("прогон остановлен на всех рангах (4).")));
    // The lines of the run's start, once, and rank 0's own stop; no analysis.
    EXPECT_EQ(linesOf(job.out),
              (QStringList{expected::kRunStarted, expected::sizeLine(QStringLiteral("4096")),
                           expected::kRunStopped}));
    expectNothingLeftBehind();
}

TEST_F(OneProcessFails, AnErrorReportOfOneEndsTheWholeJobAndRankZeroShowsIt) {
    const testing::TmpfsMount readOnly(b_.path().toStdString(), "size=1m", MS_RDONLY);
    if (!readOnly.mounted()) GTEST_SKIP() << "needs root for a tmpfs";
    const JobResult job = runMpiJob(4, smallRun(program_.path()) + drives(), tmp_.path());
    ASSERT_TRUE(job.ended) << "the job hung";
    EXPECT_EQ(job.exitCode, 4) << job.err.toStdString();
    // The pass folder cannot be made on rank 1's drive.
    const QString report = expected::errorReport(QStringLiteral("Command_Test_One_Click"), 70,
                                                 QStringLiteral("Отказано в разрешении"), 45);
    EXPECT_TRUE(job.err.contains(QStringLiteral("ранг 1 (")) && job.err.contains(report))
        << job.err.toStdString();
    EXPECT_FALSE(job.out.contains(expected::kComputingAverages));
    expectNothingLeftBehind();
}

TEST_F(OneProcessFails, AMissingDriveOfOneIsAUsageErrorSaidOnce) {
    const QString missing = d_.path() + QStringLiteral("/missing");
    const JobResult job =
        runMpiJob(4,
                  smallRun(program_.path()) +
                      QStringList{QStringLiteral("--drive-per-rank"),
                                  QStringList{a_.path(), b_.path(), c_.path(), missing}.join(',')},
                  tmp_.path());
    ASSERT_TRUE(job.ended) << "the job hung";
    EXPECT_EQ(job.exitCode, 2);
    EXPECT_EQ(job.err.count(QStringLiteral("tolvarin-mpi: --drive-per-rank: нет такой папки: ") +
                            missing),
              1)
        << job.err.toStdString();
    EXPECT_TRUE(job.out.isEmpty());
    expectNothingLeftBehind();
}

TEST_F(OneProcessFails, AnUnwritableDocumentIsAUsageErrorBeforeAnyRun) {
    const JobResult job = runMpiJob(
        4,
        smallRun(program_.path()) + drives() +
            QStringList{QStringLiteral("--json"), QStringLiteral("/no/such/folder/x.json")},
        tmp_.path());
    ASSERT_TRUE(job.ended) << "the job hung";
    EXPECT_EQ(job.exitCode, 2);
    EXPECT_EQ(
        job.err.count(QStringLiteral("tolvarin-mpi: --json: нет такой папки: /no/such/folder\n")),
        1)
        << job.err.toStdString();
    EXPECT_TRUE(job.out.isEmpty());
    expectNothingLeftBehind();
}

// A profile is read by every process as its command line is; a bad one is said once and none
// runs, and one the processes take runs the group with the command line's drives.
TEST_F(OneProcessFails, AProfileIsTakenByEveryProcessAndABadOneIsSaidOnce) {
    const QTemporaryDir profiles;
    const QString bad = profiles.path() + QStringLiteral("/bad.ini");
    const QString good = profiles.path() + QStringLiteral("/good.ini");
    QFile badFile(bad);
    ASSERT_TRUE(badFile.open(QIODevice::WriteOnly));
    badFile.write("passes=2\nportions=3\n");
    badFile.close();
    QFile goodFile(good);
    ASSERT_TRUE(goodFile.open(QIODevice::WriteOnly));
    goodFile.write("[General]\nfiles-portion=1\nportion-count=3\npasses=2\n");
    goodFile.close();

    const JobResult refused =
        runMpiJob(4,
                  QStringList{QStringLiteral("--program-folder"), program_.path(),
                              QStringLiteral("--profile"), bad} +
                      drives(),
                  tmp_.path());
    ASSERT_TRUE(refused.ended) << "the job hung";
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(
        refused.err.count(QStringLiteral("tolvarin-mpi: профиль ") + bad +
                          QStringLiteral(", строка 2, ключ portions: нет такого параметра\n")),
        1)
        << refused.err.toStdString();
    expectNothingLeftBehind();

    const JobResult ran =
        runMpiJob(4,
                  QStringList{QStringLiteral("--program-folder"), program_.path(),
                              QStringLiteral("--profile"), good, QStringLiteral("--no-history")} +
                      drives(),
                  tmp_.path());
    ASSERT_TRUE(ran.ended) << "the job hung";
    EXPECT_EQ(ran.exitCode, 0) << ran.err.toStdString();
    EXPECT_TRUE(ran.out.contains(expected::kComputingAverages)) << ran.out.toStdString();
}

TEST_F(OneProcessFails, ARankKilledByASignalEndsTheJob) {
    MpiJob job(4, longRun(a_.path(), program_.path(), 16), tmp_.path());
    const long rank1 = rankOnceCopying(job, tmp_.path(), 1);
    ASSERT_NE(rank1, 0) << "rank 1 never started its run";
    ASSERT_EQ(kill(static_cast<pid_t>(rank1), SIGTERM), 0);
    const JobResult result = job.wait();
    ASSERT_TRUE(result.ended) << "the job went on without rank 1";
    // As tolvarin-cli stops: every process removes what it made and ends with 128 + 15.
    EXPECT_EQ(result.exitCode, 128 + SIGTERM) << result.err.toStdString();
    EXPECT_FALSE(result.out.contains(expected::kLogWritten));
    EXPECT_TRUE(result.out.contains(expected::kRunStopped)) << result.out.toStdString();
    EXPECT_TRUE(result.err.contains(QStringLiteral("tolvarin-mpi: ранг 1 (")) &&
                result.err.contains(QStringLiteral("остановлен сигналом 15")))
        << result.err.toStdString();
    const QStringList left = QDir(a_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
    expectNothingLeftBehind();
}

TEST_F(OneProcessFails, AGroupTimeoutOfNoTimeIsAUsageError) {
    for (const char* seconds : {"0", "-2"}) {
        const JobResult job =
            runMpiJob(2,
                      smallRun(program_.path()) + QStringList{QStringLiteral("--group-timeout"),
                                                              QString::fromUtf8(seconds)},
                      tmp_.path());
        ASSERT_TRUE(job.ended) << "the job hung";
        EXPECT_EQ(job.exitCode, 2) << seconds;
        EXPECT_EQ(job.err.count(QStringLiteral(
                      "tolvarin-mpi: --group-timeout принимает число секунд больше 0")),
                  1)
            << job.err.toStdString();
    }
}

// How a job is ended from outside, and what it says then.
struct EndCase {
    const char* name;
    bool toMpirun;  // the signal goes to mpirun, else to rank 2 alone
    int signal;
    QStringList extra;  // more options
    const char* said;   // on standard error
    bool rank2Stays;    // rank 2 cannot clean up: it is stopped or killed
};

void PrintTo(const EndCase& end, std::ostream* out) { *out << end.name; }

class AJobEndedFromOutside : public ::testing::TestWithParam<EndCase> {
protected:
    QTemporaryDir drive_, program_, tmp_;
};

// Whatever ends the job, no process waits for ever, and every process that can removes what it
// made: its copies, its pass folders, its private folder, rank 0 its source file.
TEST_P(AJobEndedFromOutside, EndsBoundedAndLeavesNothingOfTheReachableRanks) {
    const testing::TmpfsMount tmpfs(drive_.path().toStdString(), "size=3g,nr_inodes=0");
    if (!tmpfs.mounted()) GTEST_SKIP() << "needs root for a tmpfs";
    const EndCase& end = GetParam();
    // 5 portions a pass, 200000 copies of the group's: about 800 MiB on the tmpfs.
    MpiJob job(4,
               longRun(drive_.path(), program_.path(), 4) +
                   QStringList{QStringLiteral("--portion-count"), QStringLiteral("5")} + end.extra,
               tmp_.path());
    const long rank2 = rankOnceCopying(job, tmp_.path(), 2);
    ASSERT_NE(rank2, 0) << "rank 2 never started its run";
    const long target = end.toMpirun ? job.mpirunProcess() : rank2;
    ASSERT_EQ(kill(static_cast<pid_t>(target), end.signal), 0);
    const JobResult result = job.wait();
    if (end.signal == SIGSTOP) kill(static_cast<pid_t>(rank2), SIGKILL);
    ASSERT_TRUE(result.ended) << "the job hung";
    EXPECT_NE(result.exitCode, 0);
    // On a loaded machine a rank may find its main thread held inside MPI past the signal: it
    // then removes what it made from the signal thread and says so instead.
    EXPECT_TRUE(
        result.err.contains(QString::fromUtf8(end.said)) ||
        (end.toMpirun && result.err.contains(QStringLiteral(
                             "группа не ответила после сигнала 15; то, что ранг сделал, убрано."))))
        << result.err.toStdString();
    EXPECT_TRUE(result.out.contains(expected::kRunStopped))
        << result.out.toStdString() << result.err.toStdString();
    EXPECT_FALSE(QFile::exists(program_.path() + QStringLiteral("/File.tmp")));
    // What is left on the drive is rank 2's, in the pass folder it was copying into.
    const QDir drive(drive_.path());
    for (const QString& pass : drive.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        EXPECT_TRUE(end.rank2Stays) << pass.toStdString();
        const QStringList inside =
            QDir(drive.filePath(pass)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        EXPECT_TRUE(inside.isEmpty() || inside == QStringList{QStringLiteral("rank2")})
            << inside.join(QLatin1Char(' ')).toStdString();
    }
    const QStringList privateLeft = privateFoldersIn(tmp_.path());
    for (const QString& own : privateLeft) {
        EXPECT_TRUE(end.rank2Stays && own.startsWith(QStringLiteral("tolvarin-rank2.")))
            << own.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    MpiRun, AJobEndedFromOutside,
    ::testing::Values(
        // The user stops the job: mpirun sends SIGTERM to every process.
        EndCase{"SigtermToMpirun", true, SIGTERM, {}, "остановлен сигналом 15", false},
        // mpirun ends the others with SIGTERM a second later, and they find rank 2 missing.
        EndCase{"RankKilled", false, SIGKILL, {}, "ранг 2 (", true},
        // A rank that stops answering: the others wait --group-timeout at their meeting.
        EndCase{"RankStoppedAnswering",
                false,
                SIGSTOP,
                {QStringLiteral("--group-timeout"), QStringLiteral("1")},
                "ранг 2 (",
                true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvarin
