// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the copies back (--verify) and cold reading (--drop-caches), in real runs of
// tolvarin-cli on a simulated card that garbles, drops, slows or refuses copies, and on a
// loop-mounted ext4 whose device counts what is read from it.
#include "support/cli_output.h"
#include "support/cli_process.h"
#include "support/cli_run.h"
#include "support/expected_texts.h"
#include "support/ext4_loop_mount.h"
#include "support/simulated_card.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <ostream>
#include <set>
#include <string>

namespace {

namespace expected = tolvarin::expected;
using tolvarin::testing::CardFaults;
using tolvarin::testing::CliResult;
using tolvarin::testing::Ext4LoopMount;
using tolvarin::testing::runCli;
using tolvarin::testing::SimulatedCard;

// One pass of `files` copies of 64 bytes of 0xA5 (the default combination), one per portion.
QStringList onePass(const QString& drive, const QString& program, int files) {
    return {QStringLiteral("--drive"),          drive,
            QStringLiteral("--program-folder"), program,
            QStringLiteral("--files-portion"),  QStringLiteral("1"),
            QStringLiteral("--portion-count"),  QString::number(files),
            QStringLiteral("--passes"),         QStringLiteral("1"),
            QStringLiteral("--size"),           QStringLiteral("64"),
            QStringLiteral("--no-history"),     QStringLiteral("--precise-clock")};
}

QJsonObject runOf(const QString& document) {
    QFile file(document);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll())
        .object()
        .value(QStringLiteral("runs"))
        .toArray()
        .first()
        .toObject();
}

// The first pass of the document's first run.
QJsonObject firstPassOf(const QString& document) {
    return runOf(document).value(QStringLiteral("passes")).toArray().first().toObject();
}

// A scratch folder for the card's backing, its mount point and the program folder.
struct CardFolders {
    QTemporaryDir root;
    QString backing = root.path() + QStringLiteral("/backing");
    QString mountPoint = root.path() + QStringLiteral("/card");
    QString program = root.path() + QStringLiteral("/program");
    CardFolders() {
        QDir().mkpath(backing);
        QDir().mkpath(mountPoint);
        QDir().mkpath(program);
    }
};

struct CopyPath {
    const char* name;
    QStringList workload;  // none: the single copy loop
};

void PrintTo(const CopyPath& c, std::ostream* out) { *out << c.name; }

const CopyPath kCopyPaths[] = {
    {"SingleCopyLoop", {}},
    {"TwoWritersInFolders", {"--threads", "2", "--files-per-dir", "3", "--phases", "stat,read"}},
};

class VerifyOnCardTest : public ::testing::TestWithParam<CopyPath> {};

// A card that garbles one copy and drops another passes every run that does not read back;
// --verify finds exactly those two, names them, and ends with 6 after a complete run.
TEST_P(VerifyOnCardTest, FindsExactlyTheGarbledAndTheDroppedCopy) {
    CardFolders folders;
    CardFaults faults;
    faults.garbleCopy = 3;
    faults.garbleOffset = 10;
    faults.dropCopy = 7;
    for (const bool verify : {false, true}) {
        SimulatedCard card(folders.mountPoint, folders.backing, faults);
        if (!card.mounted()) GTEST_SKIP() << card.problem().toStdString();
        const QString document = folders.root.path() + QStringLiteral("/run.json");
        QStringList arguments = onePass(folders.mountPoint, folders.program, 12) +
                                GetParam().workload +
                                QStringList{QStringLiteral("--json"), document};
        if (verify) arguments << QStringLiteral("--verify");
        const CliResult result = runCli(arguments);
        const QJsonObject run = runOf(document);
        EXPECT_EQ(run.value(QStringLiteral("outcome")).toObject().value(QStringLiteral("result")),
                  QStringLiteral("completed"));
        EXPECT_TRUE(result.out.contains(expected::kLogWritten));
        if (!verify) {
            EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
            EXPECT_FALSE(run.contains(QStringLiteral("read_back")));
            continue;
        }
        EXPECT_EQ(result.exitCode, 6) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(QStringLiteral("испорчено копий: 2 из 12")))
            << result.err.toStdString();
        const QJsonObject readBack = run.value(QStringLiteral("read_back")).toObject();
        EXPECT_EQ(readBack.value(QStringLiteral("bad_copies")).toInt(), 2);
        const QJsonObject verification = readBack.value(QStringLiteral("passes"))
                                             .toArray()
                                             .first()
                                             .toObject()
                                             .value(QStringLiteral("verification"))
                                             .toObject();
        EXPECT_EQ(verification.value(QStringLiteral("files")).toInt(), 12);
        EXPECT_EQ(verification.value(QStringLiteral("cache")).toString(), QStringLiteral("warm"));
        std::set<std::string> found;
        for (const QJsonValue value : verification.value(QStringLiteral("faults")).toArray()) {
            const QJsonObject fault = value.toObject();
            const QString kind = fault.value(QStringLiteral("fault")).toString();
            found.insert(QStringLiteral("%1@%2 %3/%4")
                             .arg(kind)
                             .arg(fault.value(QStringLiteral("offset")).toInt())
                             .arg(fault.value(QStringLiteral("found")).toInt(-1))
                             .arg(fault.value(QStringLiteral("expected")).toInt(-1))
                             .toStdString());
            // The file named is the bad copy, on the card and in the summary.
            const QString file = fault.value(QStringLiteral("file")).toString();
            EXPECT_TRUE(result.err.contains(file)) << file.toStdString();
        }
        EXPECT_EQ(found, (std::set<std::string>{"wrong_byte@10 90/165", "short@0 -1/-1"}));
    }
}

