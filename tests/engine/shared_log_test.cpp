// SPDX-License-Identifier: GPL-3.0-or-later
// Runs that share one program folder write one log: every block arrives whole, whatever the
// others do at the same time and however full the disk is.
#include "engine/run_log.h"
#include "fakes.h"
#include "platform/code_page.h"
#include "support/expected_texts.h"
#include "support/fill_file_system.h"
#include "support/tmpfs_mount.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <vector>

namespace tolvarin {
namespace {

using testing::RunRig;

constexpr int kRuns = 5;
constexpr int kLinesPerRun = 2000;

QString lineOf(int run, int index) {
    return QStringLiteral("Запуск %1, строка %2").arg(run).arg(index);
}

QByteArray record(const QString& line) {
    return QByteArray("\"") + QByteArray::fromStdString(toSingleByteCodePage(line)) + "\"\r\n";
}

QByteArray blockOf(int run) {
    QByteArray bytes = record(expected::kLogSeparator).repeated(3);
    for (int i = 0; i < kLinesPerRun; ++i) bytes += record(lineOf(run, i));
    return bytes;
}

// Writes the log block of one run in a process of its own, once `gate` opens; the exit status
// says whether the run wrote its log.
[[noreturn]] void writeInChild(const QString& logPath, bool rewrite, int run, int gate) {
    ResultsList results;
    for (int i = 0; i < kLinesPerRun; ++i) results.append(lineOf(run, i));
    char byte;
    while (read(gate, &byte, 1) < 0) {
    }
    int line = 0;
    bool written = false;
    try {
        writeRunLog(logPath, rewrite, results, line);
        written = results.lines().last() == expected::kLogWritten;
    } catch (...) {
    }
    _exit(written ? 0 : 1);
}

// Lets kRuns processes write their blocks to one log at the same moment; true when each says
// it wrote its log.
bool writeAtOnce(const QString& logPath, bool rewrite) {
    int gate[2];
    if (pipe(gate) != 0) return false;
    std::vector<pid_t> children;
    for (int run = 0; run < kRuns; ++run) {
        const pid_t child = fork();
        if (child == 0) {
            close(gate[1]);
            writeInChild(logPath, rewrite, run, gate[0]);
        }
        if (child > 0) children.push_back(child);
    }
    close(gate[0]);
    close(gate[1]);  // every child's read returns now
    bool allWritten = children.size() == static_cast<std::size_t>(kRuns);
    for (const pid_t child : children) {
        int status = 0;
        allWritten = waitpid(child, &status, 0) == child && WIFEXITED(status) &&
                     WEXITSTATUS(status) == 0 && allWritten;
    }
    return allWritten;
}

// The runs whose whole blocks follow one another in `log`; -1 for a stretch that is not one.
std::vector<int> blocksIn(const QByteArray& log) {
    std::vector<int> runs;
    const int size = static_cast<int>(blockOf(0).size());
    for (int offset = 0; offset < log.size(); offset += size) {
        const QByteArray part = log.mid(offset, size);
        int found = -1;
        for (int run = 0; run < kRuns; ++run) {
            if (part == blockOf(run)) found = run;
        }
        runs.push_back(found);
    }
    return runs;
}

TEST(SharedLog, RunsAppendingAtOnceEachAddTheirWholeBlock) {
    RunRig rig;
    ASSERT_TRUE(writeAtOnce(rig.logPath(), false));

    const std::vector<int> runs = blocksIn(rig.logBytes());
    EXPECT_EQ(std::set<int>(runs.begin(), runs.end()), (std::set<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(runs.size(), static_cast<std::size_t>(kRuns));
}

TEST(SharedLog, RunsRewritingAtOnceLeaveOneWholeBlock) {
    RunRig rig;
    QFile old(rig.logPath());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(100000, 'o'));
    old.close();

    ASSERT_TRUE(writeAtOnce(rig.logPath(), true));

    const std::vector<int> runs = blocksIn(rig.logBytes());
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_NE(runs[0], -1);
}

TEST(SharedLog, ABlockThatDoesNotFitLeavesTheLogAsItWasBeforeTheRun) {
    RunRig rig;
    testing::TmpfsMount full(rig.programFolder.path().toStdString(), "size=64k");
    if (!full.mounted()) GTEST_SKIP() << "needs root to mount a small tmpfs";
    // Many detailed lines: the block is larger than the room left in the log's last page.
    rig.settings.Text_Portion_Count = QStringLiteral("100");
    const QByteArray before = record(QStringLiteral("an older run"));
    QFile log(rig.logPath());
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write(before);
    log.close();
    // Large-file mode writes no source file, so the log is the first thing the full disk refuses.
    QFile large(rig.programFolder.path() + QStringLiteral("/File.20GB"));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    large.close();
    ASSERT_TRUE(testing::fillFileSystem(rig.programFolder.path() + QStringLiteral("/filler")));

    ModeFlags flags;
    flags.test20GB_Mode = true;
    ASSERT_EQ(rig.run(flags), RunOutcome::ErrorReport);

    // The first records fitted; the report names the first that did not, and none stayed.
    ASSERT_EQ(rig.prompt.messages.size(), 1u);
    EXPECT_EQ(rig.prompt.messages[0].text,
              expected::errorReport(QStringLiteral("Command_Test_One_Click"), 61,
                                    QStringLiteral("Диск заполнен"), 124));
    EXPECT_EQ(rig.logBytes(), before);
}

}  // namespace
}  // namespace tolvarin
