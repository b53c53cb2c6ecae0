// SPDX-License-Identifier: GPL-3.0-or-later
// The usage errors CLI11 finds are said in the language in use, naming what was wrong, and exit
// with 2.
#include "support/cli_process.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace {

using tolvarin::testing::CliResult;

// A command line CLI11 refuses and the one line said of it, after the program's name.
struct BadCommandLine {
    // Becomes the end of the test's name, so it must be unique and use letters, digits and
    // underscores.
    const char* name;
    // A first argument of "plot" marks a case of that subcommand: it changes the folders given,
    // the expected program name and the pointer to the help.
    QStringList arguments;
    // The text between the program's name and the pointer to the help, in UTF-8, without a line
    // break; the test adds the rest.
    const char* russian;
    const char* english;
    // CLI11's errors point to the help; the program's own checks of what CLI11 took do not.
    bool seeHelp = true;
};

void PrintTo(const BadCommandLine& c, std::ostream* out) { *out << c.name; }

// Words of CLI11's own English messages.
const char* const kCli11Words[] = {"not expected", "is required", "required", "Could not convert",
                                   "not in {",     "At Most",     "missing",  "excludes",
                                   "requires",     "Should be",   "argument"};

class BadCommandLines : public ::testing::TestWithParam<BadCommandLine> {
protected:
    // Runs tolvarin-cli in `language` (TOLVARIN_LANGUAGE) in a folder of its own, a run's
    // folders given, so that a command line taken after all would make its files there only.
    CliResult run(const char* language) const {
        // Both languages start from the same environment and insert() replaces a value already
        // set, so TOLVARIN_LANGUAGE is all that differs between the two runs.
        QProcessEnvironment environment = tolvarin::testing::englishEnvironment();
        environment.insert(QStringLiteral("TOLVARIN_LANGUAGE"), QString::fromLatin1(language));
        QStringList arguments = GetParam().arguments;
        // value(0) gives an empty string for an empty list, where indexing would be out of range.
        if (arguments.value(0) != QStringLiteral("plot")) {
            // The folders go in front so that the case's own arguments stay last. Put behind them,
            // "--drive" would follow a bare "--passes" and the missing value would no longer be at
            // the end of the line.
            arguments = QStringList{"--drive", folder_.path(), "--program-folder", folder_.path()} +
                        arguments;
        }
        // With the test's folder as the working directory, relative names in the cases, such as
        // h.sqlite and a.svg, would also land where nothingMade() looks.
        return tolvarin::testing::runProgram(QStringLiteral(TOLVARIN_CLI_PATH), arguments,
                                             environment, folder_.path());
    }
    // QDir::isEmpty() leaves "." and ".." out by default, so a fresh folder counts as empty.
    bool nothingMade() const { return QDir(folder_.path()).isEmpty(); }

private:
    // Shared by both runs of a test and removed with the fixture.
    QTemporaryDir folder_;
};

TEST_P(BadCommandLines, SayWhatIsWrongInTheLanguageInUse) {
    const bool plot = GetParam().arguments.value(0) == QStringLiteral("plot");
#ifndef TOLVARIN_CLI_DRAWS_CHARTS
    // GTEST_SKIP returns from the test, so the program is not started for a plot case in such a
    // build.
    if (plot) GTEST_SKIP() << "a build without charts has no plot";
#endif
    const QString program =
        plot ? QStringLiteral("tolvarin-cli plot: ") : QStringLiteral("tolvarin-cli: ");
    // Builds the whole expected line. UnknownOption in English gives "tolvarin-cli: no such
    // option: --bogus (see --help)"; PlotWithoutItsPicture gives "tolvarin-cli plot: --output is
    // required (see tolvarin-cli plot --help)".
    const auto line = [&](const char* said, const char* seeHelp, const char* seePlotHelp) {
        // seeHelp is tested first: without it the line ends after the message, whichever program
        // name it starts with.
        const char* end = !GetParam().seeHelp ? "" : plot ? seePlotHelp : seeHelp;
        return program + QString::fromUtf8(said) + QString::fromUtf8(end) + QLatin1Char('\n');
    };

    const CliResult russian = run("ru");
    EXPECT_EQ(russian.exitCode, 2);
    // Comparing all of standard error also rules out a second message: UnknownOption passes both
    // --bogus and --bad, and only the first may be named.
    EXPECT_EQ(russian.err,
              line(GetParam().russian, " (см. --help)", " (см. tolvarin-cli plot --help)"));
    // EXPECT lets the test go on after a mismatch above, so this loop then tells whether the cause
    // was an untranslated CLI11 message and which words gave it away.
    for (const char* word : kCli11Words) {
        EXPECT_FALSE(russian.err.contains(QString::fromLatin1(word))) << word;
    }
    EXPECT_TRUE(russian.out.isEmpty());

    const CliResult english = run("en");
    EXPECT_EQ(english.exitCode, 2);
    EXPECT_EQ(english.err,
              line(GetParam().english, " (see --help)", " (see tolvarin-cli plot --help)"));
    // Checked once, after both runs, since they share the folder: a file made by either one fails
    // it.
    EXPECT_TRUE(nothingMade());
}