// From copy 5 on the card fails with EIO: the run ends as a failed copy (exit 3), whether or
// not it verifies, and a workload's copies say the system's reason.
TEST_P(VerifyOnCardTest, AnIoErrorIsTheCopyFailure) {
    CardFolders folders;
    CardFaults faults;
    faults.eioFrom = 5;
    SimulatedCard card(folders.mountPoint, folders.backing, faults);
    if (!card.mounted()) GTEST_SKIP() << card.problem().toStdString();
    const CliResult result = runCli(onePass(folders.mountPoint, folders.program, 12) +
                                    GetParam().workload + QStringList{QStringLiteral("--verify")});
    EXPECT_EQ(result.exitCode, 3) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(expected::kCopyFailed)) << result.err.toStdString();
    if (!GetParam().workload.isEmpty()) {
        EXPECT_TRUE(result.err.contains(QStringLiteral("Input/output error")))
            << result.err.toStdString();
    }
    EXPECT_FALSE(result.err.contains(QStringLiteral("Проверка записанного")));
}

INSTANTIATE_TEST_SUITE_P(CommandLine, VerifyOnCardTest, ::testing::ValuesIn(kCopyPaths));

// The card slows each create after the third: the portions after it take at least the delay
// (a lower bound a sleep guarantees), those before do not wait for it.
TEST(SimulatedCard, SlowsEveryCreateAfterTheNth) {
    CardFolders folders;
    CardFaults faults;
    faults.slowAfter = 3;
    faults.delaySeconds = 0.3;
    SimulatedCard card(folders.mountPoint, folders.backing, faults);
    if (!card.mounted()) GTEST_SKIP() << card.problem().toStdString();
    const QString document = folders.root.path() + QStringLiteral("/run.json");
    const CliResult result = runCli(onePass(folders.mountPoint, folders.program, 6) +
                                    QStringList{QStringLiteral("--json"), document});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // The document gives a portion's seconds as its nanoseconds / 1e9.
    const QJsonArray nanoseconds =
        firstPassOf(document).value(QStringLiteral("portion_nanoseconds")).toArray();
    ASSERT_EQ(nanoseconds.size(), 6);
    for (int k = 3; k < 6; ++k) EXPECT_GE(nanoseconds[k].toDouble() / 1e9, 0.3) << k;
}

// A card whose creates slow down for good after its Nth file: the run finds where its rate fell,
// at N within one portion, and says so on standard error.
TEST(SimulatedCard, TheRunFindsWhereItsRateFell) {
    CardFolders folders;
    CardFaults faults;
    faults.slowAfter = 8;
    // Well above what a busy machine adds to a fast create through FUSE (a tenth of a second
    // now and then, with two tests a core), so that a fast portion held up that long still
    // lies nearer the fast ones than the slow ones and the fall stands out of the noise.
    faults.delaySeconds = 0.5;
    SimulatedCard card(folders.mountPoint, folders.backing, faults);
    if (!card.mounted()) GTEST_SKIP() << card.problem().toStdString();
    const QString document = folders.root.path() + QStringLiteral("/run.json");
    const CliResult result = runCli(onePass(folders.mountPoint, folders.program, 14) +
                                    QStringList{QStringLiteral("--json"), document});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QJsonObject change =
        firstPassOf(document).value(QStringLiteral("change_point")).toObject();
    ASSERT_FALSE(change.isEmpty()) << result.err.toStdString();
    const double filesBefore = change.value(QStringLiteral("files_before")).toDouble();
    EXPECT_GE(filesBefore, 7);  // one file a portion: N less one portion...
    EXPECT_LE(filesBefore, 9);  // ...to N and one more
    EXPECT_TRUE(result.err.contains(QStringLiteral("после 8 файлов")) ||
                result.err.contains(QStringLiteral("после 7 файлов")) ||
                result.err.contains(QStringLiteral("после 9 файлов")))
        << result.err.toStdString();
}

