// SPDX-License-Identifier: GPL-3.0-or-later
// What scripts and dashboards read: every command in every machine format, documents on standard
// output with the result lines on standard error, and the metrics file.
#include "support/cli_run.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace {

using tolvarin::testing::CliResult;
using tolvarin::testing::CliRun;
using tolvarin::testing::fileBytes;
using tolvarin::testing::runCli;

// The end of the result text. Cases that send a document to standard output expect standard error
// to end with exactly this line, so a run that stopped early or wrote something after it would
// fail.
const QString kLastLine = QStringLiteral("Запись в лог - успешно.\n");

// The fields of a CSV text's rows by the header's names; quoted fields as RFC 4180 has them.
QJsonArray csvRows(const QString& text) {
    // Starts with one open row, since a row is added only when a line ends. Row 0 becomes the
    // header, and a text with no line end at all gives an empty array.
    std::vector<QStringList> rows(1);
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one quote character and a single one closes
            // the field: "a""b" is read as a"b. The length check keeps a quote at the very end of
            // the text from looking past it.
            if (c == QLatin1Char('"') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            // Outside quotes a comma ends the field even when it is empty, so a,,b gives three
            // fields. A comma inside quotes was taken by the branch above and stays in the value.
            rows.back() << field;
            field.clear();
        } else if (c == QLatin1Char('\r') && text.mid(i, 2) == QLatin1String("\r\n")) {
            // Only CR and LF together end a row. A lone CR or LF falls through to the last branch
            // and becomes part of the field, so output with bare LF line ends would not split into
            // rows and the callers' counts would fail.
            rows.back() << field;
            field.clear();
            rows.emplace_back();
            ++i;
        } else {
            field += c;
        }
    }
    // Each line end opens a new row, so a complete text leaves one empty row behind, and that is
    // the one dropped. A last line without its CR LF is lost here too, which shows up as a row too
    // few.
    rows.pop_back();  // after the last line's end
    QJsonArray out;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        // A non-fatal check, because googletest's ASSERT macros can't be used in a function that
        // returns a value. The loop below is therefore bounded by both the header and the row, and
        // a row of the wrong length is reported without reading past either.
        EXPECT_EQ(rows[r].size(), rows[0].size());
        QJsonObject row;
        for (qsizetype k = 0; k < rows[0].size() && k < rows[r].size(); ++k) {
            // Values are stored as strings whatever they look like, so a caller comparing them
            // with numbers from JSON has to turn the number into text first.
            row.insert(rows[0][k], rows[r][k]);
        }
        out.append(row);
    }
    return out;
}

// The objects standard output holds in `format`: a document's "runs" (or the document itself
// when it has none), a line's object each, or the CSV rows.
QJsonArray objectsOf(const QString& format, const QString& out) {
    if (format == QLatin1String("csv")) return csvRows(out);
    if (format == QLatin1String("jsonl")) {
        QJsonArray objects;
        // Checked before splitting, because SkipEmptyParts discards the empty piece after the last
        // newline and would hide whether that newline was there.
        EXPECT_TRUE(out.endsWith(QLatin1Char('\n')));
        for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            QJsonParseError error{};
            const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8(), &error);
            // The line goes into the failure message, as the loop carries on after a bad line and
            // appends an empty object for it.
            EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
            // Compact: a line is the object as short as JSON writes it.
            EXPECT_EQ(line.toUtf8(), document.toJson(QJsonDocument::Compact));
            objects.append(document.object());
        }
        return objects;
    }
    QJsonParseError error{};
    // Text that doesn't parse, or whose top level isn't an object, gives an empty object here. It
    // is still returned as one element, so a caller that counts objects sees 1, and the error
    // check and the key checks are what reveal it.
    const QJsonObject document = QJsonDocument::fromJson(out.toUtf8(), &error).object();
    EXPECT_EQ(error.error, QJsonParseError::NoError) << out.toStdString();
    if (document.contains(QStringLiteral("runs"))) {
        return document.value(QStringLiteral("runs")).toArray();
    }
    return QJsonArray{document};
}

