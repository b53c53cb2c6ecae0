// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakes.h"
#include "support/tmpfs_mount.h"

#include <QDir>
#include <QFile>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace tolvarin {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::RunRig;

QString sourcePath(const RunRig& rig) {
    return rig.programFolder.path() + QStringLiteral("/File.tmp");
}

// The single message of the run, which must be its error report at `line`.
void expectReportAtLine(const RunRig& rig, int line) {
    ASSERT_EQ(rig.prompt.messages.size(), 1u);
    const QString& text = rig.prompt.messages[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Ошибка функции Command_Test_One_Click №")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("', строка ") + QString::number(line)))
        << text.toStdString();
}

class ErrorCleanup : public ::testing::TestWithParam<int> {};  // Check_Folder_Erase

// The source file cannot be created: the run ends in its report without leaving the destination
// folder it had just created, empty, behind, whether erasing is on or off.
TEST_P(ErrorCleanup, AReadOnlyProgramFolderLeavesNoDestinationFolder) {
    RunRig rig;
    rig.settings.Check_Folder_Erase = GetParam();
    // Root writes through permission bits, so as root the program folder is a read-only tmpfs.
    testing::TmpfsMount readOnly(rig.programFolder.path().toStdString(), "size=64k", MS_RDONLY);
    if (!readOnly.mounted()) {
        if (geteuid() == 0) GTEST_SKIP() << "cannot mount a read-only tmpfs";
        ASSERT_EQ(::chmod(rig.programFolder.path().toLocal8Bit().constData(), 0555), 0);
    }
    EXPECT_EQ(rig.run(), RunOutcome::ErrorReport);
    ::chmod(rig.programFolder.path().toLocal8Bit().constData(), 0755);
    expectReportAtLine(rig, 57);
    EXPECT_THAT(rig.resultFolders(), IsEmpty());
    EXPECT_FALSE(QFile::exists(sourcePath(rig)));
}

// The log cannot be opened after the last pass: the source file goes; with erasing off the
// copies of every pass stay, as the user asked for them to be kept.
TEST_P(ErrorCleanup, ALogThatIsAFolderLeavesNoSourceFile) {
    RunRig rig;
    rig.settings.Check_Folder_Erase = GetParam();
    ASSERT_TRUE(QDir().mkpath(rig.logPath()));
    EXPECT_EQ(rig.run(), RunOutcome::ErrorReport);
    expectReportAtLine(rig, 119);
    EXPECT_FALSE(QFile::exists(sourcePath(rig)));
    if (GetParam() == 1) {
        EXPECT_THAT(rig.resultFolders(), IsEmpty());
    } else {
        EXPECT_THAT(rig.filesPerResultFolder(), ElementsAre(3, 3));
    }
    EXPECT_TRUE(QFileInfo(rig.logPath()).isDir());
}

INSTANTIATE_TEST_SUITE_P(MeasurementRun, ErrorCleanup, ::testing::Values(1, 0),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 1 ? std::string("ErasingOn")
                                                    : std::string("ErasingOff");
                         });

// The program folder's disk fills while the source file is written: the report names the
// writing step, and the partial source file no longer keeps the disk full.
TEST(MeasurementRunErrorCleanup, AFullProgramFolderLeavesNoPartialSourceFile) {
    RunRig rig;
    testing::TmpfsMount small(rig.programFolder.path().toStdString(), "size=64k");
    if (!small.mounted()) GTEST_SKIP() << "needs root to mount a small tmpfs";
    rig.settings.Text_Size = QStringLiteral("1048576");
    rig.settings.Check_Log_Full = 0;
    EXPECT_EQ(rig.run(), RunOutcome::ErrorReport);
    expectReportAtLine(rig, 59);
    EXPECT_TRUE(rig.prompt.messages[0].text.startsWith(
        QStringLiteral("Ошибка функции Command_Test_One_Click №61, ")))
        << rig.prompt.messages[0].text.toStdString();
    EXPECT_FALSE(QFile::exists(sourcePath(rig)));
    EXPECT_THAT(rig.resultFolders(), IsEmpty());
    // The disk has its room back: a file of nearly its size fits again.
    QFile filler(rig.programFolder.path() + QStringLiteral("/filler"));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    EXPECT_EQ(filler.write(QByteArray(48 * 1024, 'x')), 48 * 1024);
    EXPECT_TRUE(filler.flush());
}

struct SourceCase {
    const char* name;
    void (*arrange)(RunRig&);
    int line;
    bool sourceStays;
};

void PrintTo(const SourceCase& c, std::ostream* out) { *out << c.name; }

class ErrorCleanupSource : public ::testing::TestWithParam<SourceCase> {};

// A File.tmp that was there before the run is the run's to remove only once the run has written
// it; a run that fails before that leaves it as it was.
TEST_P(ErrorCleanupSource, RemovesOnlyASourceFileTheRunWrote) {
    RunRig rig;
    QFile before(sourcePath(rig));
    ASSERT_TRUE(before.open(QIODevice::WriteOnly));
    before.write("not the run's");
    before.close();
    GetParam().arrange(rig);
    EXPECT_EQ(rig.run(), RunOutcome::ErrorReport);
    expectReportAtLine(rig, GetParam().line);
    EXPECT_EQ(QFile::exists(sourcePath(rig)), GetParam().sourceStays);
    if (GetParam().sourceStays) {
        QFile after(sourcePath(rig));
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), QByteArray("not the run's"));
    }
    EXPECT_THAT(rig.resultFolders(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    MeasurementRun, ErrorCleanupSource,
    ::testing::Values(
        SourceCase{"PassesNoNumber",
                   [](RunRig& rig) { rig.settings.Text_Measurement_Count = QStringLiteral("x"); },
                   28, true},
        SourceCase{"DriveMissing",
                   [](RunRig& rig) { rig.settings.Drive += QStringLiteral("/gone"); }, 45, true},
        SourceCase{"SizeNoNumber",
                   [](RunRig& rig) { rig.settings.Text_Size = QStringLiteral("abc"); }, 58, false}),
    [](const ::testing::TestParamInfo<SourceCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tolvarin
