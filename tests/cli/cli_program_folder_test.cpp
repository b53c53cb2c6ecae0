// SPDX-License-Identifier: GPL-3.0-or-later
// The command line's own options around a run: where its files go and how it says so, its
// version, its quiet mode and its language.

#include "support/cli_output.h"
#include "support/cli_process.h"
#include "support/cli_run.h"
#include "support/expected_texts.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

namespace expected = tolvarin::expected;
using tolvarin::testing::kProgramFolderLineStart;

using tolvarin::testing::CliResult;

using tolvarin::testing::CliRun;
using tolvarin::testing::runCli;

// Standard error as written, the program folder line included, and neither the program folder
// nor the language taken from the caller's environment.
const CliRun kAsWritten = CliRun()
                              .without(QStringLiteral("TOLVARIN_PROGRAM_FOLDER"))
                              .without(QStringLiteral("TOLVARIN_LANGUAGE"))
                              .keepingProgramFolderLine();

// A files portion of 9999 is turned down with exit code 1 after the options have been read, so
// tests that only look at messages need no real run.
const QStringList kRefusedRun = {QStringLiteral("--files-portion"), QStringLiteral("9999")};
// This run is meant to complete with exit code 0, so it can show which files a finished run leaves
// in the program folder.
const QStringList kSmallRun = {QStringLiteral("--files-portion"), QStringLiteral("1"),
                               QStringLiteral("--portion-count"), QStringLiteral("3"),
                               QStringLiteral("--passes"),        QStringLiteral("2")};

// GoogleTest builds a new fixture for each test, so both folders start empty and are removed
// afterwards. They are kept apart so that a listing of the program folder is not mixed with what
// the run does on the drive.
class CliProgramFolder : public ::testing::Test {
protected:
    // Builds a new list and leaves the shared constants as they are. Callers join their own
    // options first, and the drive goes last.
    QStringList onDrive(const QStringList& arguments) const {
        return arguments + QStringList{QStringLiteral("--drive"), drive.path()};
    }
    QTemporaryDir drive;
    QTemporaryDir program;
};

// Runs the same refused command with and without --quiet. The whole of standard error is compared,
// so an extra line or a changed order fails.
TEST_F(CliProgramFolder, TheFirstLineOfStandardErrorNamesTheProgramFolderUnlessQuiet) {
    const CliResult shown = runCli(
        onDrive(kRefusedRun + QStringList{QStringLiteral("--program-folder"), program.path()}),
        kAsWritten);
    EXPECT_EQ(shown.exitCode, 1);
    // The folder line comes before the refusal, so it is printed even when no run takes place.
    EXPECT_EQ(shown.err, kProgramFolderLineStart + program.path() + QLatin1Char('\n') +
                             expected::kRefusedFilesPortion + QLatin1Char('\n'));

    const CliResult quiet =
        runCli(onDrive(kRefusedRun + QStringList{QStringLiteral("--program-folder"), program.path(),
                                                 QStringLiteral("--quiet")}),
               kAsWritten);
    EXPECT_EQ(quiet.exitCode, 1);
    // Quiet drops the folder line only; the refusal and its exit code stay.
    EXPECT_EQ(quiet.err, expected::kRefusedFilesPortion + QLatin1Char('\n'));
}

// Three steps: the variable alone, the variable against the option, and the variable naming a
// folder that does not exist.
TEST_F(CliProgramFolder, TheVariableChoosesTheFolderAndTheOptionWinsOverIt) {
    const CliResult byVariable =
        runCli(onDrive(kSmallRun),
               kAsWritten.with(QStringLiteral("TOLVARIN_PROGRAM_FOLDER"), program.path()));
    // Stops the test here on failure, because the listing below means something only after a
    // completed run.
    ASSERT_EQ(byVariable.exitCode, 0) << byVariable.err.toStdString();
    EXPECT_TRUE(byVariable.err.startsWith(kProgramFolderLineStart + program.path() + '\n'));
    // Compares the entire list, so a source file left over from the run would fail as surely as a
    // missing log.
    EXPECT_EQ(QDir(program.path()).entryList(QDir::Files), QStringList{expected::kLogFileName})
        << "the log, and no source file left behind";

    QTemporaryDir other;
    // The variable still names the first folder while the option names another, so the line
    // checked below can show only one winner. A refused run is enough, since the folder line
    // precedes the refusal.
    const CliResult byOption =
        runCli(onDrive(kRefusedRun + QStringList{QStringLiteral("--program-folder"), other.path()}),
               kAsWritten.with(QStringLiteral("TOLVARIN_PROGRAM_FOLDER"), program.path()));
    EXPECT_TRUE(byOption.err.startsWith(kProgramFolderLineStart + other.path() + '\n'))
        << byOption.err.toStdString();

    // The subfolder is never created. The files portion would be refused too, with exit code 1, so
    // getting 2 shows that the folder is judged first.
    const CliResult missing =
        runCli(onDrive(kRefusedRun), kAsWritten.with(QStringLiteral("TOLVARIN_PROGRAM_FOLDER"),
                                                     program.filePath(QStringLiteral("missing"))));
    EXPECT_EQ(missing.exitCode, 2);
    // The message has to name the variable, since no option on the command line explains where the
    // folder came from.
    EXPECT_TRUE(missing.err.contains(QStringLiteral("TOLVARIN_PROGRAM_FOLDER")))
        << missing.err.toStdString();
}