// Two runs in a history of their own, made once for all the cases.
class ScriptOutput : public ::testing::Test {
protected:
    // googletest runs this for every suite built on the fixture, including the parameterized ones
    // derived from it, so each suite starts with a new folder and a new history. Within a suite
    // the cases share both, and what one leaves behind the next one finds.
    static void SetUpTestSuite() {
        scratch_ = std::make_unique<QTemporaryDir>();
        QDir().mkpath(path(QStringLiteral("drive")));
        QDir().mkpath(path(QStringLiteral("program")));
        for (int run = 0; run < 2; ++run) {
            // No --no-history here: these two runs are meant to be recorded, and they become the
            // ids 1 and 2 that the history, show and compare commands name later.
            const CliResult made = runCli(small(), how());
            ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
        }
    }
    static void TearDownTestSuite() { scratch_.reset(); }

    static QString path(const QString& name) { return scratch_->path() + QLatin1Char('/') + name; }
    // The history is redirected into the scratch folder, which is also the working folder. A
    // relative name such as beside.csv, or a file wrongly made as "-", would therefore land where
    // the tests can look for it.
    static CliRun how() {
        return CliRun()
            .with(QStringLiteral("TOLVARIN_HISTORY"), path(QStringLiteral("history.sqlite")))
            .inFolder(scratch_->path());
    }
    // Three portions of one file in each of two passes, on the precise clock, so that every
    // pass has a rate.
    static QStringList small() {
        // One file times three portions times two passes, which is where the expected 2 * 3 CSV
        // rows come from. A change to the portion or pass count here has to be carried into those
        // numbers. A caller whose run should succeed adds --no-history, or the history would no
        // longer hold exactly two runs.
        return {QStringLiteral("--files-portion"),  QStringLiteral("1"),
                QStringLiteral("--portion-count"),  QStringLiteral("3"),
                QStringLiteral("--passes"),         QStringLiteral("2"),
                QStringLiteral("--precise-clock"),  QStringLiteral("--quiet"),
                QStringLiteral("--drive"),          path(QStringLiteral("drive")),
                QStringLiteral("--program-folder"), path(QStringLiteral("program"))};
    }

    static std::unique_ptr<QTemporaryDir> scratch_;
};

std::unique_ptr<QTemporaryDir> ScriptOutput::scratch_;

// One command in one output format, with what its output has to hold. The name becomes part of the
// test's name, so it must be unique and made of letters, digits or underscores. For the text
// format the object count isn't looked at, and the marker is searched for in the whole output.
struct FormatCase {
    const char* name;
    QStringList command;  // empty: a run of its own, kept out of the history
    const char* format;
    int objects;         // the objects (JSON) or rows (CSV) standard output holds; -1: any
    const char* marker;  // a key of each object, or a text of the text form
};

class CommandsInEveryFormat : public ScriptOutput,
                              public ::testing::WithParamInterface<FormatCase> {};

TEST_P(CommandsInEveryFormat, GiveWhatAScriptReads) {
    const FormatCase& c = GetParam();
    const QString format = QLatin1String(c.format);
    // A case without a command makes a real run. Leaving it out of the history keeps the list at
    // two entries whatever order the cases run in, or when they are repeated.
    QStringList arguments =
        c.command.isEmpty() ? small() + QStringList{QStringLiteral("--no-history")} : c.command;
    arguments << QStringLiteral("--output-format") << format;
    const CliResult result = runCli(arguments, how());
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // With --output-format there is nothing to say beside the document, so even a harmless notice
    // on standard error fails the case.
    EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();
    if (format == QLatin1String("text")) {
        // Markers of the text form can be Cyrillic and are decoded as UTF-8, while the keys looked
        // up below are plain ASCII and can be read as Latin-1.
        EXPECT_TRUE(result.out.contains(QString::fromUtf8(c.marker))) << result.out.toStdString();
        return;
    }
    const QJsonArray objects = objectsOf(format, result.out);
    if (c.objects >= 0) {
        EXPECT_EQ(objects.size(), c.objects) << result.out.toStdString();
    } else {
        // An unfixed count still requires one object, as the key check below would pass over an
        // empty array without testing anything.
        EXPECT_FALSE(objects.isEmpty());
    }
    for (const auto& object : objects) {
        EXPECT_TRUE(object.toObject().contains(QLatin1String(c.marker))) << c.marker;
    }
}

// The arguments for the two runs made in SetUpTestSuite: the whole list, the second run alone, and
// the first against the second.
const QStringList kHistory{QStringLiteral("history")};
const QStringList kShow{QStringLiteral("history"), QStringLiteral("show"), QStringLiteral("2")};
const QStringList kCompare{QStringLiteral("compare"), QStringLiteral("1"), QStringLiteral("2")};

