// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakes.h"
#include "support/expected_texts.h"
#include "support/test_files.h"
#include "support/tmpfs_mount.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvarin {
namespace {

using ::testing::ElementsAre;
using testing::fileBytes;
using ::testing::IsEmpty;
using testing::RunRig;

// Drives whole measurement runs through RunRig and checks what they leave: result lines, message
// boxes, window states, tones, the log and the files on disk. A test typically changes a few
// settings or swaps in a failing file system, runs, and compares. Runs end here in one of three
// ways: completed; a copy failure, which skips analysis and log but still enables the window and
// sounds the tone; or the error trap, which restores nothing. The fake clock makes timings exact,
// so lines are compared as whole texts or, where they hold a stamp, as patterns.
const QString kStamp = QStringLiteral(R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d)");

// Matches lines against patterns; a pattern is a regular expression anchored at both ends.
void expectLines(const QStringList& lines, const QStringList& patterns) {
    // Asserted, since the loop indexes both lists with one counter. The failure leaves only this
    // helper, and the calling test goes on.
    ASSERT_EQ(lines.size(), patterns.size()) << lines.join(QLatin1Char('\n')).toStdString();
    for (int i = 0; i < lines.size(); ++i) {
        // Without the anchors a pattern would also accept a line that merely contains it.
        const QRegularExpression re(QRegularExpression::anchoredPattern(patterns[i]));
        EXPECT_TRUE(re.match(lines[i]).hasMatch()) << "line " << i << ": " << lines[i].toStdString()
                                                   << "\n  pattern " << patterns[i].toStdString();
    }
}

// Escaping keeps full stops, brackets and the like in an expected text from acting as pattern
// operators.
QString literal(const QString& text) { return QRegularExpression::escape(text); }

// Lists the lines of one detailed pass with three portions and erasing on. The wait for a new
// second is announced in the first pass only, so the caller says whether to expect it.
QStringList passLines(int pass, bool synchronise) {
    QStringList lines{literal(expected::kFillingNames), literal(expected::kComputingBits),
                      literal(expected::kCreatingSource)};
    if (synchronise) lines << literal(expected::kSynchronising);
    lines << literal(expected::kCopying)
          << literal(expected::passStartLead(pass)) + kStamp + QStringLiteral("\\.");
    for (int k = 1; k <= 3; ++k) {
        lines << literal(expected::portionStampLead(pass, k)) + kStamp + QStringLiteral("\\.");
    }
    lines << literal(expected::kDeletingFolder);
    return lines;
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot);
}

TEST(MeasurementRun, DetailedRunReportsEveryStepInOrderAndCleansUp) {
    RunRig rig;
    rig.clock.stepPerReadingMs = 1000;  // every stamp a second after the one before
    ASSERT_EQ(rig.run(), RunOutcome::Completed);

    QStringList patterns{literal(expected::kRunStarted), literal(expected::sizeLine("16"))};
    // With stamps one second apart each portion takes 1 s. The first is left out of the averages,
    // so portions 2 and 3 give 1 each and the overall average is (1 + 1) / 2 = 1.
    patterns << passLines(1, true) << passLines(2, false) << literal(expected::kComputingAverages)
             << literal(expected::kFirstPortionLeftOut) << literal(expected::portionAverage(2, "1"))
             << literal(expected::portionAverage(3, "1")) << literal(expected::overallAverage("1"))
             << literal(expected::kLogWritten);
    expectLines(rig.lines(), patterns);

    EXPECT_THAT(rig.window.states, ElementsAre(false, true));
    EXPECT_THAT(rig.tone.beeps, ElementsAre(std::pair{2500u, 2500u}));
    EXPECT_TRUE(rig.prompt.messages.empty());
    EXPECT_FALSE(QFile::exists(rig.programFolder.path() + QStringLiteral("/File.tmp")));
    EXPECT_THAT(rig.resultFolders(), IsEmpty());
    // Three separators and every line but the last, which is appended after the log is closed.
    EXPECT_EQ(rig.logBytes().count("\r\n"), 3 + rig.lines().size() - 1);
}

TEST(MeasurementRun, WithoutDetailedLinesOnlyTheAlwaysLinesAppear) {
    RunRig rig;
    rig.settings.Check_Log_Full = 0;
    rig.clock.stepPerReadingMs = 1000;
    ASSERT_EQ(rig.run(), RunOutcome::Completed);
    EXPECT_EQ(rig.lines(),
              (QStringList{expected::kRunStarted, expected::sizeLine("16"),
                           expected::portionAverage(2, "1"), expected::portionAverage(3, "1"),
                           expected::overallAverage("1"), expected::kLogWritten}));
}

