// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakes.h"
#include "platform/code_page.h"
#include "support/expected_texts.h"
#include "support/fill_file_system.h"
#include "support/tmpfs_mount.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace tolvarin {
namespace {

using testing::RunRig;

// Gives the bytes expected for one log line: the text in the single-byte code page, inside double
// quotes, ended by CR LF.
QByteArray record(const QString& line) {
    return QByteArray("\"") + QByteArray::fromStdString(toSingleByteCodePage(line)) + "\"\r\n";
}

// Builds the log block expected from the lines a run showed: three separators, then every line but
// the last. The success line is left out because it is shown but not logged, so five shown lines
// give seven records. An empty list gives the separators alone.
QByteArray block(const QStringList& lines) {
    QByteArray bytes = record(expected::kLogSeparator).repeated(3);
    for (int i = 0; i < lines.size() - 1; ++i) bytes += record(lines[i]);  // not the success line
    return bytes;
}

TEST(RunLog, RecordsEveryLineInWindows1251BetweenQuotesEndedByCrLf) {
    RunRig rig;
    rig.settings.Check_Log_Full = 0;
    ASSERT_EQ(rig.run(), RunOutcome::Completed);
    const QByteArray log = rig.logBytes();
    EXPECT_EQ(log, block(rig.lines()));
    // These bytes are written out by hand, so a code page error shared by the run and the record
    // helper would still show.
    EXPECT_TRUE(log.startsWith(QByteArray("\"**********\"\r\n").repeated(3) + "\"\xcf\xf0\xee"));
    EXPECT_EQ(rig.lines().last(), expected::kLogWritten);
}

TEST(RunLog, AppendsBlocksOrRewritesAsTheCheckBoxSays) {
    RunRig rig;
    rig.settings.Check_Log_Full = 0;
    ASSERT_EQ(rig.run(), RunOutcome::Completed);
    // Kept before the second run adds to the file, to prove that the old block stays as it was in
    // front of the new one.
    const QByteArray first = rig.logBytes();
    ASSERT_EQ(rig.run(), RunOutcome::Completed);
    EXPECT_EQ(rig.logBytes(), first + block(rig.lines()));

    // With erasing on, the two earlier blocks must be gone and the file must hold the third run's
    // block alone.
    rig.settings.Check_Log_Erase = 1;
    rig.settings.Check_Log_Full = 1;
    ASSERT_EQ(rig.run(), RunOutcome::Completed);
    EXPECT_EQ(rig.logBytes(), block(rig.lines()));
}

TEST(RunLog, AReadOnlyLogFailsAtLine119AndStaysUnchanged) {
    RunRig rig;
    QFile log(rig.logPath());
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    // Known content, so that the comparison after the run can tell an untouched log from one
    // emptied or added to.
    log.write("\"old\"\r\n");
    log.close();
    ASSERT_EQ(::chmod(rig.logPath().toLocal8Bit().constData(), 0444), 0);

    ASSERT_EQ(rig.run(), RunOutcome::ErrorReport);
    ASSERT_EQ(rig.prompt.messages.size(), 1u);
    EXPECT_EQ(rig.prompt.messages[0].text,
              QStringLiteral("Ошибка функции Command_Test_One_Click №70, 'Отказано в разрешении', "
                             "строка 119"));
    EXPECT_EQ(rig.logBytes(), QByteArray("\"old\"\r\n"));
    EXPECT_NE(rig.lines().last(), expected::kLogWritten);
    // The run removes the source file it wrote before it ends in the trap, and sounds no tone.
    EXPECT_FALSE(QFile::exists(rig.programFolder.path() + QStringLiteral("/File.tmp")));
    EXPECT_TRUE(rig.tone.beeps.empty());
}

TEST(RunLog, AFullDiskIsReportedAtTheRecordThatDidNotFit) {
    RunRig rig;
    // Mounted before any file is made, since the mount hides what the folder held. Declared after
    // the rig, so it is destroyed first and the folder is unmounted before the rig goes.
    testing::TmpfsMount full(rig.programFolder.path().toStdString(), "size=64k");
    if (!full.mounted()) GTEST_SKIP() << "needs root to mount a small tmpfs";
    // Large-file mode writes no source file, so the log is the first thing the full disk refuses.
    QFile large(rig.programFolder.path() + QStringLiteral("/File.20GB"));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    large.close();
    // Uses up the remaining space, so it has to come after the large file is made and before the
    // run.
    ASSERT_TRUE(testing::fillFileSystem(rig.programFolder.path() + QStringLiteral("/filler")));

    ModeFlags flags;
    // Raised by hand here, because the run is started directly and not through the preset that
    // would set it.
    flags.test20GB_Mode = true;
    ASSERT_EQ(rig.run(flags), RunOutcome::ErrorReport);
    ASSERT_EQ(rig.prompt.messages.size(), 1u);
    EXPECT_EQ(rig.prompt.messages[0].text,
              QStringLiteral("Ошибка функции Command_Test_One_Click №61, 'Диск заполнен', "
                             "строка 120"));
}

}  // namespace
}  // namespace tolvarin