// A run and a shown run give one JSON object but a CSV row per portion of each pass, so 1 becomes
// 6. The history list gives one entry per run in all its machine formats. The final function names
// the cases by their name field instead of a bare index.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, CommandsInEveryFormat,
    ::testing::Values(FormatCase{"RunText", {}, "text", 0, "Запись в лог - успешно."},
                      FormatCase{"RunJson", {}, "json", 1, "passes"},
                      FormatCase{"RunJsonl", {}, "jsonl", 1, "passes"},
                      FormatCase{"RunCsv", {}, "csv", 2 * 3, "seconds"},
                      FormatCase{"HistoryText", kHistory, "text", 0, "файлов/с, медиана"},
                      FormatCase{"HistoryJson", kHistory, "json", 2, "files_per_second_median"},
                      FormatCase{"HistoryJsonl", kHistory, "jsonl", 2, "files_per_second_median"},
                      FormatCase{"HistoryCsv", kHistory, "csv", 2, "files_per_second_median"},
                      FormatCase{"ShowText", kShow, "text", 0, "\"tolvarin.run/4\""},
                      FormatCase{"ShowJson", kShow, "json", 1, "passes"},
                      FormatCase{"ShowJsonl", kShow, "jsonl", 1, "passes"},
                      FormatCase{"ShowCsv", kShow, "csv", 2 * 3, "seconds"},
                      FormatCase{"CompareText", kCompare, "text", 0, "файлов/с"},
                      FormatCase{"CompareJson", kCompare, "json", 1, "verdict"},
                      FormatCase{"CompareJsonl", kCompare, "jsonl", 1, "verdict"},
                      FormatCase{"CompareCsv", kCompare, "csv", -1, "change_percent"}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return info.param.name; });

// The machine forms tell what the text tables show: the runs' ids and rates in the list, the
// median's change and the verdict in the comparison.
TEST_F(ScriptOutput, TheMachineFormsHoldTheTablesNumbers) {
    const CliResult list = runCli(
        kHistory + QStringList{QStringLiteral("--output-format"), QStringLiteral("json")}, how());
    const QJsonArray runs = objectsOf(QStringLiteral("json"), list.out);
    // Fatal, since the loop and the comparisons below index both runs.
    ASSERT_EQ(runs.size(), 2);
    for (int k = 0; k < 2; ++k) {
        const QJsonObject run = runs[k].toObject();
        // Fixes the order as well as the ids: the list goes from the oldest run to the newest, so
        // index 0 is run 1.
        EXPECT_EQ(run.value(QStringLiteral("id")).toInt(), k + 1);
        EXPECT_EQ(run.value(QStringLiteral("outcome")).toString(), QStringLiteral("completed"));
        EXPECT_EQ(run.value(QStringLiteral("drive")).toString(), path(QStringLiteral("drive")));
        EXPECT_GT(run.value(QStringLiteral("files_per_second_median")).toDouble(), 0);
    }
    const CliResult csv = runCli(
        kHistory + QStringList{QStringLiteral("--output-format"), QStringLiteral("csv")}, how());
    const QJsonArray rows = objectsOf(QStringLiteral("csv"), csv.out);
    ASSERT_EQ(rows.size(), 2);
    // CSV fields arrive as strings, so the JSON number is written as the shortest text that reads
    // back to the same double. A median of 1250.5 has to appear as 1250.5 in both; a CSV rounded
    // for display would fail.
    EXPECT_EQ(rows[1].toObject().value(QStringLiteral("files_per_second_median")).toString(),
              QString::number(
                  runs[1].toObject().value(QStringLiteral("files_per_second_median")).toDouble(),
                  'g', QLocale::FloatingPointShortest));

    const CliResult compared = runCli(
        kCompare + QStringList{QStringLiteral("--output-format"), QStringLiteral("json")}, how());
    const QJsonObject comparison = objectsOf(QStringLiteral("json"), compared.out)[0].toObject();
    const double a = comparison.value(QStringLiteral("a"))
                         .toObject()
                         .value(QStringLiteral("files_per_second_median"))
                         .toDouble();
    const double b = comparison.value(QStringLiteral("b"))
                         .toObject()
                         .value(QStringLiteral("files_per_second_median"))
                         .toDouble();
    // Ties side a to run 1 of the list, so the two commands must report the same median for the
    // same run and the order of the arguments must be kept.
    EXPECT_DOUBLE_EQ(
        a, runs[0].toObject().value(QStringLiteral("files_per_second_median")).toDouble());
    // The change is relative to the first run: medians of 200 and 250 give (250 - 200) / 200 * 100
    // = 25, and swapping the two would give -20. The small tolerance allows for a different order
    // of the floating-point operations.
    EXPECT_NEAR(comparison.value(QStringLiteral("median_change_percent")).toDouble(),
                (b - a) / a * 100.0, 1e-9);
    // The medians are files per second, so the larger one is the faster run. With 200 and 250 the
    // verdict is b-faster.
    EXPECT_EQ(comparison.value(QStringLiteral("verdict")).toString(),
              a > b ? QStringLiteral("a-faster") : QStringLiteral("b-faster"));
    EXPECT_EQ(comparison.value(QStringLiteral("a")).toObject().value(QStringLiteral("label")),
              QStringLiteral("#1"));
}