TEST(MeasurementRun, SynchronisesOnceToTheStartOfASecond) {
    RunRig rig;
    rig.settings.Check_Log_Full = 0;
    ASSERT_EQ(rig.run(), RunOutcome::Completed);
    // The fake clock starts on a whole second, so the wait lasts the whole second, 1 ms a pause.
    EXPECT_EQ(rig.clock.sleeps, 1000);
}

TEST(MeasurementRun, RandomFoldersWithoutErasingKeepEveryPassesCopies) {
    RunRig rig;
    rig.settings.Check_Folder_Erase = 0;
    // The size is read with a decimal comma and 10,5 gives 10 bytes; the pattern 11 in base 2 is
    // 3. Hence ten bytes of value 3 in each copy.
    rig.settings.Text_Size = QStringLiteral("10,5");
    rig.settings.Text_Combination = QStringLiteral("11");
    ASSERT_EQ(rig.run(), RunOutcome::Completed);
    const QStringList folders = rig.resultFolders();
    ASSERT_EQ(folders.size(), 2);
    for (const QString& folder : folders) {
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral(R"(^Результат0,\d+$)")).match(folder).hasMatch())
            << folder.toStdString();
        const QString path = rig.drive.path() + QLatin1Char('/') + folder;
        const QStringList copies = filesIn(path);
        ASSERT_EQ(copies.size(), 3);
        for (const QString& copy : copies) {
            // A name is File.tmp, a fraction written with a comma, then the file's index within
            // the pass, 0 to 2. The group is optional because a fraction of zero would have no
            // decimal part.
            EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^File\.tmp0(,\d+)?[0-2]$)"))
                            .match(copy)
                            .hasMatch())
                << copy.toStdString();
            EXPECT_EQ(fileBytes(path + QLatin1Char('/') + copy), QByteArray(10, '\x03'));
        }
    }
}

TEST(MeasurementRun, FixedFolderIsErasedBeforeAndAfterEachPass) {
    RunRig rig;
    rig.settings.Check_Folder_Const = 1;
    const QString folder = rig.drive.path() + QStringLiteral("/Результат");
    // The subfolder shows that the erase takes in nested folders and not just files.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/old")));
    ASSERT_EQ(rig.run(), RunOutcome::Completed);
    EXPECT_FALSE(QFileInfo::exists(folder));
    const QStringList lines = rig.lines();
    // Before each pass: deleted, then the line; after each pass: the line, then deleted.
    EXPECT_EQ(lines[2], expected::kDeletingFolder);
    EXPECT_EQ(lines[3], expected::kFillingNames);
    // One erase before the first pass and one after each of the two passes: 1 + 2 = 3.
    EXPECT_EQ(lines.count(expected::kDeletingFolder), 3);  // the second pass finds no folder
}