TEST(CliVersion, NamesTheProgramAndItsVersionInOneLine) {
    for (const QString& option : {QStringLiteral("--version"), QStringLiteral("-V")}) {
        const CliResult result = runCli({option}, kAsWritten);
        EXPECT_EQ(result.exitCode, 0);
        // The version macro is a string literal that the compiler joins to its neighbours, so the
        // test follows the version of the build.
        EXPECT_EQ(result.out, QStringLiteral("tolvarin-cli " TOLVARIN_VERSION "\n"));
        // The settings keep the program folder line, so an empty standard error means the version
        // is printed without naming a folder.
        EXPECT_TRUE(result.err.isEmpty());
    }
}

TEST(CliLanguage, TheHelpIsRussianByDefaultAndEnglishWhenAskedFor) {
    // The settings remove the language variable, so this is the default; the text is reused at the
    // end as the Russian reference.
    const CliResult russian = runCli({QStringLiteral("--help")}, kAsWritten);
    EXPECT_TRUE(russian.out.contains(QStringLiteral("Использование:")))
        << russian.out.toStdString();
    EXPECT_FALSE(russian.out.contains(QStringLiteral("Options:"))) << russian.out.toStdString();
    EXPECT_TRUE(russian.out.contains(QStringLiteral("показать версию и выйти")));

    const CliResult byOption = runCli(
        {QStringLiteral("--language"), QStringLiteral("en"), QStringLiteral("--help")}, kAsWritten);
    EXPECT_TRUE(byOption.out.contains(QStringLiteral("Usage:"))) << byOption.out.toStdString();
    EXPECT_TRUE(byOption.out.contains(QStringLiteral("show the version and exit")));
    EXPECT_TRUE(byOption.out.contains(QStringLiteral("size of the source file in bytes")));
    EXPECT_FALSE(byOption.out.contains(QStringLiteral("Использование")));

    const CliResult byVariable = runCli({QStringLiteral("--help")},
                                        kAsWritten.with(QStringLiteral("TOLVARIN_LANGUAGE"), "en"));
    // Whole outputs are compared: the variable and the option must give the same help, not just a
    // few translated words.
    EXPECT_EQ(byVariable.out, byOption.out);
    // The language option comes after --help and against a variable set to English. Help printed
    // as soon as --help is met would come out in the wrong language.
    const CliResult optionFirst =
        runCli({QStringLiteral("--help"), QStringLiteral("--language=ru")},
               kAsWritten.with(QStringLiteral("TOLVARIN_LANGUAGE"), "en"));
    EXPECT_EQ(optionFirst.out, russian.out);
}

// Every line of the help, the workloads', the history's and plot's included, is in the language
// asked for: in English only the log's file name is Cyrillic, and in Russian the texts of the
// options are.
TEST(CliLanguage, EveryOptionsHelpFollowsTheLanguage) {
    // One character from the Cyrillic block, U+0400 to U+04FF, is enough for a match, so a single
    // untranslated word fails its line.
    const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    for (const QStringList& command :
         {QStringList{QStringLiteral("--help")},
          QStringList{QStringLiteral("plot"), QStringLiteral("--help")},
          QStringList{QStringLiteral("history"), QStringLiteral("--help")}}) {
        const CliResult english = runCli(
            command + QStringList{QStringLiteral("--language"), QStringLiteral("en")}, kAsWritten);
        EXPECT_EQ(english.exitCode, 0) << command.join(' ').toStdString();
        for (const QString& line : english.out.split(QLatin1Char('\n'))) {
            // The whole line is passed over, so other text sharing a line with the log's name is
            // not checked.
            if (line.contains(QStringLiteral("Лог.txt"))) continue;
            EXPECT_FALSE(line.contains(cyrillic)) << line.toStdString();
        }
        const CliResult russian = runCli(command, kAsWritten);
        EXPECT_TRUE(russian.out.contains(QStringLiteral("Использование:")))
            << russian.out.toStdString();
    }
    const CliResult english = runCli(
        {QStringLiteral("--help"), QStringLiteral("--language"), QStringLiteral("en")}, kAsWritten);
    // These texts are UTF-8 byte strings, hence the fromUtf8 conversion before the search.
    for (const char* text : {"Workloads (each off by default):", "after the run, draw its portions",
                             "Subcommands:", "list the recorded runs"}) {
        EXPECT_TRUE(english.out.contains(QString::fromUtf8(text))) << text;
    }
    const CliResult russian = runCli({QStringLiteral("--help")}, kAsWritten);
    for (const char* text : {"Нагрузки (по умолчанию все выключены):", "после прогона нарисовать",
                             "Подкоманды:", "перечислить записанные запуски"}) {
        EXPECT_TRUE(russian.out.contains(QString::fromUtf8(text))) << text;
    }
    const CliResult plot = runCli({QStringLiteral("plot"), QStringLiteral("--help"),
                                   QStringLiteral("--language"), QStringLiteral("en")},
                                  kAsWritten);
    // The start of the output is checked, so the general help printed in place of the subcommand's
    // own would fail.
    EXPECT_TRUE(plot.out.startsWith(QStringLiteral("tolvarin-cli plot: draws past runs")))
        << plot.out.toStdString();
}

// The run's own messages and the log are the same in every language.
TEST_F(CliProgramFolder, EnglishLeavesTheRunsMessagesAsTheyAre) {
    const CliResult result = runCli(
        onDrive(kRefusedRun + QStringList{QStringLiteral("--program-folder"), program.path(),
                                          QStringLiteral("--language"), QStringLiteral("en")}),
        kAsWritten);
    EXPECT_EQ(result.exitCode, 1);
    // The refusal is the same constant that the first test compares under the default language, so
    // equality here shows that --language en changes nothing in it.
    EXPECT_EQ(result.err, QStringLiteral("tolvarin-cli: program folder: ") + program.path() +
                              QLatin1Char('\n') + expected::kRefusedFilesPortion +
                              QLatin1Char('\n'));
}

}  // namespace