// One way of asking a run to put a document on standard output. The format tells the test how to
// read what came out; it isn't passed to the program.
struct StandardOutputCase {
    const char* name;
    QStringList options;  // beside the run's own
    const char* format;   // what standard output holds
};

class DocumentOnStandardOutput : public ScriptOutput,
                                 public ::testing::WithParamInterface<StandardOutputCase> {};

// "-" is standard output, never a file of that name; the result lines go to standard error,
// whole, and nothing else to standard output.
TEST_P(DocumentOnStandardOutput, PutsTheLinesOnStandardError) {
    const StandardOutputCase& c = GetParam();
    const CliResult result =
        runCli(small() + QStringList{QStringLiteral("--no-history")} + c.options, how());
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // These lines are expected although small() passes --quiet. Checking the first and the last of
    // them shows that the text moved to standard error from its start to its end.
    EXPECT_TRUE(result.err.startsWith(
        QStringLiteral("Программа начала работу. Интерфейс обновляется редко - иллюзия "
                       "зависания.\n")))
        << result.err.toStdString();
    EXPECT_TRUE(result.err.endsWith(kLastLine)) << result.err.toStdString();
    EXPECT_FALSE(result.out.contains(QStringLiteral("Запись в лог")));
    if (QLatin1String(c.format) == QLatin1String("openmetrics")) {
        // The metrics text can't go through objectsOf, so its two ends are checked instead.
        // OpenMetrics closes with an EOF line, and its presence shows the text wasn't cut short.
        EXPECT_TRUE(result.out.startsWith(QStringLiteral("# TYPE tolvarin_files_per_second_")));
        EXPECT_TRUE(result.out.endsWith(QStringLiteral("# EOF\n")));
    } else {
        EXPECT_EQ(objectsOf(QLatin1String(c.format), result.out).size(),
                  QLatin1String(c.format) == QLatin1String("csv") ? 2 * 3 : 1);
    }
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("-"))));
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, DocumentOnStandardOutput,
    ::testing::Values(
        StandardOutputCase{"Json", {QStringLiteral("--json"), QStringLiteral("-")}, "json"},
        StandardOutputCase{"Csv", {QStringLiteral("--csv"), QStringLiteral("-")}, "csv"},
        StandardOutputCase{
            "Metrics", {QStringLiteral("--metrics"), QStringLiteral("-")}, "openmetrics"},
        // A file beside it is written as ever.
        StandardOutputCase{"JsonBesideCsvFile",
                           {QStringLiteral("--json"), QStringLiteral("-"), QStringLiteral("--csv"),
                            QStringLiteral("beside.csv")},
                           "json"}),
    [](const ::testing::TestParamInfo<StandardOutputCase>& info) { return info.param.name; });

TEST_F(ScriptOutput, HistoryExportToStandardOutputWritesNoFileNamedDash) {
    // Exporting covers both recorded runs: 2 runs of 2 passes of 3 portions give 12 CSV rows,
    // while the JSON forms hold one object per run.
    for (const auto& [format, objects] : {std::pair{"text", 2 * 2 * 3}, std::pair{"csv", 2 * 2 * 3},
                                          std::pair{"json", 2}, std::pair{"jsonl", 2}}) {
        SCOPED_TRACE(format);
        const CliResult result =
            runCli({QStringLiteral("history"), QStringLiteral("export"), QStringLiteral("-"),
                    QStringLiteral("--output-format"), QLatin1String(format)},
                   how());
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_TRUE(result.err.isEmpty());
        // The text form of a list of runs is their CSV.
        const QString read = QLatin1String(format) == QLatin1String("text")
                                 ? QStringLiteral("csv")
                                 : QString::fromLatin1(format);
        EXPECT_EQ(objectsOf(read, result.out).size(), objects);
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("-"))));
    }
}

