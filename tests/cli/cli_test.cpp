// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/cli_output.h"
#include "support/cli_process.h"
#include "support/cli_run.h"
#include "support/expected_texts.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

namespace expected = tolvarin::expected;

using tolvarin::testing::CliResult;

using tolvarin::testing::runCli;

// The folders a run works in, kept apart from any gtest base class so that plain and parameterised
// fixtures can both inherit them. GoogleTest builds a new fixture object for each test, so no test
// sees what another left behind, and both folders are removed when the object is destroyed.
class CommandLineFolders {
protected:
    QStringList folders() const {
        return {QStringLiteral("--drive"), drive.path(), QStringLiteral("--program-folder"),
                program.path()};
    }
    // Joins the top-level names in both folders, the drive's first. Without NoDotAndDotDot the
    // list would hold "." and ".." and could never be empty. Tests compare the whole list, so a
    // leftover in either folder fails them.
    QStringList everythingMade() const {
        return QDir(drive.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot) +
               QDir(program.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }
    QTemporaryDir drive;
    QTemporaryDir program;
};

class CommandLine : public ::testing::Test, public CommandLineFolders {};

TEST_F(CommandLine, ARefusalPrintsTheMessageAndCreatesNothing) {
    const CliResult result =
        runCli(QStringList{QStringLiteral("--files-portion"), QStringLiteral("9999")} + folders());
    // The value is refused with 1, which keeps it apart from the 2 of a usage error.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, expected::kRefusedFilesPortion + QLatin1Char('\n'));
    EXPECT_TRUE(result.out.isEmpty());
    // The log's folder is checked too, so the refusal has to come before the log is created.
    EXPECT_TRUE(everythingMade().isEmpty());
}

// A usage error: the arguments after the folders' options, given a folder that does not exist.
struct UsageErrorCase {
    const char* name;
    // A function rather than a ready list, because the cases are built when the tests are
    // registered, before any fixture has made the folder whose path goes into the arguments.
    std::function<QStringList(const QString& missingFolder)> arguments;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter; otherwise
// it would dump the object's bytes.
void PrintTo(const UsageErrorCase& usageError, std::ostream* out) { *out << usageError.name; }

class UsageErrors : public ::testing::TestWithParam<UsageErrorCase>, public CommandLineFolders {};

TEST_P(UsageErrors, SayWhatIsWrongInOneLine) {
    // The fixture has just made the drive folder, empty, so "/missing" below it cannot exist.
    const CliResult result =
        runCli(GetParam().arguments(drive.path() + QStringLiteral("/missing")));
    EXPECT_EQ(result.exitCode, 2);
    // Counting line breaks catches both a message spread over several lines and one that lacks its
    // final line break, which would count 0.
    EXPECT_EQ(result.err.count(QLatin1Char('\n')), 1) << result.err.toStdString();
}

// The last argument turns a case's name into the end of the test's name, as in
// CommandLine/UsageErrors.SayWhatIsWrongInOneLine/UnknownOption. Names must therefore be unique
// within the suite and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, UsageErrors,
    ::testing::Values(UsageErrorCase{"UnknownOption",
                                     [](const QString&) { return QStringList{"--bogus"}; }},
                      UsageErrorCase{"OptionWithoutItsText",
                                     [](const QString&) { return QStringList{"--passes"}; }},
                      UsageErrorCase{"MissingDrive",
                                     [](const QString& missing) {
                                         return QStringList{"--drive", missing};
                                     }},
                      UsageErrorCase{"UnknownPreset",
                                     [](const QString&) {
                                         return QStringList{"--preset", "other"};
                                     }},
                      UsageErrorCase{"NinthBitOfTheFillByte",
                                     [](const QString&) {
                                         // Nine binary digits, one more than the eight of the
                                         // default 10100101.
                                         return QStringList{"--combination", "101010101"};
                                     }},
                      // A line break would split the size line's log record in two.
                      UsageErrorCase{"LineBreakInASetting",
                                     [](const QString&) {
                                         return QStringList{"--size", "512\r\n"};
                                     }},
                      UsageErrorCase{"TabInASetting",
                                     [](const QString&) {
                                         return QStringList{"--passes", "3\t"};
                                     }}),
    [](const ::testing::TestParamInfo<UsageErrorCase>& info) { return info.param.name; });

TEST(Help, UsageLineNamesTheProgramAsStarted) {
    const CliResult result = runCli({QStringLiteral("--help")});
    EXPECT_EQ(result.exitCode, 0);
    // The path macro is a string literal and is joined to its neighbours at compile time. The line
    // break at the end makes sure nothing else follows on the usage line.
    EXPECT_TRUE(result.out.contains(
        QStringLiteral("Использование: " TOLVARIN_CLI_PATH " [ПАРАМЕТРЫ] [ПОДКОМАНДА]\n")))
        << result.out.toStdString();
}

// Each setting of the window is an option of the command line, with the window's start value.
struct SettingOptionCase {
    const char* name;
    // For an option with a value this includes the placeholder and the default, as in "--size
    // ТЕКСТ=512"; for a flag it is the bare name.
    QString helpEntry;  // how --help lists the option
};

void PrintTo(const SettingOptionCase& setting, std::ostream* out) { *out << setting.name; }

// No folders here: the tests ask for the help and start no run.
class SettingOptions : public ::testing::TestWithParam<SettingOptionCase> {};

TEST_P(SettingOptions, HelpListsTheOptionWithTheWindowsDefault) {
    const CliResult result = runCli({QStringLiteral("--help")});
    EXPECT_EQ(result.exitCode, 0);
    // The filter keeps lines that hold the entry anywhere, so a second mention elsewhere in the
    // help also fails the count. The count is an ASSERT because entries[0] is read next.
    const QStringList entries = result.out.split(QLatin1Char('\n')).filter(GetParam().helpEntry);
    ASSERT_EQ(entries.size(), 1) << result.out.toStdString();
    // The added space closes the entry: "--passes ТЕКСТ=16" would otherwise also match a default
    // of 160. Trimming removes the indentation before the option.
    EXPECT_TRUE(entries[0].trimmed().startsWith(GetParam().helpEntry + QLatin1Char(' ')))
        << entries[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, SettingOptions,
    ::testing::Values(SettingOptionCase{"Combination", "--combination ТЕКСТ=10100101"},
                      SettingOptionCase{"Size", "--size ТЕКСТ=512"},
                      SettingOptionCase{"FilesPortion", "--files-portion ТЕКСТ=10000"},
                      SettingOptionCase{"PortionCount", "--portion-count ТЕКСТ=20"},
                      SettingOptionCase{"Passes", "--passes ТЕКСТ=16"},
                      SettingOptionCase{"MaxDifference", "--max-difference ТЕКСТ=2"},
                      SettingOptionCase{"FolderConst", "--folder-const"},
                      SettingOptionCase{"NoFolderErase", "--no-folder-erase"},
                      SettingOptionCase{"LogErase", "--log-erase"},
                      SettingOptionCase{"NoLogFull", "--no-log-full"}),
    [](const ::testing::TestParamInfo<SettingOptionCase>& info) { return info.param.name; });

// Each check box's flag turns the box's start value around: a fixed destination folder that
// stays, the log rewritten, the detailed lines left out.
TEST_F(CommandLine, EveryFlagTurnsItsCheckBoxAround) {
    // A log from before the run has to exist, or --log-erase would have nothing to replace and the
    // check at the end would prove nothing.
    QFile earlierLog(program.filePath(expected::kLogFileName));
    ASSERT_TRUE(earlierLog.open(QIODevice::WriteOnly));
    earlierLog.write("\"earlier\"\r\n");
    earlierLog.close();

    const CliResult result =
        runCli(QStringList{"--files-portion", "1", "--portion-count", "3", "--passes", "2",
                           "--folder-const", "--no-folder-erase", "--log-erase", "--no-log-full"} +
               folders());
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    // Two passes leave a single folder with exactly the base name, which shows that the name was
    // fixed and that the folder was not erased.
    EXPECT_EQ(QDir(drive.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{expected::kDestinationBaseFolder});
    EXPECT_FALSE(QDir(drive.filePath(expected::kDestinationBaseFolder)).isEmpty(QDir::AllEntries))
        << "the copies of the last pass stay";
    EXPECT_FALSE(result.out.contains(expected::kSynchronising)) << result.out.toStdString();
    EXPECT_TRUE(result.out.endsWith(expected::kLogWritten + QLatin1Char('\n')));
    ASSERT_TRUE(earlierLog.open(QIODevice::ReadOnly));
    // Had the run appended to the old log, the file would still begin with "earlier".
    EXPECT_TRUE(earlierLog.readAll().startsWith("\"**********\"\r\n"));
}

TEST_F(CommandLine, ASmallRunPrintsItsLinesLogsThemAndCleansUp) {
    const CliResult result =
        runCli(QStringList{QStringLiteral("--portion-count"), QStringLiteral("3"),
                           QStringLiteral("--passes"), QStringLiteral("2")} +
               folders());
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    // Skipping empty parts drops the empty string after the final line break, so last() is the
    // last printed line and size() counts printed lines, as the log check below needs.
    const QStringList lines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), expected::kRunStarted);
    EXPECT_EQ(lines.last(), expected::kLogWritten);
    // The measured average differs from run to run, so everything after the first 37 characters is
    // taken from the output itself and the fixed start is what gets compared. If no line matches,
    // value(0) gives an empty string instead of failing on the index.
    EXPECT_TRUE(lines.contains(expected::kPortionAverageLine3 +
                               lines.filter(QStringLiteral("порции 3: ")).value(0).mid(37)));
    EXPECT_EQ(lines.filter(expected::kSynchronising).size(), 1);
    // Only the log stays: no source file, no destination folder.
    EXPECT_EQ(everythingMade(), QStringList{expected::kLogFileName});
    QFile log(program.filePath(expected::kLogFileName));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray bytes = log.readAll();
    // The log ends its records with CR LF and has two more of them than there are printed lines: 3
    // added, 1 taken off. Ten printed lines would mean 12 records.
    EXPECT_EQ(bytes.count("\r\n"), 3 + lines.size() - 1);
    EXPECT_TRUE(bytes.startsWith("\"**********\"\r\n"));
}

TEST_F(CommandLine, AReaderThatGoesAwayDoesNotCutTheRunShort) {
    // QProcess is used directly because the test has to act on the output channel while the
    // program is still running. If an ASSERT below returns early, the destructor kills the
    // process.
    QProcess process;
    process.start(QStringLiteral(TOLVARIN_CLI_PATH),
                  QStringList{QStringLiteral("--portion-count"), QStringLiteral("3"),
                              QStringLiteral("--passes"), QStringLiteral("2")} +
                      folders());
    ASSERT_TRUE(process.waitForStarted());
    process.closeReadChannel(QProcess::StandardOutput);
    // Two minutes, in milliseconds; the default of waitForFinished is 30 seconds.
    ASSERT_TRUE(process.waitForFinished(120000));
    // Checked before the exit code, which means nothing after a crash.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    // The same end state as a run whose output is read: the log is written and the copies are
    // cleaned up.
    EXPECT_EQ(everythingMade(), QStringList{expected::kLogFileName});
}

TEST_F(CommandLine, ExitCodesTellCopyFailureAndErrorReportApart) {
    // No File.20GB in the program folder: every run of the preset fails its first copy.
    const CliResult failure =
        runCli(QStringList{QStringLiteral("--preset"), QStringLiteral("large-file"),
                           QStringLiteral("--passes"), QStringLiteral("1")} +
               folders());
    EXPECT_EQ(failure.exitCode, 3);
    // One message for each run of the preset, so a failed run does not keep the next ones from
    // starting.
    EXPECT_EQ(failure.err.count(expected::kCopyFailureStart), 3);

    // Zero passes gets through the option checks, which would exit with 2, and ends in the error
    // report of the run itself.
    const CliResult error =
        runCli(QStringList{QStringLiteral("--files-portion"), QStringLiteral("1"),
                           QStringLiteral("--passes"), QStringLiteral("0")} +
               folders());
    EXPECT_EQ(error.exitCode, 4);
    // The start and the end of the report are compared, not what stands between them.
    EXPECT_TRUE(error.err.startsWith(expected::kRunReportSubscriptStart))
        << error.err.toStdString();
    EXPECT_TRUE(error.err.endsWith(expected::kReportEndLine30));
}

}  // namespace
