// SPDX-License-Identifier: GPL-3.0-or-later
// Runs under a workload: several writers, copies spread over folders, sync modes, timed phases
// and a time limit, on real folders. The lines of the run stay those of the single copy loop;
// only the phases and a pass ended by the limit add lines of their own.
#include "fakes.h"
#include "support/expected_texts.h"
#include "support/hang_guard.h"
#include "support/test_files.h"
#include "support/tmpfs_mount.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <numeric>
#include <set>
#include <thread>

namespace tolvarin {
namespace {

using ::testing::ElementsAre;
using testing::fileBytes;
using ::testing::Ge;
using ::testing::HasSubstr;
using testing::RunRig;

const QString kStamp = QStringLiteral(R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d)");
const QString kSeconds = QStringLiteral(R"(\d+(,\d+)?)");

QString literal(const QString& text) { return QRegularExpression::escape(text); }

void expectLines(const QStringList& lines, const QStringList& patterns) {
    ASSERT_EQ(lines.size(), patterns.size()) << lines.join(QLatin1Char('\n')).toStdString();
    for (int i = 0; i < lines.size(); ++i) {
        const QRegularExpression re(QRegularExpression::anchoredPattern(patterns[i]));
        EXPECT_TRUE(re.match(lines[i]).hasMatch()) << "line " << i << ": " << lines[i].toStdString()
                                                   << "\n  pattern " << patterns[i].toStdString();
    }
}

// The detailed lines of one pass of the single copy loop, up to its last portion line.
QStringList passLines(int pass, int portions, bool synchronise) {
    QStringList lines{literal(expected::kFillingNames), literal(expected::kComputingBits),
                      literal(expected::kCreatingSource)};
    if (synchronise) lines << literal(expected::kSynchronising);
    lines << literal(expected::kCopying)
          << literal(expected::passStartLead(pass)) + kStamp + QStringLiteral("\\.");
    for (int k = 1; k <= portions; ++k) {
        lines << literal(expected::portionStampLead(pass, k)) + kStamp + QStringLiteral("\\.");
    }
    return lines;
}

QString phasePattern(int pass, const char* phase) {
    return QStringLiteral("Проход %1, фаза %2: ").arg(pass).arg(QLatin1String(phase)) + kSeconds +
           QStringLiteral(" сек\\.");
}

// Every regular file below `folder` with its size, by its path relative to the folder.
std::map<QString, qint64> filesBelow(const QString& folder) {
    std::map<QString, qint64> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        files[QDir(folder).relativeFilePath(it.filePath())] = it.fileInfo().size();
    }
    return files;
}

// 10000 files a portion, the smallest whole portion the settings allow beside 1.
RunRig& bigPortions(RunRig& rig, int portions, int passes) {
    rig.settings.Text_Files_Portion = QStringLiteral("10000");
    rig.settings.Text_Portion_Count = QString::number(portions);
    rig.settings.Text_Measurement_Count = QString::number(passes);
    return rig;
}

// Many copies go faster on a tmpfs than on a disk that other programs keep busy; without root
// they go to the disk.
std::unique_ptr<testing::TmpfsMount> quickDrive(const RunRig& rig) {
    return std::make_unique<testing::TmpfsMount>(rig.drive.path().toStdString(), "size=256m");
}

QString onlyResultFolder(const RunRig& rig) {
    const QStringList folders = rig.resultFolders();
    return folders.size() == 1 ? rig.drive.path() + QLatin1Char('/') + folders[0] : QString();
}

TEST(WorkloadRun, WithoutAWorkloadTheRunKeepsItsSingleCopyLoop) {
    RunRig rig;
    ASSERT_EQ(rig.run(), RunOutcome::Completed);
    EXPECT_TRUE(rig.workloadRecord.passes.empty());
}

TEST(WorkloadRun, WritersShareEveryPortionInFoldersOfTheirOwnAndTheLinesStayTheSame) {
    testing::HangGuard guard(120);
    RunRig plain;
    const auto plainDrive = quickDrive(plain);
    bigPortions(plain, 3, 1);
    ASSERT_EQ(plain.run(), RunOutcome::Completed);

    RunRig rig;
    const auto drive = quickDrive(rig);
    bigPortions(rig, 3, 1);
    rig.settings.Check_Folder_Erase = 0;
    rig.workload.threads = 3;
    ASSERT_EQ(rig.run(), RunOutcome::Completed);

    QStringList patterns{literal(expected::kRunStarted), literal(expected::sizeLine("16"))};
    patterns << passLines(1, 3, true) << literal(expected::kComputingAverages)
             << literal(expected::kFirstPortionLeftOut) << literal(expected::portionAverage(2, "0"))
             << literal(expected::portionAverage(3, "0")) << literal(expected::overallAverage("0"))
             << literal(expected::kLogWritten);
    expectLines(rig.lines(), patterns);
    // One stamp a boundary in the run's clock, as the single loop takes them.
    EXPECT_EQ(rig.clock.readings, plain.clock.readings);

    const QString folder = onlyResultFolder(rig);
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{"Поток1", "Поток2", "Поток3"}));
    const std::map<QString, qint64> files = filesBelow(folder);
    ASSERT_EQ(files.size(), 30000u);
    std::map<QString, int> perWriter;
    std::set<QString> leaves;
    for (const auto& [path, size] : files) {
        EXPECT_EQ(size, 16) << path.toStdString();
        ++perWriter[path.section(QLatin1Char('/'), 0, 0)];
        leaves.insert(path.section(QLatin1Char('/'), -1));
    }
    // Every file of the pass made once, under a name of its own.
    EXPECT_EQ(leaves.size(), 30000u);
    EXPECT_EQ(fileBytes(folder + QLatin1Char('/') + files.begin()->first), QByteArray(16, '\xa5'));

    ASSERT_EQ(rig.workloadRecord.passes.size(), 1u);
    const WorkloadPassRecord& pass = rig.workloadRecord.passes[0];
    EXPECT_EQ(pass.portionsPlanned, 3);
    EXPECT_THAT(pass.portionFiles, ElementsAre(10000, 10000, 10000));
    EXPECT_EQ(pass.portionSeconds.size(), 3u);
    // The writers claim their files as they go: each portion's files are theirs together, and
    // each writer's folder holds the files the record gives it.
    ASSERT_EQ(pass.writerPortionFiles.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        std::int64_t together = 0;
        for (const std::vector<std::int64_t>& own : pass.writerPortionFiles) together += own.at(k);
        EXPECT_EQ(together, 10000) << "portion " << k + 1;
    }
    for (std::size_t w = 0; w < 3; ++w) {
        const std::vector<std::int64_t>& own = pass.writerPortionFiles[w];
        EXPECT_EQ(perWriter[QStringLiteral("Поток%1").arg(w + 1)],
                  std::accumulate(own.begin(), own.end(), std::int64_t{0}));
    }
    ASSERT_EQ(pass.writerPortionSeconds.size(), 3u);
    for (const std::vector<double>& seconds : pass.writerPortionSeconds) {
        EXPECT_THAT(seconds, ElementsAre(Ge(0.0), Ge(0.0), Ge(0.0)));
    }
    EXPECT_FALSE(pass.timeLimitReached);
    EXPECT_FALSE(pass.refused);
}

