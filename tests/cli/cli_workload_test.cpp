// SPDX-License-Identifier: GPL-3.0-or-later
// The workload options of tolvarin-cli: what it refuses, what a run with them prints, and how a
// file system that refuses the copies ends the run: the copy failure, with the system's reason
// on standard error before it.
#include "support/cli_output.h"
#include "support/cli_process.h"
#include "support/cli_run.h"
#include "support/expected_texts.h"
#include "support/image_mount.h"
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

#include <sys/resource.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <ostream>

namespace {

namespace expected = tolvarin::expected;
using tolvarin::testing::ImageMount;
using tolvarin::testing::TmpfsMount;

using tolvarin::testing::CliResult;

using tolvarin::testing::runCli;

QStringList small(const QString& drive, const QString& program) {
    return {QStringLiteral("--drive"),          drive,
            QStringLiteral("--program-folder"), program,
            QStringLiteral("--files-portion"),  QStringLiteral("1"),
            QStringLiteral("--portion-count"),  QStringLiteral("4"),
            QStringLiteral("--passes"),         QStringLiteral("2"),
            QStringLiteral("--size"),           QStringLiteral("16")};
}

struct UsageCase {
    const char* name;
    QStringList arguments;
    const char* message;
};

void PrintTo(const UsageCase& c, std::ostream* out) { *out << c.name; }

class WorkloadUsageTest : public ::testing::TestWithParam<UsageCase> {};

TEST_P(WorkloadUsageTest, IsRefusedBeforeAnythingIsMade) {
    QTemporaryDir drive;
    QTemporaryDir program;
    const CliResult result = runCli(small(drive.path(), program.path()) + GetParam().arguments);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.err.contains(QString::fromUtf8(GetParam().message)))
        << result.err.toStdString();
    EXPECT_TRUE(result.out.isEmpty());
    EXPECT_TRUE(QDir(drive.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
}

INSTANTIATE_TEST_SUITE_P(
    CommandLineWorkload, WorkloadUsageTest,
    ::testing::Values(
        UsageCase{"NoThreads", {"--threads", "0"}, "--threads принимает число писателей"},
        UsageCase{"TooManyThreads", {"--threads", "1025"}, "--threads принимает число писателей"},
        UsageCase{
            "NoFilesPerDir", {"--files-per-dir", "0"}, "--files-per-dir принимает не меньше 1"},
        UsageCase{"TimedFoldersWithoutFolders", {"--time-mkdir"}, "--time-mkdir требует"},
        UsageCase{"UnknownSync", {"--sync", "msync"}, "--sync"},
        UsageCase{"UnknownPhase", {"--phases", "create,list"}, "нет фазы \"list\""},
        UsageCase{"PhaseTwice", {"--phases", "stat,stat"}, "называет \"stat\" дважды"},
        UsageCase{"NoTimeLimit", {"--time-limit", "0"}, "--time-limit принимает"}),
    [](const auto& info) { return std::string(info.param.name); });

struct LatencyCase {
    const char* name;
    QStringList arguments;
    bool workload;  // the options ask for one
    int writers;    // the writers the document gives a latency of their own; 0: none
};

void PrintTo(const LatencyCase& c, std::ostream* out) { *out << c.name; }

// --latency times every copy: the single copy loop's when the options ask for no workload, else
// the create phase's copies of every writer; with several writers the document gives each
// writer's beside those of all.
class LatencyTest : public ::testing::TestWithParam<LatencyCase> {};

TEST_P(LatencyTest, TimesEveryCopy) {
    QTemporaryDir drive;
    QTemporaryDir program;
    const CliResult result =
        runCli(small(drive.path(), program.path()) + GetParam().arguments +
               QStringList{QStringLiteral("--latency"), QStringLiteral("--output-format"),
                           QStringLiteral("json"), QStringLiteral("--no-history")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QJsonObject run =
        QJsonDocument::fromJson(result.out.toUtf8()).object().value("runs").toArray()[0].toObject();
    EXPECT_EQ(run.value("workload").isObject(), GetParam().workload);
    EXPECT_EQ(run.value("workload").isNull(), !GetParam().workload);
    const QJsonObject latency = run.value("latency").toObject();
    // 4 portions of 1 file, 2 passes.
    EXPECT_EQ(latency.value("copies").toInt(), 8);
    EXPECT_GT(latency.value("p50_seconds").toDouble(), 0);
    const QJsonArray writers = latency.value("writers").toArray();
    ASSERT_EQ(writers.size(), GetParam().writers);
    int copies = 0;
    for (const QJsonValue writer : writers) copies += writer.toObject().value("copies").toInt();
    EXPECT_EQ(copies, GetParam().writers > 0 ? 8 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLineWorkload, LatencyTest,
    ::testing::Values(
        // Options that ask for no workload leave the single copy loop.
        LatencyCase{"SyncNone", {"--sync", "none"}, false, 0},
        LatencyCase{"PhasesCreate", {"--phases", "create"}, false, 0},
        LatencyCase{"Threads", {"--threads", "2"}, true, 2},
        LatencyCase{"OneThread", {"--threads", "1"}, true, 0},
        LatencyCase{"FilesPerDir", {"--files-per-dir", "2", "--time-mkdir"}, true, 0},
        LatencyCase{"Sync", {"--sync", "fsync", "--threads", "2"}, true, 2},
        LatencyCase{"Phases", {"--phases", "create,stat,read,delete"}, true, 0},
        LatencyCase{"TimeLimit", {"--time-limit", "60"}, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A pass of 100 million files under a one-second limit: the limit ends its naming as it ends its
// copies, so the program never holds the whole table (some 3.7 GB); where even that much memory
// is not there, it fails at once with error 7 before naming any. Either way its memory stays a
// fraction of the table's.
TEST(CommandLineWorkload, AHugePassUnderATimeLimitNamesOnlyWhatTheLimitAllows) {
    QTemporaryDir drive;
    QTemporaryDir program;
    const auto tmpfs = std::make_unique<TmpfsMount>(drive.path().toStdString(), "size=256m");
    const CliResult result = runCli(
        {QStringLiteral("--drive"), drive.path(), QStringLiteral("--program-folder"),
         program.path(), QStringLiteral("--files-portion"), QStringLiteral("10000"),
         QStringLiteral("--portion-count"), QStringLiteral("10000"), QStringLiteral("--passes"),
         QStringLiteral("1"), QStringLiteral("--size"), QStringLiteral("0"),
         QStringLiteral("--no-log-full"), QStringLiteral("--no-history"),
         QStringLiteral("--time-limit"), QStringLiteral("1")});
    rusage children{};
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &children), 0);
    const double peakBytes = static_cast<double>(children.ru_maxrss) * 1024;
    if (result.exitCode == 4) {
        EXPECT_TRUE(
            result.err.contains(expected::errorReport(QStringLiteral("Command_Test_One_Click"), 7,
                                                      QStringLiteral("Недостаточно памяти"), 30)))
            << result.err.toStdString();
    } else {
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        const QRegularExpressionMatch limit =
            QRegularExpression(QStringLiteral("Проход 1 остановлен по лимиту времени: файлов "
                                              "(\\d+), порций \\d+ из 10000\\."))
                .match(result.out);
        ASSERT_TRUE(limit.hasMatch()) << result.out.left(2000).toStdString();
        EXPECT_LT(limit.captured(1).toLongLong(), 100000000);
    }
    EXPECT_LT(peakBytes, 0.5 * 100e6 * 33) << peakBytes;
}

TEST(CommandLineWorkload, PhasesPrintTheirLinesAfterThePassesPortionLines) {
    QTemporaryDir drive;
    QTemporaryDir program;
    const CliResult result =
        runCli(small(drive.path(), program.path())
               << QStringLiteral("--threads") << QStringLiteral("2") << QStringLiteral("--phases")
               << QStringLiteral("create,stat,read,delete") << QStringLiteral("--files-per-dir")
               << QStringLiteral("2") << QStringLiteral("--sync") << QStringLiteral("fdatasync"));
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();
    const QStringList lines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (int pass = 1; pass <= 2; ++pass) {
        const int last = lines.indexOf(
            QRegularExpression(QRegularExpression::escape(expected::portionStampLead(pass, 4)) +
                               QStringLiteral(".*")));
        ASSERT_GE(last, 0) << result.out.toStdString();
        int at = last + 1;
        for (const char* phase : {"create", "stat", "read", "delete"}) {
            ASSERT_LT(at, lines.size());
            EXPECT_TRUE(
                QRegularExpression(QRegularExpression::anchoredPattern(
                                       QStringLiteral("Проход %1, фаза %2: \\d+(\\.\\d+)? сек\\.")
                                           .arg(pass)
                                           .arg(QLatin1String(phase))))
                    .match(lines[at])
                    .hasMatch())
                << lines[at].toStdString();
            ++at;
        }
        EXPECT_EQ(lines[at], expected::kDeletingFolder);
    }
    EXPECT_EQ(lines.back(), expected::kLogWritten);
}

// A file system that refuses the copies, as tolvarin-cli meets it.
enum class Refuser {
    FullTmpfs,     // a tmpfs of 1 MiB and 40 inodes, full in the first portion
    Ext4FewLinks,  // an ext4 without dir_nlink: at most 64998 subfolders a folder
    FullExfatThroughFuse,
};

struct RefusalCase {
    const char* name;
    Refuser refuser;
    int error;    // what the system says
    int threads;  // 0: one writer in the pass's folder
    const char* size;
    QStringList options;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class RefusingFileSystemTest : public ::testing::TestWithParam<RefusalCase> {
protected:
    // Mounts the case's file system on `drive`, or says why it cannot.
    QString mount(const QString& drive) {
        const Refuser refuser = GetParam().refuser;
        if (refuser == Refuser::FullTmpfs) {
            tmpfs_ = std::make_unique<TmpfsMount>(drive.toStdString(), "size=1m,nr_inodes=40");
            return tmpfs_->mounted() ? QString() : QStringLiteral("needs root to mount a tmpfs");
        }
        // The image lies on a tmpfs of its own, so that tens of thousands of folders are made
        // in memory, not on a disk that other programs keep busy.
        holder_ = std::make_unique<TmpfsMount>(images_.path().toStdString(), "size=300m");
        if (!holder_->mounted()) return QStringLiteral("needs root to mount a tmpfs");
        const QString image = images_.path() + QStringLiteral("/image");
        if (refuser == Refuser::Ext4FewLinks) {
            // Without dir_nlink a folder holds at most 65000 links: 64998 subfolders, each with its
            // copy.
            image_ = std::make_unique<ImageMount>(
                image, drive, 200,
                QStringList{"mkfs.ext4", "-q", "-F", "-O", "^dir_nlink", "-N", "140000", "-b",
                            "1024"});
        } else {
            image_ = std::make_unique<ImageMount>(image, drive, 4, QStringList{"mkfs.exfat"},
                                                  ImageMount::Mounter{"mount.exfat-fuse"});
        }
        return image_->mounted() ? QString() : image_->skipReason();
    }

    // The mounts go first, then the folders they were mounted on.
    QTemporaryDir drive_;
    QTemporaryDir program_;
    QTemporaryDir images_;
    std::unique_ptr<TmpfsMount> holder_;
    std::unique_ptr<TmpfsMount> tmpfs_;
    std::unique_ptr<ImageMount> image_;
};

TEST_P(RefusingFileSystemTest, EndsInTheCopyFailureWithTheSystemsReasonBeforeIt) {
    const QTemporaryDir& drive = drive_;
    const QTemporaryDir& program = program_;
    const QString skip = mount(drive.path());
    if (!skip.isEmpty()) GTEST_SKIP() << skip.toStdString();
    QStringList arguments{QStringLiteral("--drive"),          drive.path(),
                          QStringLiteral("--program-folder"), program.path(),
                          QStringLiteral("--files-portion"),  QStringLiteral("10000"),
                          QStringLiteral("--portion-count"),  QStringLiteral("7"),
                          QStringLiteral("--passes"),         QStringLiteral("1"),
                          QStringLiteral("--size"),           QString::fromLatin1(GetParam().size),
                          QStringLiteral("--no-log-full")};
    if (GetParam().threads > 0) {
        arguments << QStringLiteral("--threads") << QString::number(GetParam().threads);
    }
    const CliResult result = runCli(arguments + GetParam().options);

    EXPECT_EQ(result.exitCode, 3) << result.err.toStdString();
    const QStringList err = result.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(err.size(), 2) << result.err.toStdString();
    EXPECT_TRUE(err[0].startsWith(QStringLiteral("tolvarin-cli: "))) << err[0].toStdString();
    EXPECT_TRUE(err[0].contains(QStringLiteral(": ") +
                                QString::fromLocal8Bit(std::strerror(GetParam().error))))
        << err[0].toStdString();
    EXPECT_TRUE(err[0].contains(QStringLiteral("(Результат"))) << err[0].toStdString();
    EXPECT_EQ(err[1], expected::kCopyFailedTitle + QLatin1Char(' ') + expected::kCopyFailed);
    EXPECT_EQ(result.out, expected::kRunStarted + QLatin1Char('\n') +
                              expected::sizeLine(QString::fromLatin1(GetParam().size)) +
                              QLatin1Char('\n'));
    // The failed pass's copies stay, as after any failed copy, and no log was written.
    EXPECT_FALSE(QDir(drive.path()).isEmpty(QDir::Dirs | QDir::NoDotAndDotDot));
    EXPECT_FALSE(QFile::exists(program.path() + QStringLiteral("/Лог.txt")));
}

INSTANTIATE_TEST_SUITE_P(
    CommandLineWorkload, RefusingFileSystemTest,
    ::testing::Values(
        RefusalCase{"FullTmpfs", Refuser::FullTmpfs, ENOSPC, 4, "512", {}},
        // Every option on its own meets the full device too: none of them lets the failure
        // pass for a result, whether it comes in the copies, in the folders made before them,
        // or with a sync or a phase or a limit waiting behind them.
        RefusalCase{"FullTmpfsOneWriter", Refuser::FullTmpfs, ENOSPC, 1, "512", {}},
        RefusalCase{
            "FullTmpfsFolders", Refuser::FullTmpfs, ENOSPC, 0, "512", {"--files-per-dir", "100"}},
        RefusalCase{"FullTmpfsTimedFolders",
                    Refuser::FullTmpfs,
                    ENOSPC,
                    2,
                    "512",
                    {"--files-per-dir", "100", "--time-mkdir"}},
        RefusalCase{"FullTmpfsFsync", Refuser::FullTmpfs, ENOSPC, 0, "512", {"--sync", "fsync"}},
        RefusalCase{
            "FullTmpfsFdatasync", Refuser::FullTmpfs, ENOSPC, 2, "512", {"--sync", "fdatasync"}},
        RefusalCase{"FullTmpfsSyncfs", Refuser::FullTmpfs, ENOSPC, 0, "512", {"--sync", "syncfs"}},
        RefusalCase{"FullTmpfsPhases",
                    Refuser::FullTmpfs,
                    ENOSPC,
                    0,
                    "512",
                    {"--phases", "create,stat,read,delete"}},
        RefusalCase{
            "FullTmpfsTimeLimit", Refuser::FullTmpfs, ENOSPC, 0, "512", {"--time-limit", "600"}},
        RefusalCase{"FullTmpfsEveryOption",
                    Refuser::FullTmpfs,
                    ENOSPC,
                    3,
                    "512",
                    {"--files-per-dir", "7", "--time-mkdir", "--sync", "fsync", "--phases",
                     "stat,read,delete", "--time-limit", "600"}},
        RefusalCase{"Ext4FolderOfTooManyFolders",
                    Refuser::Ext4FewLinks,
                    EMLINK,
                    0,
                    "0",
                    {"--files-per-dir", "1", "--time-mkdir"}},
        RefusalCase{"FullExfatThroughFuse", Refuser::FullExfatThroughFuse, ENOSPC, 2, "512", {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