// Standard output takes one thing: two of them are a usage error before anything is made.
TEST_F(ScriptOutput, TwoDocumentsForStandardOutputAreRefused) {
    const QString log = path(QStringLiteral("program/Лог.txt"));
    // The log is read before the refused runs and compared afterwards, because a run that had
    // begun before being refused could have left a record in it.
    const QByteArray logBefore = fileBytes(log);
    // The second pair shows that --output-format claims standard output just as a "-" does, so it
    // clashes with --metrics - although only one dash is given.
    for (const QStringList& options :
         {QStringList{QStringLiteral("--json"), QStringLiteral("-"), QStringLiteral("--csv"),
                      QStringLiteral("-")},
          QStringList{QStringLiteral("--output-format"), QStringLiteral("jsonl"),
                      QStringLiteral("--metrics"), QStringLiteral("-")}}) {
        SCOPED_TRACE(options.join(QLatin1Char(' ')).toStdString());
        const CliResult result = runCli(small() + options, how());
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(result.out.isEmpty());
        // One line naming standard output, and exit code 2, is the whole answer; a usage text
        // printed after it would break the count.
        EXPECT_EQ(result.err.count(QLatin1Char('\n')), 1) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(QStringLiteral("стандартный вывод")));
    }
    EXPECT_EQ(fileBytes(log), logBefore);
}

// The metrics file is one the program made: a FIFO, a device or a folder at its name is refused
// before the run and stays; a link there is replaced, its target left as it was.
TEST_F(ScriptOutput, AMetricsFileNeverWritesThroughWhatHoldsItsName) {
    const QString fifo = path(QStringLiteral("metrics.fifo"));
    const QString device = path(QStringLiteral("metrics.device"));
    const QString folder = path(QStringLiteral("metrics.folder"));
    // Opening a FIFO for writing waits until something reads from it. Nothing does here, so a
    // program that opened the name before checking its type would hang instead of failing.
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0644), 0);
    ASSERT_TRUE(QDir().mkpath(folder));
    // Making a device node needs privileges that an ordinary user lacks. The result is kept, and
    // the device checks are left out when it couldn't be made, so the test still covers the FIFO
    // and the folder.
    const bool madeDevice =
        mknod(device.toLocal8Bit().constData(), S_IFCHR | 0666, makedev(1, 7)) == 0;
    std::vector<std::pair<QString, QString>> refused{
        {fifo, QStringLiteral("не обычный файл, а канал (FIFO)")},
        {folder, QStringLiteral("не обычный файл, а папка")}};
    if (madeDevice) refused.emplace_back(device, QStringLiteral("не обычный файл, а устройство"));
    for (const auto& [name, why] : refused) {
        SCOPED_TRACE(name.toStdString());
        const CliResult result =
            runCli(small() + QStringList{QStringLiteral("--metrics"), name}, how());
        EXPECT_EQ(result.exitCode, 2);
        // The whole of standard error is compared, so nothing may come before or after the
        // message. Passing both values to one arg call fills them in together, and a percent sign
        // in the path can't be taken for a placeholder.
        EXPECT_EQ(result.err, QStringLiteral("tolvarin-cli: --metrics: %1: %2\n").arg(name, why));
        EXPECT_TRUE(result.out.isEmpty());
    }
    struct stat st {};
    // The refused name must still hold the same kind of thing, since a program that removed it and
    // then reported an error would also have given the right message.
    ASSERT_EQ(lstat(fifo.toLocal8Bit().constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    if (madeDevice) {
        ASSERT_EQ(lstat(device.toLocal8Bit().constData(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
    }

    const QString target = path(QStringLiteral("someone-elses.txt"));
    const QString link = path(QStringLiteral("run.prom"));
    tolvarin::testing::writeBytes(target, "kept\n");
    ASSERT_EQ(symlink(target.toLocal8Bit().constData(), link.toLocal8Bit().constData()), 0);
    // This run is meant to succeed, unlike the refused ones above, so it is kept out of the
    // history that other cases count.
    const CliResult result = runCli(
        small() + QStringList{QStringLiteral("--no-history"), QStringLiteral("--metrics"), link},
        how());
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(fileBytes(target), QByteArray("kept\n"));
    // lstat looks at the name itself. With stat a surviving link would be followed to its target
    // and pass for a regular file, and the check would prove nothing.
    ASSERT_EQ(lstat(link.toLocal8Bit().constData(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_TRUE(fileBytes(link).endsWith("# EOF\n"));
}

}  // namespace