// The read sectors of the block device under `mountPoint`, from /sys/block/<dev>/stat.
long long sectorsRead(const QString& mountPoint) {
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly)) return -1;
    QString device;
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() > 9 && QString::fromUtf8(fields[4]) == mountPoint) {
            const int dash = fields.indexOf("-");
            if (dash > 0 && dash + 2 < fields.size()) device = QString::fromUtf8(fields[dash + 2]);
        }
    }
    if (!device.startsWith(QLatin1String("/dev/"))) return -1;
    QFile stat(QStringLiteral("/sys/block/%1/stat").arg(device.mid(5)));
    if (!stat.open(QIODevice::ReadOnly)) return -1;
    const QList<QByteArray> counters = stat.readAll().simplified().split(' ');
    return counters.size() > 2 ? counters[2].toLongLong() : -1;
}

// On ext4 the copies just written are in memory: a warm read reads next to nothing from the
// device; a cold one, after the cache was dropped, reads every copy from it.
TEST(ColdReading, ReadsTheCopiesFromTheDeviceAndNotFromMemory) {
    QTemporaryDir root;
    const QString mountPoint = root.path() + QStringLiteral("/ext4");
    const QString program = root.path() + QStringLiteral("/program");
    QDir().mkpath(mountPoint);
    QDir().mkpath(program);
    Ext4LoopMount ext4(mountPoint, 64);
    if (!ext4.mounted()) GTEST_SKIP() << "no loop-mounted ext4 (root and mkfs.ext4 needed)";
    if (sectorsRead(mountPoint) < 0) GTEST_SKIP() << "no read counters of the loop device";
    constexpr int kFiles = 400;
    constexpr int kSize = 8192;
    long long read[2] = {0, 0};
    QString cache[2];
    for (const bool cold : {false, true}) {
        const QString document = root.path() + QStringLiteral("/run.json");
        QStringList arguments = {QStringLiteral("--drive"),
                                 mountPoint,
                                 QStringLiteral("--program-folder"),
                                 program,
                                 QStringLiteral("--files-portion"),
                                 QStringLiteral("1"),
                                 QStringLiteral("--portion-count"),
                                 QString::number(kFiles),
                                 QStringLiteral("--passes"),
                                 QStringLiteral("1"),
                                 QStringLiteral("--size"),
                                 QString::number(kSize),
                                 QStringLiteral("--threads"),
                                 QStringLiteral("1"),
                                 QStringLiteral("--phases"),
                                 QStringLiteral("read"),
                                 QStringLiteral("--no-history"),
                                 QStringLiteral("--json"),
                                 document};
        if (cold) arguments << QStringLiteral("--drop-caches");
        const long long before = sectorsRead(mountPoint);
        const CliResult result = runCli(arguments);
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        read[cold] = sectorsRead(mountPoint) - before;
        cache[cold] = runOf(document)
                          .value(QStringLiteral("read_back"))
                          .toObject()
                          .value(QStringLiteral("passes"))
                          .toArray()
                          .first()
                          .toObject()
                          .value(QStringLiteral("phases_cache"))
                          .toString();
    }
    EXPECT_TRUE(cache[0].isEmpty());  // a warm run asked for no read back: no record of it
    EXPECT_EQ(cache[1], geteuid() == 0 ? QStringLiteral("drop_caches") : QStringLiteral("fadvise"));
    const long long copiesInSectors = static_cast<long long>(kFiles) * kSize / 512;
    EXPECT_GE(read[1], copiesInSectors) << "cold read " << read[1] << " sectors";
    EXPECT_LT(read[0], copiesInSectors / 4) << "warm read " << read[0] << " sectors";
}

}  // namespace
