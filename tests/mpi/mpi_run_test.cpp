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
using testing::MpiJob;
using testing::privateFoldersIn;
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

TEST_F(OneProcessFails, ARankKilledByASignalEndsTheJob) {
    // Long enough that the signal finds it copying: 20 portions of 10000, 16 passes.
    MpiJob job(4,
               {QStringLiteral("--drive"), a_.path(), QStringLiteral("--program-folder"),
                program_.path(), QStringLiteral("--no-log-full")},
               tmp_.path());
    long rank1 = 0;
    for (int tries = 0; tries < 600 && rank1 == 0; ++tries) {
        // Its private folder holds the source file once its first pass is under way.
        for (const QString& own : privateFoldersIn(tmp_.path())) {
            if (QFile::exists(tmp_.path() + QLatin1Char('/') + own + QStringLiteral("/File.tmp"))) {
                rank1 = job.rankProcess(1);
            }
        }
        if (rank1 == 0) QThread::msleep(50);
    }
    ASSERT_NE(rank1, 0) << "rank 1 never started its run";
    ASSERT_EQ(kill(static_cast<pid_t>(rank1), SIGTERM), 0);
    const JobResult result = job.wait();
    ASSERT_TRUE(result.ended) << "the job went on without rank 1";
    EXPECT_NE(result.exitCode, 0);
    EXPECT_FALSE(result.out.contains(expected::kLogWritten));
    // Rank 1's own folder went with it; the others' with them, as far as they got to it.
    for (const QString& own : privateFoldersIn(tmp_.path())) {
        EXPECT_FALSE(own.startsWith(QStringLiteral("tolvarin-rank1."))) << own.toStdString();
    }
}

}  // namespace
}  // namespace tolvarin