// Each case gives name, arguments, Russian text and English text; seeHelp stays true unless a
// fifth value says otherwise, as in ExcludedPair. Messages name an option by its long form even
// when the short one was typed: PlotPictureWithoutItsName passes "-o" and expects "--output needs
// a value".
INSTANTIATE_TEST_SUITE_P(
    CommandLine, BadCommandLines,
    ::testing::Values(
        BadCommandLine{"UnknownOption",
                       {"--bogus", "--bad"},
                       "нет такого параметра: --bogus",
                       "no such option: --bogus"},
        BadCommandLine{
            "UnknownShortOption", {"-x"}, "нет такого параметра: -x", "no such option: -x"},
        // tolvarin-mpi's own, which tolvarin-cli reads only to refuse.
        BadCommandLine{"OptionOfTolvarinMpi",
                       {"--drive-per-rank", "/tmp,/tmp", "--passes", "3"},
                       "нет такого параметра: --drive-per-rank",
                       "no such option: --drive-per-rank"},
        BadCommandLine{"OptionWithoutItsValue",
                       {"--passes"},
                       "--passes требует значения",
                       "--passes needs a value"},
        BadCommandLine{"OptionTwice",
                       {"--passes", "3", "--passes", "4"},
                       "--passes можно задать только один раз",
                       "--passes may be given only once"},
        BadCommandLine{"NoWholeNumber",
                       {"--threads", "2.5"},
                       "--threads принимает целое число, а не \"2.5\"",
                       "--threads takes a whole number, not \"2.5\""},
        BadCommandLine{"NoNumber",
                       {"--time-limit", "soon"},
                       "--time-limit принимает число, а не \"soon\"",
                       "--time-limit takes a number, not \"soon\""},
        BadCommandLine{"ValueOfAFlag",
                       {"--beep=loud"},
                       "--beep не принимает значения \"loud\"",
                       "--beep takes no value \"loud\""},
        BadCommandLine{"NoSuchChoice",
                       {"--output-format", "xml"},
                       "--output-format принимает одно из: text, json, jsonl, csv, а не \"xml\"",
                       "--output-format takes one of: text, json, jsonl, csv, not \"xml\""},
        BadCommandLine{"ExcludedPair",
                       {"--history", "h.sqlite", "--no-history"},
                       "--history и --no-history исключают друг друга",
                       "--history and --no-history exclude each other",
                       false},
        BadCommandLine{"UnknownSubcommand",
                       {"histroy"},
                       "нет такой подкоманды: histroy",
                       "no such subcommand: histroy"},
        BadCommandLine{"UnknownSubcommandOfHistory",
                       {"history", "list"},
                       "нет такой подкоманды: list",
                       "no such subcommand: list"},
        BadCommandLine{"ExtraPositional",
                       {"compare", "1", "2", "3"},
                       "лишний аргумент: 3",
                       "unexpected argument: 3"},
        BadCommandLine{"MissingPositional", {"history", "show"}, "требуется ID", "ID is required"},
        BadCommandLine{"PlotUnknownOption",
                       {"plot", "1", "-o", "a.svg", "--bogus"},
                       "нет такого параметра: --bogus",
                       "no such option: --bogus"},
        BadCommandLine{
            "PlotWithoutItsPicture", {"plot", "1"}, "требуется --output", "--output is required"},
        BadCommandLine{"PlotPictureWithoutItsName",
                       {"plot", "1", "-o"},
                       "--output требует значения",
                       "--output needs a value"},
        BadCommandLine{"PlotNoSuchLanguage",
                       {"plot", "1", "-o", "a.svg", "--language", "fr"},
                       "--language принимает одно из: ru, en, а не \"fr\"",
                       "--language takes one of: ru, en, not \"fr\""}),
    [](const ::testing::TestParamInfo<BadCommandLine>& info) { return info.param.name; });

}  // namespace
