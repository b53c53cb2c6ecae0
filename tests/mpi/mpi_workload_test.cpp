// SPDX-License-Identifier: GPL-3.0-or-later
#include "mpi_job.h"
#include "support/cli_run.h"
#include "support/test_files.h"
#include "support/tmpfs_mount.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>

namespace tolvarin {
namespace {

using testing::JobResult;
using testing::privateFoldersIn;
using testing::runMpiJob;

// Launches a three-process job of the command-line program and judges it by what it leaves behind:
// its exit code, both output streams, the JSON document, the history and the copies on the drive.
// A fixture mounts a fresh tmpfs as the drive and gives the job private folders for its program
// files and temporary ones; its run() joins the common options with a test's own and waits for the
// result. The tests first assert that the job ended, then its exit code, and only then read the
// document through the helpers. Expected counts follow from the process count here and the
// portions and passes requested.
constexpr int kProcesses = 3;

// `portions` portions of one file a pass, two passes: every copy can be counted afterwards.
QStringList smallRun(const QString& programFolder, int portions = 30) {
    // With the default 30 portions, one process makes 30 * 1 * 2 = 60 copies and the three
    // together 180. The tests spell these totals out as 30, 60 and 180, so a change to the
    // default, the portion size or the pass count has to be carried into them.
    return {QStringLiteral("--files-portion"),  QStringLiteral("1"),
            QStringLiteral("--portion-count"),  QString::number(portions),
            QStringLiteral("--passes"),         QStringLiteral("2"),
            QStringLiteral("--no-log-full"),    QStringLiteral("--log-erase"),
            QStringLiteral("--program-folder"), programFolder};
}

// The files below `folder`, at any depth.
QStringList filesBelow(const QString& folder) {
    QStringList files;
    // Hidden files are listed as well, so a stray dot file on the drive would upset the counts
    // instead of passing unnoticed.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    return files;
}

// Takes the single run out of the document. The count is checked with EXPECT because a fatal
// assertion cannot be used in a function that returns a value. With no runs, first() yields an
// undefined value and so an empty object, and the caller's own checks then fail on zeros and empty
// strings rather than crash.
QJsonObject onlyRun(const QString& documentPath) {
    const QJsonArray runs =
        QJsonDocument::fromJson(testing::fileBytes(documentPath)).object().value("runs").toArray();
    EXPECT_EQ(runs.size(), 1);
    return runs.first().toObject();
}

// The files each process made, in rank order, by the document.
std::vector<int> rankFiles(const QJsonObject& run) {
    // An absent group or rank list gives an empty vector, and an entry without a numeric count
    // gives 0. Callers therefore compare the whole vector or check its size before using an
    // element.
    std::vector<int> files;
    for (const QJsonValue rank : run["group"]["ranks"].toArray()) {
        files.push_back(rank["files"].toInt());
    }
    return files;
}

// Three processes on a fresh tmpfs, with a document and a history of their own.
class GroupJob : public ::testing::Test {
protected:
    void SetUp() override {
        tmpfs_ = std::make_unique<testing::TmpfsMount>(drive_.path().toStdString(), "size=64m");
        // A skip in SetUp also keeps the test's body from running, so no job is started on the
        // ordinary folder underneath.
        if (!tmpfs_->mounted()) GTEST_SKIP() << "needs root for a tmpfs";
    }
    // The small run with `arguments`, or those alone with `shape` false.
    JobResult run(const QStringList& arguments, bool shape = true) {
        // The short base leaves out portions and passes for a caller that sets its own, so that no
        // option is given twice. Both bases name the same program folder, the one where the check
        // for leftovers looks for the source file.
        const QStringList base =
            shape ? smallRun(program_.path())
                  : QStringList{QStringLiteral("--no-log-full"), QStringLiteral("--log-erase"),
                                QStringLiteral("--program-folder"), program_.path()};
        // The drive, document and history are added here for every job started through run(). A
        // test that needs other drives or no history has to call runMpiJob itself.
        return runMpiJob(
            kProcesses,
            base + arguments +
                QStringList{QStringLiteral("--drive"), drive_.path(), QStringLiteral("--json"),
                            document(), QStringLiteral("--history"), history()},
            tmp_.path());
    }
    QString document() const { return tmp_.path() + QStringLiteral("/run.json"); }
    QString history() const { return tmp_.path() + QStringLiteral("/runs.sqlite"); }
    // Checks the two places outside the drive: the private folders under the job's temporary
    // folder, and the source file in the program folder. What should remain on the drive differs
    // from test to test, so it is checked there.
    void expectNothingOfTheRanksLeft() const {
        EXPECT_TRUE(privateFoldersIn(tmp_.path()).isEmpty());
        EXPECT_FALSE(QFile::exists(program_.path() + QStringLiteral("/File.tmp")));
    }