struct FolderCase {
    const char* name;
    int threads;
    bool timeMkdir;
    // Files in each folder that holds copies, by path below the pass's folder; with writer
    // threads, whose shares vary, those the writers' records give them.
    std::map<QString, int> folders;
};

void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.name; }

class FilesPerDirTest : public ::testing::TestWithParam<FolderCase> {};

// The folders each writer fills, in order, with the files its record gives it: `perDir` a
// folder, the rest in its last.
std::map<QString, int> foldersOfTheirFiles(const RunRig& rig, int perDir) {
    std::map<QString, int> folders;
    if (rig.workloadRecord.passes.size() != 1) return folders;
    const WorkloadPassRecord& pass = rig.workloadRecord.passes[0];
    for (std::size_t w = 0; w < pass.writerPortionFiles.size(); ++w) {
        const std::vector<std::int64_t>& own = pass.writerPortionFiles[w];
        auto left = static_cast<int>(std::accumulate(own.begin(), own.end(), std::int64_t{0}));
        for (int m = 1; left > 0; ++m) {
            folders[QStringLiteral("Поток%1/Папка%2").arg(w + 1).arg(m)] = std::min(left, perDir);
            left -= perDir;
        }
    }
    return folders;
}

TEST_P(FilesPerDirTest, SpreadsTheCopiesOverFoldersOfAtMostTheLimit) {
    testing::HangGuard guard(120);
    RunRig rig;
    const auto drive = quickDrive(rig);
    bigPortions(rig, 3, 1);
    rig.settings.Check_Folder_Erase = 0;
    rig.workload.threads = GetParam().threads;
    rig.workload.filesPerDir = 7000;
    rig.workload.timeMkdir = GetParam().timeMkdir;
    ASSERT_EQ(rig.run(), RunOutcome::Completed);

    const QString folder = onlyResultFolder(rig);
    ASSERT_FALSE(folder.isEmpty());
    std::map<QString, int> perFolder;
    for (const auto& [path, size] : filesBelow(folder)) {
        ++perFolder[path.section(QLatin1Char('/'), 0, -2)];
    }
    const std::map<QString, int> expected =
        GetParam().threads > 0 ? foldersOfTheirFiles(rig, 7000) : GetParam().folders;
    EXPECT_EQ(perFolder, expected);
    int copies = 0;
    for (const auto& [path, count] : perFolder) copies += count;
    EXPECT_EQ(copies, 30000);
    // Nothing but those folders and the writers' folders that hold them: a folder made before
    // the copies that its writer never came to is gone again.
    std::set<QString> expectedFolders;
    for (const auto& [path, count] : expected) {
        expectedFolders.insert(path);
        if (path.contains(QLatin1Char('/'))) expectedFolders.insert(path.section('/', 0, 0));
    }
    std::set<QString> folders;
    QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) folders.insert(QDir(folder).relativeFilePath(it.next()));
    EXPECT_EQ(folders, expectedFolders);
}