TEST(MeasurementRun, FixedFolderWithoutErasingKeepsItsFilesAcrossPasses) {
    RunRig rig;
    rig.settings.Check_Folder_Const = 1;
    rig.settings.Check_Folder_Erase = 0;
    const QString folder = rig.drive.path() + QStringLiteral("/Результат");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile kept(folder + QStringLiteral("/kept"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    ASSERT_EQ(rig.run(), RunOutcome::Completed);
    // The kept file plus two passes of three copies; the six copies need distinct names, or a
    // later pass would overwrite an earlier one.
    EXPECT_EQ(filesIn(folder).size(), 1 + 6);
    EXPECT_EQ(rig.lines().count(expected::kDeletingFolder), 0);
}

// A single run shows the failure in a message box, a series of the presets as a results line.
class CopyFailureTest : public ::testing::TestWithParam<bool> {};

TEST_P(CopyFailureTest, EndsTheRunWithoutAnalysisOrLog) {
    const bool series = GetParam();
    RunRig rig;
    testing::FailingCopies failing(5);  // the second copy of the second pass
    rig.fileSystem = &failing;
    rig.settings.Check_Log_Full = 0;
    ModeFlags flags;
    flags.testMany_Mode = series;
    ASSERT_EQ(rig.run(flags), RunOutcome::CopyFailure);

    QStringList lines{expected::kRunStarted, expected::sizeLine("16")};
    if (series) {
        lines << expected::kCopyFailedSeries;
        EXPECT_TRUE(rig.prompt.messages.empty());
    } else {
        ASSERT_EQ(rig.prompt.messages.size(), 1u);
        EXPECT_EQ(rig.prompt.messages[0].text, expected::kCopyFailed);
        EXPECT_EQ(rig.prompt.messages[0].title, expected::kCopyFailedTitle);
    }
    EXPECT_EQ(rig.lines(), lines);
    EXPECT_FALSE(QFile::exists(rig.logPath()));
    EXPECT_FALSE(QFile::exists(rig.programFolder.path() + QStringLiteral("/File.tmp")));
    EXPECT_THAT(rig.window.states, ElementsAre(false, true));
    EXPECT_EQ(rig.tone.beeps.size(), 1u);
    // The first pass was erased; the failed pass keeps the copy made before the failure.
    const QStringList folders = rig.resultFolders();
    ASSERT_EQ(folders.size(), 1);
    EXPECT_EQ(filesIn(rig.drive.path() + QLatin1Char('/') + folders[0]).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(MeasurementRun, CopyFailureTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Series" : "Single"; });

TEST(MeasurementRun, AWatchedRunLeavesItsProgressAtTheLastBoundaryOfTheLastPass) {
    RunRig rig;
    RunProgress progress;
    ASSERT_EQ(rig.runWatched(progress), RunOutcome::Completed);
    EXPECT_EQ(progress.passes, 2);
    EXPECT_EQ(progress.portions, 3);
    EXPECT_EQ(progress.filesPerPortion, 1);
    // Passes count from 0 here, so 1 is the second and last; boundaries start at 0, the start of
    // the pass, and end at the portion count.
    EXPECT_EQ(progress.pass, 1);
    EXPECT_EQ(progress.boundary, 3);
    EXPECT_FALSE(progress.copying);
}

TEST(MeasurementRun, AFailedCopyLeavesTheProgressAtItsBoundaryAndOutOfTheCopying) {
    RunRig rig;
    testing::FailingCopies failing(5);  // the second copy of the second pass
    rig.fileSystem = &failing;
    RunProgress progress;
    ModeFlags flags;
    flags.testMany_Mode = true;
    ASSERT_EQ(rig.runWatched(progress, flags), RunOutcome::CopyFailure);
    EXPECT_EQ(progress.pass, 1);
    // Copy 4 closed the first one-file portion of the second pass, which is boundary 1; copy 5
    // failed before boundary 2.
    EXPECT_EQ(progress.boundary, 1);
    EXPECT_FALSE(progress.copying);
}

TEST(MeasurementRun, LargeFileModeCopiesTheUsersFileAndLeavesFileTmpAlone) {
    RunRig rig;
    rig.settings.Check_Folder_Erase = 0;
    rig.settings.Text_Portion_Count = QStringLiteral("2");
    // Either value would show if it were used: a size that is no number ends an ordinary run in
    // error 13, and a minus sign in the pattern brings up a message box.
    rig.settings.Text_Size = QStringLiteral("not read");
    rig.settings.Text_Combination = QStringLiteral("-");
    const QString program = rig.programFolder.path();
    QFile large(program + QStringLiteral("/File.20GB"));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    large.write("large file");
    large.close();
    // An ordinary run writes and then deletes File.tmp, so its old content proves that this mode
    // does neither.
    QFile stale(program + QStringLiteral("/File.tmp"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("stale");
    stale.close();

    ModeFlags flags;
    flags.test20GB_Mode = true;
    ASSERT_EQ(rig.run(flags), RunOutcome::Completed);
    EXPECT_FALSE(rig.lines().join(QLatin1Char('\n')).contains(QStringLiteral("Размер файла")));
    EXPECT_FALSE(rig.lines().contains(expected::kComputingBits));
    EXPECT_TRUE(rig.prompt.messages.empty());
    EXPECT_EQ(fileBytes(program + QStringLiteral("/File.tmp")), QByteArray("stale"));
    EXPECT_EQ(fileBytes(program + QStringLiteral("/File.20GB")), QByteArray("large file"));
    const QString folder = rig.drive.path() + QLatin1Char('/') + rig.resultFolders().value(0);
    const QStringList copies = filesIn(folder);
    ASSERT_EQ(copies.size(), 2);
    EXPECT_EQ(fileBytes(folder + QLatin1Char('/') + copies[0]), QByteArray("large file"));
}

// A missing source does not go through the error trap: it surfaces as a failed copy, with that
// failure's own title on the box.
TEST(MeasurementRun, LargeFileModeWithoutTheFileFailsItsFirstCopyWithTheMessageBox) {
    RunRig rig;
    ModeFlags flags;
    flags.test20GB_Mode = true;
    ASSERT_EQ(rig.run(flags), RunOutcome::CopyFailure);
    ASSERT_EQ(rig.prompt.messages.size(), 1u);
    EXPECT_EQ(rig.prompt.messages[0].title, expected::kCopyFailedTitle);
}

TEST(MeasurementRun, ABadPatternIsReportedOncePerPassAndTheRunGoesOn) {
    RunRig rig;
    // The space is below the digit 0, which the conversion reports; the 1 to its right has already
    // counted, so the byte is 1 and the files are still filled.
    rig.settings.Text_Combination = QStringLiteral(" 1");
    rig.settings.Text_Measurement_Count = QStringLiteral("3");
    rig.settings.Check_Folder_Erase = 0;
    ASSERT_EQ(rig.run(), RunOutcome::Completed);
    ASSERT_EQ(rig.prompt.messages.size(), 3u);
    EXPECT_EQ(rig.prompt.messages[0].text,
              QStringLiteral("Ошибка функции byteNumber_Calculate №6, 'Переполнение', строка 5"));
    const QString folder = rig.drive.path() + QLatin1Char('/') + rig.resultFolders().value(0);
    const QString copy = folder + QLatin1Char('/') + filesIn(folder).value(0);
    EXPECT_EQ(fileBytes(copy), QByteArray(16, '\x01'));
}

// One way to make a statement of the run fail: arrange changes the rig before the run, and number
// and line are what the report must then name.
struct ErrorCase {
    const char* name;  // letters, digits and underscores: it names the test
    std::function<void(RunRig&)> arrange;
    int number;
    int line;
};

void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.name; }

class FailingStatementTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(FailingStatementTest, EndsTheRunThroughTheErrorTrapAtItsLine) {
    const ErrorCase& c = GetParam();
    RunRig rig;
    c.arrange(rig);
    ASSERT_EQ(rig.run(), RunOutcome::ErrorReport);
    ASSERT_EQ(rig.prompt.messages.size(), 1u);
    const QString text = rig.prompt.messages[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Ошибка функции Command_Test_One_Click №") +
                                QString::number(c.number) + QStringLiteral(", '")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("', строка ") + QString::number(c.line)))
        << text.toStdString();
    EXPECT_EQ(rig.prompt.messages[0].title, expected::kApplicationTitle);
    // The trap restores nothing: the window stays disabled, no tone, no log.
    EXPECT_EQ(rig.window.states, std::vector<bool>{false});
    EXPECT_TRUE(rig.tone.beeps.empty());
    EXPECT_FALSE(QFile::exists(rig.logPath()));
    EXPECT_EQ(rig.lines().value(0), expected::kRunStarted);
}

// The line numbers follow the order of the run: the pass count is converted at 28 and the tables
// are sized at 30, while the size and the limit are read later, at 58 and 106. A pass count of
// 40000 overflows a 16-bit integer, whose largest value is 32767; 0 converts but fails when the
// tables are sized.
INSTANTIATE_TEST_SUITE_P(
    MeasurementRun, FailingStatementTest,
    ::testing::Values(
        ErrorCase{"passes_0", [](RunRig& r) { r.settings.Text_Measurement_Count = "0"; }, 9, 30},
        ErrorCase{"passes_40000", [](RunRig& r) { r.settings.Text_Measurement_Count = "40000"; }, 6,
                  28},
        ErrorCase{"passes_text", [](RunRig& r) { r.settings.Text_Measurement_Count = "x"; }, 13,
                  28},
        ErrorCase{"size_text", [](RunRig& r) { r.settings.Text_Size = "abc"; }, 13, 58},
        ErrorCase{"limit_text", [](RunRig& r) { r.settings.Text_Portion_Difference_Max = ""; }, 13,
                  106},
        ErrorCase{"missing_drive",
                  [](RunRig& r) { r.settings.Drive = r.drive.path() + QStringLiteral("/gone"); },
                  76, 45},
        ErrorCase{"table_too_large_for_memory",
                  [](RunRig& r) {
                      // Each number converts by itself, but 100000000 portions times 32767 passes
                      // is about 3.3e12 table entries.
                      r.settings.Text_Files_Portion = "1";
                      r.settings.Text_Portion_Count = "100000000";
                      r.settings.Text_Measurement_Count = "32767";
                  },
                  7, 30},
        // The names are counted with the other tables before any is made.
        ErrorCase{"names_too_many_for_memory",
                  [](RunRig& r) {
                      // 700000000 times 3 is 2100000000, which still fits a signed 32-bit integer
                      // (at most 2147483647), so memory and not overflow stops the run.
                      r.settings.Text_Files_Portion = "700000000";
                      r.settings.Text_Portion_Count = "3";
                  },
                  7, 30},
        ErrorCase{"files_per_pass_beyond_32_bits",
                  [](RunRig& r) {
                      // 1000000000 times 3 is 3000000000, past the signed 32-bit limit, so the
                      // product itself overflows, one line later than the memory cases.
                      r.settings.Text_Files_Portion = "1000000000";
                      r.settings.Text_Portion_Count = "3";
                  },
                  6, 31}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MeasurementRun, PassesAreRoundedHalvesToEven) {
    RunRig rig;
    // 2,5 lies halfway between 2 and 3 and goes to the even 2; rounding halves up would make 3.
    // With erasing off each pass leaves a folder, so the folders count the passes.
    rig.settings.Text_Measurement_Count = QStringLiteral("2,5");
    rig.settings.Check_Folder_Erase = 0;
    ASSERT_EQ(rig.run(), RunOutcome::Completed);
    EXPECT_EQ(rig.resultFolders().size(), 2);
}

TEST(MeasurementRun, ADestinationThatCannotBeCreatedIsReportedWithPermissionDenied) {
    RunRig rig;
    const QString parent = rig.drive.path() + QStringLiteral("/locked");
    ASSERT_TRUE(QDir().mkpath(parent));
    // Root ignores permission bits, so as root the parent is a read-only tmpfs instead.
    testing::TmpfsMount readOnly(parent.toStdString(), "size=64k", MS_RDONLY);
    // Without root the mount fails and mode 0555 locks the folder instead. As root those bits
    // would not stop the creation, so a failed mount skips the test.
    if (!readOnly.mounted()) {
        if (geteuid() == 0) GTEST_SKIP() << "cannot mount a read-only tmpfs";
        ASSERT_EQ(::chmod(parent.toLocal8Bit().constData(), 0555), 0);
    }
    rig.settings.Drive = parent;
    ASSERT_EQ(rig.run(), RunOutcome::ErrorReport);
    ASSERT_EQ(rig.prompt.messages.size(), 1u);
    EXPECT_EQ(rig.prompt.messages[0].text,
              QStringLiteral("Ошибка функции Command_Test_One_Click №70, 'Отказано в разрешении', "
                             "строка 45"));
    ::chmod(parent.toLocal8Bit().constData(), 0755);
}

TEST(MeasurementRun, AFullDiskEndsInTheCopyFailureAndKeepsTheCopiesMadeSoFar) {
    RunRig rig;
    const QString small = rig.drive.path() + QStringLiteral("/small");
    ASSERT_TRUE(QDir().mkpath(small));
    testing::TmpfsMount disk(small.toStdString(), "size=1m");
    if (!disk.mounted()) GTEST_SKIP() << "needs root to mount a 1 MiB tmpfs";
    rig.settings.Drive = small;
    // 30000 files of 4096 bytes come to about 117 MiB, and 1 MiB holds at most 256 of them, so the
    // disk fills early in the single pass.
    rig.settings.Text_Files_Portion = QStringLiteral("10000");
    rig.settings.Text_Portion_Count = QStringLiteral("3");
    rig.settings.Text_Measurement_Count = QStringLiteral("1");
    rig.settings.Text_Size = QStringLiteral("4096");
    rig.settings.Check_Log_Full = 0;
    ASSERT_EQ(rig.run(), RunOutcome::CopyFailure);
    ASSERT_EQ(rig.prompt.messages.size(), 1u);
    EXPECT_EQ(rig.prompt.messages[0].text, expected::kCopyFailed);
    EXPECT_FALSE(QFile::exists(rig.logPath()));
    const QStringList folders = QDir(small).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(folders.size(), 1);
    const int copies = filesIn(small + QLatin1Char('/') + folders[0]).size();
    // Both bounds matter: 0 would mean a failure before any copy was made, 30000 a disk that never
    // filled.
    EXPECT_GT(copies, 0);
    EXPECT_LT(copies, 30000);
    EXPECT_EQ(rig.lines().size(), 2);  // no analysis
}

}  // namespace
}  // namespace tolvarin