    QTemporaryDir drive_;
    QTemporaryDir program_;
    QTemporaryDir tmp_;
    // Declared last and so destroyed first: the mount object goes before drive_ removes the folder
    // it was mounted on.
    std::unique_ptr<testing::TmpfsMount> tmpfs_;
};

// A workload in the group: its options, the copies each process leaves (a pass of 30 files
// each, two passes kept), and the phases the lines and the document show.
struct WorkloadCase {
    const char* name;
    QStringList options;
    // Counted over the whole drive, so it is the sum for all processes and not one process's
    // share.
    int filesLeft;
    // In the order the document lists them, since the two lists are compared as wholes. Creation
    // is not among them, even where the options name it.
    QStringList phases;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in its
// messages; otherwise it would dump the structure's bytes.
void PrintTo(const WorkloadCase& workload, std::ostream* out) { *out << workload.name; }

class GroupWorkload : public GroupJob, public ::testing::WithParamInterface<WorkloadCase> {};

TEST_P(GroupWorkload, RunsOnEveryProcessWithTheGroupsFigures) {
    const WorkloadCase& workload = GetParam();
    // Without the erasing turned off, the copies would be gone before they could be counted, and
    // the delete phase could not be told from the ordinary clean-up.
    const JobResult job = run(workload.options + QStringList{QStringLiteral("--no-folder-erase")});
    ASSERT_TRUE(job.ended) << "the job hung";
    ASSERT_EQ(job.exitCode, 0) << job.err.toStdString();
    EXPECT_EQ(filesBelow(drive_.path()).size(), workload.filesLeft);

    // Rank 0 alone shows the lines: each phase's once a pass.
    for (const QString& phase : workload.phases) {
        // Two passes give a count of 2; if all three processes wrote their lines, it would be 6.
        // The colon after the name keeps a longer phase name from matching.
        EXPECT_EQ(job.out.count(QStringLiteral(", фаза ") + phase + QLatin1Char(':')), 2)
            << job.out.toStdString();
    }
    const QJsonObject run = onlyRun(document());
    // These are files made, not files left, so each process shows 60 even in the cases whose
    // delete phase empties the drive.
    EXPECT_EQ(rankFiles(run), std::vector<int>(kProcesses, 60));
    const QJsonArray passes = run["group"]["passes"].toArray();
    ASSERT_EQ(passes.size(), 2);
    for (const QJsonValue pass : passes) {
        EXPECT_EQ(pass["files"].toInt(), kProcesses * 30);
        QStringList phases;
        for (const QJsonValue phase : pass["phases"].toArray()) {
            phases << phase["phase"].toString();
            EXPECT_EQ(phase["files"].toInt(), kProcesses * 30);
        }
        // Equality covers the order and any surplus phase. For a case with no phases it demands an
        // empty list, while the loops over workload.phases simply do not run.
        EXPECT_EQ(phases, workload.phases);
    }
    // The standard error's line gives the phases' group rates too.
    for (const QString& phase : workload.phases) {
        EXPECT_TRUE(job.err.contains(QStringLiteral("; ") + phase + QStringLiteral(": ")))
            << job.err.toStdString();
    }
    expectNothingOfTheRanksLeft();
}

// A case with a delete phase leaves 0 files, the others 3 * 60 = 180. The options vary threads,
// folder layout and syncing, yet the figures expected stay the same: threads share out a process's
// files and do not multiply them. The lambda names each test after its case, so names must be
// unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    MpiWorkloads, GroupWorkload,
    ::testing::Values(
        WorkloadCase{"Phases",
                     {QStringLiteral("--phases"), QStringLiteral("create,stat,read,delete"),
                      QStringLiteral("--drop-caches")},
                     0,
                     {QStringLiteral("stat"), QStringLiteral("read"), QStringLiteral("delete")}},
        WorkloadCase{"ThreadsInEachRank",
                     {QStringLiteral("--threads"), QStringLiteral("3"), QStringLiteral("--phases"),
                      QStringLiteral("stat,read")},
                     kProcesses * 60,
                     {QStringLiteral("stat"), QStringLiteral("read")}},
        WorkloadCase{"FilesPerDirTrees",
                     {QStringLiteral("--files-per-dir"), QStringLiteral("7"),
                      QStringLiteral("--threads"), QStringLiteral("2")},
                     kProcesses * 60,
                     {}},
        WorkloadCase{
            "Fsync", {QStringLiteral("--sync"), QStringLiteral("fsync")}, kProcesses * 60, {}},
        WorkloadCase{"SyncfsWithDeletion",
                     {QStringLiteral("--sync"), QStringLiteral("syncfs"),
                      QStringLiteral("--phases"), QStringLiteral("delete")},
                     0,
                     {QStringLiteral("delete")}},
        WorkloadCase{"SharedFolder",
                     {QStringLiteral("--shared-folder"), QStringLiteral("--threads"),
                      QStringLiteral("2"), QStringLiteral("--phases"), QStringLiteral("stat")},
                     kProcesses * 60,
                     {QStringLiteral("stat")}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GroupJob, TheSharedFolderHoldsEveryRanksCopiesUnderItsMark) {
    const JobResult job =
        run({QStringLiteral("--shared-folder"), QStringLiteral("--no-folder-erase")});
    ASSERT_TRUE(job.ended) << "the job hung";
    ASSERT_EQ(job.exitCode, 0) << job.err.toStdString();
    // One folder a pass, right below the drive, with 30 copies of each process.
    const QStringList passes =
        QDir(drive_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // Files are listed along with folders, so a copy dropped right on the drive would raise the
    // count above 2.
    ASSERT_EQ(passes.size(), 2);
    for (const QString& pass : passes) {
        const QDir folder(drive_.path() + QLatin1Char('/') + pass);
        EXPECT_TRUE(folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
        std::map<QString, int> byMark;
        for (const QString& name : folder.entryList(QDir::Files)) {
            // The mark is what stands before the first dot: a name starting with rank1.File.tmp
            // counts under rank1.
            byMark[name.section(QLatin1Char('.'), 0, 0)] += 1;
            EXPECT_TRUE(
                name.contains(QRegularExpression(QStringLiteral("^rank[0-2]\\.File\\.tmp"))))
                << name.toStdString();
        }
        // Comparing whole maps catches an absent process and an unexpected mark as well as a wrong
        // count. Each pass folder must hold 3 * 30 = 90 copies.
        EXPECT_EQ(byMark, (std::map<QString, int>{{QStringLiteral("rank0"), 30},
                                                  {QStringLiteral("rank1"), 30},
                                                  {QStringLiteral("rank2"), 30}}));
    }
    const QJsonObject run = onlyRun(document());
    EXPECT_TRUE(run["group"]["shared_folder"].toBool());
}

TEST_F(GroupJob, TheSharedFolderGoesWithEveryRanksCopiesWhenErased) {
    // No --no-folder-erase this time, so the shared folders have to disappear. Two threads and
    // four files to a folder add subfolders, which must go as well. The 180 in the message below
    // is 3 processes * 2 passes * 30 files.
    const JobResult job =
        run({QStringLiteral("--shared-folder"), QStringLiteral("--threads"), QStringLiteral("2"),
             QStringLiteral("--files-per-dir"), QStringLiteral("4"), QStringLiteral("--verify")});
    ASSERT_TRUE(job.ended) << "the job hung";
    ASSERT_EQ(job.exitCode, 0) << job.err.toStdString();
    // Each process read its own copies back before any removed its own.
    EXPECT_TRUE(job.err.contains(QStringLiteral("испорчено копий: 0 из 180 на всех рангах (3)")))
        << job.err.toStdString();
    EXPECT_TRUE(QDir(drive_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    expectNothingOfTheRanksLeft();
}

TEST_F(GroupJob, ProcessesStoppedByAnothersFullDriveTakeTheirCopiesOutOfTheSharedFolder) {
    // Ranks 0 and 1 share a folder on the drive; rank 2 copies onto a drive that fills.
    const QTemporaryDir tinyFolder;
    // The fixture has already skipped the test where a tmpfs cannot be mounted, so a failure to
    // mount this second one is a real failure. It is declared after its folder and so is destroyed
    // before it.
    const testing::TmpfsMount tiny(tinyFolder.path().toStdString(), "size=256k");
    ASSERT_TRUE(tiny.mounted());
    // One drive per process, in rank order: the third entry is rank 2's.
    const QString drives = QStringList{drive_.path(), drive_.path(), tinyFolder.path()}.join(',');
    // Started without run(), which would add a common --drive and a history. The portions are
    // raised from 30 to 200: even at 4096 bytes a copy, one pass comes to 800 KiB, far over the
    // 256k of the small drive, so rank 2 cannot finish it.
    const JobResult job = runMpiJob(
        kProcesses,
        smallRun(program_.path(), 200) +
            QStringList{QStringLiteral("--size"), QStringLiteral("4096"),
                        QStringLiteral("--shared-folder"), QStringLiteral("--drive-per-rank"),
                        drives, QStringLiteral("--no-history")},
        tmp_.path());
    ASSERT_TRUE(job.ended) << "the job hung";
    EXPECT_EQ(job.exitCode, 3) << job.err.toStdString();
    EXPECT_TRUE(job.err.contains(QStringLiteral("tolvarin-mpi: ранг 2 (")))
        << job.err.toStdString();
    // Nothing of ranks 0 and 1 stays; rank 2's copies show where its copying failed.
    EXPECT_TRUE(QDir(drive_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty())
        << filesBelow(drive_.path()).join(' ').toStdString();
    // How many copies fitted is left open, and none at all would pass too; what counts is that no
    // other process wrote here.
    for (const QString& file : filesBelow(tinyFolder.path())) {
        EXPECT_TRUE(file.contains(QStringLiteral("/rank2."))) << file.toStdString();
    }
    expectNothingOfTheRanksLeft();
}

// Portions of 10 000 files and a limit far below what they take: every process's pass ends at
// the limit (of its naming or of its copies), in its first portion.
QStringList stonewalled(bool wearOut) {
    // One pass of 3 * 10 000 files sets the ceiling of 30 000 per process that the test compares
    // with. The folders are kept so that the files on the drive can be counted against the
    // document.
    QStringList options{QStringLiteral("--files-portion"),  QStringLiteral("10000"),
                        QStringLiteral("--portion-count"),  QStringLiteral("3"),
                        QStringLiteral("--passes"),         QStringLiteral("1"),
                        QStringLiteral("--time-limit"),     QStringLiteral("0.005"),
                        QStringLiteral("--size"),           QStringLiteral("1"),
                        QStringLiteral("--phases"),         QStringLiteral("stat,read"),
                        QStringLiteral("--no-folder-erase")};
    if (wearOut) options << QStringLiteral("--stonewall-wear-out");
    return options;
}

class Stonewalling : public GroupJob, public ::testing::WithParamInterface<bool> {};

TEST_P(Stonewalling, EveryRankStopsAtTheLimitAndTheDocumentCountsItsFiles) {
    const bool wearOut = GetParam();
    // The options carry their own portions and passes, hence false for the small run's shape.
    const JobResult job = run(stonewalled(wearOut), false);
    ASSERT_TRUE(job.ended) << "the job hung";
    ASSERT_EQ(job.exitCode, 0) << job.err.toStdString();
    const QJsonObject run = onlyRun(document());
    const std::vector<int> files = rankFiles(run);
    // Fatal, because files.front() further down needs at least one element.
    ASSERT_EQ(files.size(), static_cast<std::size_t>(kProcesses));
    int total = 0;
    for (const int made : files) {
        EXPECT_GT(made, 0);
        // Fewer than the full 30 000 shows that the limit cut the pass short; more than 0 shows
        // that each process had begun copying.
        EXPECT_LT(made, 30000);
        total += made;
    }
    // The group's files are every process's, and every one of them is on the drive.
    EXPECT_EQ(run["group"]["files"].toInt(), total);
    EXPECT_EQ(filesBelow(drive_.path()).size(), total);
    // The phases go over every file made, the worn-out ones too.
    const QJsonArray phases = run["group"]["passes"][0]["phases"].toArray();
    ASSERT_EQ(phases.size(), 2);
    for (const QJsonValue phase : phases) EXPECT_EQ(phase["files"].toInt(), total);
    EXPECT_TRUE(run["workload"]["passes"][0]["stonewall"].toBool());
    EXPECT_EQ(run["group"]["stonewall_wear_out"].toBool(), wearOut);
    // Worn out, every process made as many as the one that made the most.
    if (wearOut) {
        // Comparing with the first process is enough to prove all equal. Without wearing out, the
        // counts depend on each process's speed, so nothing is asked of them.
        EXPECT_EQ(files, std::vector<int>(kProcesses, files.front()));
    }
    for (const QJsonValue rank : run["group"]["ranks"].toArray()) {
        int portions = 0;
        for (const QJsonValue portion : rank["portions"].toArray()) {
            portions += portion["files"].toInt();
        }
        // A portion cut off by the limit must be entered with the files it really made, not with
        // its nominal 10 000, or the sum would overshoot the process's total.
        EXPECT_EQ(portions, rank["files"].toInt());
    }
}

INSTANTIATE_TEST_SUITE_P(MpiWorkloads, Stonewalling, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "WearOut" : "FirstLimitStopsAll");
});

TEST_F(GroupJob, WearOutWithoutATimeLimitIsAUsageErrorBeforeAnyProcessStarts) {
    const JobResult job = run({QStringLiteral("--stonewall-wear-out")});
    ASSERT_TRUE(job.ended) << "the job hung";
    EXPECT_EQ(job.exitCode, 2) << job.err.toStdString();
    // Only the beginning is compared, so text that follows the message does not matter. An empty
    // drive then confirms that no copying began.
    EXPECT_TRUE(job.err.startsWith(
        QStringLiteral("tolvarin-mpi: --stonewall-wear-out нужен --time-limit\n")))
        << job.err.toStdString();
    EXPECT_TRUE(QDir(drive_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(GroupJob, TheHeadlineHistoryAndStandardErrorGiveTheGroupsFigure) {
    const JobResult job = run({QStringLiteral("--no-folder-erase")});
    ASSERT_TRUE(job.ended) << "the job hung";
    ASSERT_EQ(job.exitCode, 0) << job.err.toStdString();
    const QJsonObject run = onlyRun(document());
    const QJsonObject statistics = run["statistics"].toObject();
    EXPECT_EQ(statistics["processes"].toInt(), kProcesses);
    EXPECT_EQ(statistics["hosts"].toInt(), 1);
    // The headline is the group's aggregate, the one process's stays in the group's part.
    const double aggregate = statistics["pass_files_per_second"]["median"].toDouble();
    const double one =
        run["group"]["process_statistics"]["pass_files_per_second"]["median"].toDouble();
    // Both figures come from floating-point arithmetic, so the tolerance is relative: a millionth
    // of the aggregate, whatever the machine's speed.
    EXPECT_NEAR(aggregate, kProcesses * one, 1e-6 * aggregate);
    std::vector<double> passRates;
    for (const QJsonValue pass : run["group"]["passes"].toArray()) {
        passRates.push_back(pass["files_per_second"].toDouble());
    }
    ASSERT_EQ(passRates.size(), 2u);
    // The median of two values is their mean: passes at 100 and 140 files per second would give
    // 120.
    EXPECT_NEAR(aggregate, (passRates[0] + passRates[1]) / 2, 1e-6 * aggregate);

    // Standard error: the group's line alone, its figure the headline's rounded.
    const QRegularExpression line(QStringLiteral(
        "^tolvarin-mpi: группа: ([0-9]+) файлов/с \\(медиана проходов\\), процессов: 3, "
        "хостов: 1\n$"));
    const QRegularExpressionMatch said = line.match(job.err);
    ASSERT_TRUE(said.hasMatch()) << job.err.toStdString();
    // The line shows a whole number, which rounding can move by at most one half from the
    // document's value.
    EXPECT_NEAR(said.captured(1).toDouble(), aggregate, 0.5);

    // The history's list shows the aggregate and the group.
    const testing::CliResult listed =
        testing::runCli({QStringLiteral("--history"), history(), QStringLiteral("history")});
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    const QStringList rows = listed.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Skipping empty parts drops the piece after the final newline. Two rows remain, and the
    // second is the run just recorded, the only one in this test's own history.
    ASSERT_EQ(rows.size(), 2) << listed.out.toStdString();
    EXPECT_TRUE(rows[1].contains(QStringLiteral("процессов: 3, хостов: 1")))
        << rows[1].toStdString();
    EXPECT_TRUE(rows[1].contains(QString::number(aggregate, 'f', 1))) << rows[1].toStdString();
}

}  // namespace
}  // namespace tolvarin