INSTANTIATE_TEST_SUITE_P(WorkloadRun, FilesPerDirTest,
                         ::testing::Values(FolderCase{"OneWriter",
                                                      0,
                                                      false,
                                                      {{"Папка1", 7000},
                                                       {"Папка2", 7000},
                                                       {"Папка3", 7000},
                                                       {"Папка4", 7000},
                                                       {"Папка5", 2000}}},
                                           FolderCase{"OneWriterTimedFolders",
                                                      0,
                                                      true,
                                                      {{"Папка1", 7000},
                                                       {"Папка2", 7000},
                                                       {"Папка3", 7000},
                                                       {"Папка4", 7000},
                                                       {"Папка5", 2000}}},
                                           FolderCase{"TwoWriters", 2, false, {}},
                                           FolderCase{"TwoWritersTimedFolders", 2, true, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

class SyncModeTest : public ::testing::TestWithParam<SyncMode> {};

TEST_P(SyncModeTest, CopiesTheSameBytesAndKeepsTheLines) {
    RunRig rig;
    const auto drive = quickDrive(rig);
    rig.settings.Text_Portion_Count = QStringLiteral("5");
    rig.settings.Text_Measurement_Count = QStringLiteral("1");
    rig.settings.Check_Folder_Erase = 0;
    rig.workload.sync = GetParam();
    rig.workload.threads = 2;
    ASSERT_EQ(rig.run(), RunOutcome::Completed);
    QStringList patterns{literal(expected::kRunStarted), literal(expected::sizeLine("16"))};
    patterns << passLines(1, 5, true) << literal(expected::kComputingAverages)
             << literal(expected::kFirstPortionLeftOut);
    for (int k = 2; k <= 5; ++k) patterns << literal(expected::portionAverage(k, "0"));
    patterns << literal(expected::overallAverage("0")) << literal(expected::kLogWritten);
    expectLines(rig.lines(), patterns);
    const QString folder = onlyResultFolder(rig);
    const std::map<QString, qint64> files = filesBelow(folder);
    ASSERT_EQ(files.size(), 5u);
    for (const auto& [path, size] : files) {
        EXPECT_EQ(fileBytes(folder + QLatin1Char('/') + path), QByteArray(16, '\xa5'))
            << path.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(WorkloadRun, SyncModeTest,
                         ::testing::Values(SyncMode::Fsync, SyncMode::Fdatasync, SyncMode::Syncfs),
                         [](const auto& info) { return std::string(syncModeName(info.param)); });

// The real file system, holding writer 1 back a while before every chunk of files it claims.
class SlowFirstWriter final : public testing::ForwardingFileSystem {
public:
    void writerClaimed(int writer, std::int64_t files) override {
        claimed += files;
        if (writer == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::atomic<std::int64_t> claimed{0};
};

TEST(WorkloadRun, AWriterHeldBackCopiesFewerAndEveryFileIsMadeOnce) {
    testing::HangGuard guard(120);
    RunRig rig;
    const auto drive = quickDrive(rig);
    bigPortions(rig, 3, 1);
    rig.settings.Check_Folder_Erase = 0;
    rig.workload.threads = 3;
    rig.workload.stat = true;  // each writer goes over the files it made, and finds them
    SlowFirstWriter slow;
    rig.fileSystem = &slow;
    ASSERT_EQ(rig.run(), RunOutcome::Completed)
        << (rig.prompt.messages.empty() ? std::string()
                                        : rig.prompt.messages.front().text.toStdString());

    const QString folder = onlyResultFolder(rig);
    ASSERT_FALSE(folder.isEmpty());
    std::map<QString, int> perWriter;
    std::set<QString> leaves;
    for (const auto& [path, size] : filesBelow(folder)) {
        ++perWriter[path.section(QLatin1Char('/'), 0, 0)];
        leaves.insert(path.section(QLatin1Char('/'), -1));
    }
    EXPECT_EQ(leaves.size(), 30000u);
    EXPECT_EQ(slow.claimed.load(), 30000);

    ASSERT_EQ(rig.workloadRecord.passes.size(), 1u);
    const WorkloadPassRecord& pass = rig.workloadRecord.passes[0];
    EXPECT_FALSE(pass.refused) << pass.failure.toStdString();
    EXPECT_THAT(pass.portionFiles, ElementsAre(10000, 10000, 10000));
    ASSERT_EQ(pass.writerPortionFiles.size(), 3u);
    std::vector<std::int64_t> made;
    for (std::size_t w = 0; w < 3; ++w) {
        const std::vector<std::int64_t>& own = pass.writerPortionFiles[w];
        made.push_back(std::accumulate(own.begin(), own.end(), std::int64_t{0}));
        EXPECT_EQ(perWriter[QStringLiteral("Поток%1").arg(w + 1)], made.back());
    }
    // The held writer claims a few files at a time; the others take the rest between its
    // pauses.
    EXPECT_LT(made[0], made[1]);
    EXPECT_LT(made[0], made[2]);
    ASSERT_EQ(pass.phases.size(), 1u);
    EXPECT_EQ(pass.phases[0].files, 30000);
}

// The process's open descriptors by number, with what each one refers to; the listing's own
// descriptor left out.
std::map<std::string, std::string> openDescriptors() {
    std::map<std::string, std::string> open;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd :
         fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        if (!target.isEmpty() && !target.endsWith(QLatin1String("/fd"))) {
            open[fd.toStdString()] = target.toStdString();
        }
    }
    return open;
}

// Several writers open and close their folders and copies in descriptor tables of their own:
// whatever they opened is closed, and what the process had open stays so, the same files under
// the same numbers.
TEST(WorkloadRun, WritersLeaveTheProcesssDescriptorsAsTheyFoundThem) {
    testing::HangGuard guard(120);
    RunRig rig;
    const auto drive = quickDrive(rig);
    bigPortions(rig, 3, 1);
    rig.workload.threads = 3;
    rig.workload.filesPerDir = 7000;
    rig.workload.stat = rig.workload.read = rig.workload.remove = true;
    const std::map<std::string, std::string> before = openDescriptors();
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(rig.run(), RunOutcome::Completed);
    EXPECT_EQ(openDescriptors(), before);
    ASSERT_EQ(rig.workloadRecord.passes.size(), 1u);
    EXPECT_EQ(rig.workloadRecord.passes[0].phases.size(), 3u);
}

TEST(WorkloadRun, PhasesFollowTheCopiesOfEveryPassWithLinesOfTheirOwn) {
    RunRig rig;
    rig.settings.Text_Portion_Count = QStringLiteral("4");
    rig.settings.Check_Folder_Erase = 0;
    rig.workload.threads = 2;
    rig.workload.stat = rig.workload.read = rig.workload.remove = true;
    ASSERT_EQ(rig.run(), RunOutcome::Completed);

    QStringList patterns{literal(expected::kRunStarted), literal(expected::sizeLine("16"))};
    for (int pass = 1; pass <= 2; ++pass) {
        patterns << passLines(pass, 4, pass == 1) << phasePattern(pass, "create")
                 << phasePattern(pass, "stat") << phasePattern(pass, "read")
                 << phasePattern(pass, "delete");
    }
    patterns << literal(expected::kComputingAverages) << literal(expected::kFirstPortionLeftOut);
    for (int k = 2; k <= 4; ++k) patterns << literal(expected::portionAverage(k, "0"));
    patterns << literal(expected::overallAverage("0")) << literal(expected::kLogWritten);
    expectLines(rig.lines(), patterns);

    // The delete phase took every copy; the writers' folders stay for the erasing to take.
    for (const QString& folder : rig.resultFolders()) {
        EXPECT_TRUE(filesBelow(rig.drive.path() + QLatin1Char('/') + folder).empty());
    }
    ASSERT_EQ(rig.workloadRecord.passes.size(), 2u);
    for (const WorkloadPassRecord& pass : rig.workloadRecord.passes) {
        ASSERT_EQ(pass.phases.size(), 3u);
        EXPECT_EQ(pass.phases[0].phase, WorkloadPhase::Stat);
        EXPECT_EQ(pass.phases[1].phase, WorkloadPhase::Read);
        EXPECT_EQ(pass.phases[2].phase, WorkloadPhase::Delete);
        for (const WorkloadPhaseRecord& phase : pass.phases) {
            EXPECT_EQ(phase.files, 4);
            EXPECT_THAT(phase.writerSeconds, ElementsAre(Ge(0.0), Ge(0.0)));
            EXPECT_GE(phase.seconds, 0.0);
        }
    }
}

TEST(WorkloadRun, ATimeLimitEndsEachPassAndLeavesTheRestOfItNotRun) {
    testing::HangGuard guard(120);
    RunRig rig;
    const auto drive = quickDrive(rig);
    bigPortions(rig, 20, 2);  // 200000 copies a pass: far more than 20 ms allow
    rig.settings.Check_Folder_Erase = 0;
    rig.workload.threads = 2;
    rig.workload.timeLimitSeconds = 0.02;
    ASSERT_EQ(rig.run(), RunOutcome::Completed);

    ASSERT_EQ(rig.workloadRecord.passes.size(), 2u);
    const QStringList folders = rig.resultFolders();
    ASSERT_EQ(folders.size(), 2);
    std::map<std::int64_t, bool> filesMade;
    for (const QString& folder : folders) {
        filesMade[static_cast<std::int64_t>(
            filesBelow(rig.drive.path() + QLatin1Char('/') + folder).size())] = true;
    }
    const QStringList lines = rig.lines();
    for (const WorkloadPassRecord& pass : rig.workloadRecord.passes) {
        EXPECT_TRUE(pass.timeLimitReached);
        EXPECT_EQ(pass.portionsPlanned, 20);
        EXPECT_LT(pass.portionsRun(), 20);
        EXPECT_GE(pass.portionsRun(), 1);
        EXPECT_EQ(pass.portionSeconds.size(), pass.portionFiles.size());
        EXPECT_TRUE(filesMade.count(pass.filesCreated())) << pass.filesCreated();
        const QString limitLine =
            QStringLiteral("Проход %1 остановлен по лимиту времени: файлов %2, порций %3 из 20.")
                .arg(pass.pass + 1)
                .arg(pass.filesCreated())
                .arg(pass.portionsRun());
        ASSERT_TRUE(lines.contains(limitLine)) << limitLine.toStdString();
        // The pass's portion lines end at the boundary it reached, and the limit's line follows.
        const int at = lines.indexOf(limitLine);
        EXPECT_TRUE(
            lines[at - 1].startsWith(expected::portionStampLead(pass.pass + 1, pass.portionsRun())))
            << lines[at - 1].toStdString();
    }
    EXPECT_EQ(lines.back(), expected::kLogWritten);
}

// A time limit bounds the naming of a pass as it bounds its copies. The fake clock's steady
// readings advance 30 s each, and the naming looks at it every 4096 names: the limit of 60 s
// falls at the second look, so 8192 of the 30000 files are named, and they alone are copied,
// by any number of writers, while the copies' own limit (on the real clock) lies far off.
class NamingTimeLimitTest : public ::testing::TestWithParam<int> {};

TEST_P(NamingTimeLimitTest, EndsTheNamingAndTheFilesNotNamedAreNotRun) {
    testing::HangGuard guard(120);
    RunRig rig;
    const auto drive = quickDrive(rig);
    bigPortions(rig, 3, 2);
    rig.settings.Check_Folder_Erase = 0;
    rig.workload.threads = GetParam();
    rig.workload.timeLimitSeconds = 60;
    rig.clock.stepPerSteadyReadingMs = 30000;
    ASSERT_EQ(rig.run(), RunOutcome::Completed)
        << rig.lines().join(QLatin1Char('\n')).toStdString();

    // Two passes, each with the reading that sets the limit and two looks.
    EXPECT_EQ(rig.clock.steadyReadings, 2 * 3);
    ASSERT_EQ(rig.workloadRecord.passes.size(), 2u);
    const QStringList lines = rig.lines();
    for (const WorkloadPassRecord& pass : rig.workloadRecord.passes) {
        EXPECT_TRUE(pass.timeLimitReached);
        EXPECT_EQ(pass.portionsPlanned, 3);
        EXPECT_THAT(pass.portionFiles, ElementsAre(8192));
        EXPECT_TRUE(lines.contains(
            QStringLiteral("Проход %1 остановлен по лимиту времени: файлов 8192, порций 1 из 3.")
                .arg(pass.pass + 1)))
            << lines.join(QLatin1Char('\n')).toStdString();
    }
    const QStringList folders = rig.resultFolders();
    ASSERT_EQ(folders.size(), 2);
    for (const QString& folder : folders) {
        EXPECT_EQ(filesBelow(rig.drive.path() + QLatin1Char('/') + folder).size(), 8192u);
    }
    EXPECT_EQ(lines.back(), expected::kLogWritten);
}

INSTANTIATE_TEST_SUITE_P(WorkloadRun, NamingTimeLimitTest, ::testing::Values(0, 3),
                         [](const auto& info) {
                             return info.param == 0 ? std::string("OneWriter")
                                                    : std::string("ThreeWriters");
                         });

// The writers leave at the stop request while they copy: the run says so, runs no phase,
// removes the pass's folder and its source file and writes no log.
TEST(WorkloadRun, TheStopRequestEndsTheWritersAndRemovesWhatThePassMade) {
    testing::HangGuard guard(120);
    RunRig rig;
    const auto drive = quickDrive(rig);
    bigPortions(rig, 20, 2);
    rig.settings.Check_Log_Full = 0;
    rig.workload.threads = 4;
    rig.workload.filesPerDir = 1000;
    rig.workload.stat = true;
    rig.workload.remove = true;
    RunProgress progress;
    std::thread stopper([&] {
        while (!progress.copying.load()) std::this_thread::yield();
        rig.stop = true;
    });
    const RunOutcome outcome = rig.runWatched(progress);
    stopper.join();

    EXPECT_EQ(outcome, RunOutcome::Stopped);
    const QStringList lines = rig.lines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.back(), expected::kRunStopped);
    EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("фаза")));
    EXPECT_TRUE(rig.resultFolders().isEmpty());
    EXPECT_FALSE(QFile::exists(rig.logPath()));
    EXPECT_FALSE(QFile::exists(rig.programFolder.path() + QStringLiteral("/File.tmp")));
    EXPECT_TRUE(rig.workloadRecord.passes.empty());
}

TEST(WorkloadRun, ALargeFileRunWithoutItsSourceFailsItsFirstCopyWithTheReason) {
    RunRig rig;
    rig.workload.threads = 2;
    ModeFlags flags;
    flags.test20GB_Mode = true;
    ASSERT_EQ(rig.run(flags), RunOutcome::CopyFailure);
    ASSERT_EQ(rig.prompt.messages.size(), 1u);
    EXPECT_EQ(rig.prompt.messages[0].text, expected::kCopyFailed);
    ASSERT_EQ(rig.prompt.details.size(), 1u);
    EXPECT_THAT(rig.prompt.details[0].toStdString(),
                HasSubstr(std::string("open: ") + std::strerror(ENOENT)));
}

// A tiny tmpfs that takes 24 files: the run meets a full device, whichever writer gets there.
class RefusingFileSystemTest : public ::testing::TestWithParam<bool> {};

TEST_P(RefusingFileSystemTest, EndsInTheCopyFailureWithTheSystemsReason) {
    testing::HangGuard guard;
    const bool series = GetParam();
    RunRig rig;
    testing::TmpfsMount full(rig.drive.path().toStdString(), "size=1m,nr_inodes=24");
    if (!full.mounted()) GTEST_SKIP() << "needs root to mount a tmpfs";
    rig.settings.Text_Portion_Count = QStringLiteral("100");
    rig.settings.Check_Log_Full = 0;
    rig.workload.threads = 4;
    ModeFlags flags;
    flags.testMany_Mode = series;
    ASSERT_EQ(rig.run(flags), RunOutcome::CopyFailure);

    ASSERT_EQ(rig.prompt.details.size(), 1u);
    EXPECT_THAT(rig.prompt.details[0].toStdString(),
                HasSubstr(std::string("openat: ") + std::strerror(ENOSPC)));
    EXPECT_THAT(rig.prompt.details[0].toStdString(), HasSubstr("/Поток"));
    QStringList lines{expected::kRunStarted, expected::sizeLine("16")};
    if (series) {
        lines << expected::kCopyFailedSeries;
        EXPECT_TRUE(rig.prompt.messages.empty());
    } else {
        ASSERT_EQ(rig.prompt.messages.size(), 1u);
        EXPECT_EQ(rig.prompt.messages[0].text, expected::kCopyFailed);
        EXPECT_EQ(rig.prompt.messages[0].title, expected::kCopyFailedTitle);
        // The reason comes before the box.
        EXPECT_THAT(rig.prompt.messagesBeforeDetail, ElementsAre(0u));
    }
    EXPECT_EQ(rig.lines(), lines);
    EXPECT_FALSE(QFile::exists(rig.logPath()));
    EXPECT_THAT(rig.tone.beeps, ElementsAre(std::pair{2500u, 2500u}));
    // The copies made before the device was full stay, as after any failed copy.
    const QString folder = onlyResultFolder(rig);
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_FALSE(filesBelow(folder).empty());
    ASSERT_EQ(rig.workloadRecord.passes.size(), 1u);
    EXPECT_TRUE(rig.workloadRecord.passes[0].refused);
    EXPECT_EQ(rig.workloadRecord.passes[0].failure, rig.prompt.details[0]);
}

INSTANTIATE_TEST_SUITE_P(WorkloadRun, RefusingFileSystemTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Series" : "Single"; });

}  // namespace
}  // namespace tolvarin
