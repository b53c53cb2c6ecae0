// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/run_comparison.h"

#include "language/user_language.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>

#include <gtest/gtest.h>

namespace tolvarin {
namespace {

// The parts of a run's object that a comparison reads.
QJsonObject run(const QString& size, double min, double median, double max,
                std::vector<double> averages, QJsonValue p99 = QJsonValue()) {
    QJsonArray portions;
    // Averages are numbered from portion 2, as in a recorded analysis, which has no entry for the
    // first portion. So {1.0, 1.1} becomes portion 2 at 1.0 s and portion 3 at 1.1 s.
    int portion = 2;
    for (const double average : averages) {
        portions.append(QJsonObject{{QStringLiteral("portion"), portion++},
                                    {QStringLiteral("average_seconds"), average}});
    }
    // The start, clock, preset, passes and drive are the same in every run built here, so two runs
    // differ in settings only where a test gives them different sizes or edits the object
    // afterwards. The overall average is simply the first average, or 0 when there are none, and a
    // p99 left out is written as null.
    return QJsonObject{
        {QStringLiteral("started"), QStringLiteral("2026-05-01T10:00:00.000+03:00")},
        {QStringLiteral("clock"), QStringLiteral("precise")},
        {QStringLiteral("preset"), QStringLiteral("none")},
        {QStringLiteral("settings"),
         QJsonObject{{QStringLiteral("typed"),
                      QJsonObject{{QStringLiteral("size"), size},
                                  {QStringLiteral("passes"), QStringLiteral("16")}}}}},
        {QStringLiteral("environment"),
         QJsonObject{{QStringLiteral("drive"),
                      QJsonObject{{QStringLiteral("mount_point"), QStringLiteral("/mnt")},
                                  {QStringLiteral("type"), QStringLiteral("ext4")},
                                  {QStringLiteral("source"), QStringLiteral("/dev/sdb1")}}}}},
        {QStringLiteral("statistics"), QJsonObject{{QStringLiteral("pass_files_per_second"),
                                                    QJsonObject{{QStringLiteral("min"), min},
                                                                {QStringLiteral("median"), median},
                                                                {QStringLiteral("max"), max}}}}},
        {QStringLiteral("analysis"), QJsonObject{{QStringLiteral("portions"), portions},
                                                 {QStringLiteral("overall_average_seconds"),
                                                  averages.empty() ? 0 : averages[0]}}},
        {QStringLiteral("latency"), QJsonObject{{QStringLiteral("p99_seconds"), p99}}},
    };
}

// The expected texts count their padding out with this: the label column is 23 characters wide and
// A's column 27, so a longer word in an expected line needs fewer spaces after it.
QString spaces(int n) { return QString(n, QLatin1Char(' ')); }

// The slowest pass of A (9000) is still above the fastest of B (6000), so the ranges are disjoint
// and the difference counts as larger than the spread.
TEST(CompareRuns, TheFasterRunWinsBeyondTheSpreadWhenTheRangesOfItsPassesDoNotMeet) {
    const RunComparison c =
        compareRuns(run("512", 9000, 10000, 11000, {1.0, 1.1}, 0.0002), QStringLiteral("#1"),
                    run("512", 4000, 5000, 6000, {2.0, 2.2}), QStringLiteral("#2"));
    EXPECT_EQ(c.verdict, RunComparison::Verdict::AFaster);
    EXPECT_TRUE(c.beyondSpread);
    EXPECT_TRUE(c.differences.empty());
    ASSERT_EQ(c.portions.size(), 2u);
    EXPECT_EQ(c.portions[1].portion, 3);
    // The change is measured from A to B: (2.0 - 1.0) / 1.0 is 100 %. Portions are matched by
    // number, so index 0 is portion 2.
    EXPECT_DOUBLE_EQ(*percentChange(c.portions[0].a, c.portions[0].b), 100.0);
    EXPECT_EQ(c.a.latencyP99Seconds, 0.0002);
    // The null p99 of the second run must come back as no value, not as a latency of 0.
    EXPECT_FALSE(c.b.latencyP99Seconds);
    // The verdict takes its percentage from the slower run: (10000 - 5000) / 5000 is +100 %.
    // Measured from A, the same pair would give -50 %.
    EXPECT_EQ(verdictText(c),
              QStringLiteral("Итог: A (#1) быстрее, 10000.0 файлов/с против 5000.0 (+100.0 %); "
                             "разница больше разброса проходов."));
    const QString text = comparisonText(c);
    EXPECT_TRUE(text.contains(QStringLiteral("различия в настройках: нет\n")));
    // The labels are padded by characters, not bytes: the Russian columns line up.
    EXPECT_TRUE(text.contains(QStringLiteral("\n  порция 3") + spaces(13) +
                              QStringLiteral("1.100") + spaces(22) + QStringLiteral("2.200") +
                              spaces(22) + QStringLiteral("+100.0 %\n")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(verdictText(c) + QLatin1Char('\n')));
}

// The comparison in English, when the application holds the translation; the numbers and the
// settings' keys are the same in every language.
TEST(CompareRuns, SpeaksEnglishWhenTheApplicationDoes) {
    // QCoreApplication keeps references to argc and argv, so they are declared before it and
    // outlive it. The name is a writable array because argv holds plain char pointers.
    int argc = 1;
    char name[] = "tolvarin_results_tests";
    char* argv[] = {name, nullptr};
    const QCoreApplication application(argc, argv);
    ASSERT_TRUE(useLanguage(Language::English));
    const RunComparison c = compareRuns(run("512", 9000, 10000, 11000, {1.0}), QStringLiteral("#1"),
                                        run("4096", 4000, 5000, 6000, {2.0}), QStringLiteral("#2"));
    const QString text = comparisonText(c);
    // Two empty objects have no rate at all, which is enough to get the undecided sentence in
    // English.
    const QString undecided = verdictText(
        compareRuns(QJsonObject(), QStringLiteral("#1"), QJsonObject(), QStringLiteral("#2")));
    // Both texts are already built, so Russian comes back before any check of them. The other
    // tests here expect Russian texts and would fail if English stayed in force.
    ASSERT_TRUE(useLanguage(Language::Russian));
    // The heading starts with a blank label column of 23 characters, then the letter of the first
    // run.
    EXPECT_TRUE(text.startsWith(QStringLiteral("                       A")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nsettings that differ:\n  size")));
    EXPECT_TRUE(
        text.contains(QStringLiteral("\n  portion 2") + spaces(12) + QStringLiteral("1.000")));
    // The label has 18 characters, so 5 spaces bring the value to the same column as in the nested
    // lines, whose two-space indent counts towards the 23.
    EXPECT_TRUE(text.contains(QStringLiteral("\noverall average, s") + spaces(5) +
                              QStringLiteral("1.000")));
    EXPECT_TRUE(text.endsWith(
        QStringLiteral("Verdict: A (#1) is faster, 10000.0 files/s against 5000.0 (+100.0 %); "
                       "the difference exceeds the spread of the passes.\n")))
        << text.toStdString();
    EXPECT_TRUE(undecided.startsWith(QStringLiteral("Verdict: undecided; a run has no files/s")));
}

// A pass as the document tells where its rate fell: null when it held.
QJsonObject passTelling(int pass, QJsonValue changePoint, bool steady) {
    // Only the fields that the comparison's fall and steady-state lines need are filled in; the
    // change point is passed through as given, either null or an object.
    return QJsonObject{
        {QStringLiteral("pass"), pass},
        {QStringLiteral("change_point"), changePoint},
        {QStringLiteral("steady_state"), QJsonObject{{QStringLiteral("reached"), steady}}}};
}

TEST(CompareRuns, ShowsWhereEachRunsRateFellAndHowManyPassesSettled) {
    // Of the three passes of this run the first held its rate but did not settle, while the second
    // and third fell and settled. Falls and settled passes are thus both 2 of 3, and the first
    // fall is not in the first pass.
    QJsonObject card = run("512", 2000, 3000, 4000, {1.0});
    // The rate before the fall has a fraction on purpose: 9800.4 must be shown as 9800 in the
    // text.
    const QJsonObject fell{{QStringLiteral("portion"), 13},
                           {QStringLiteral("files_before"), 120000},
                           {QStringLiteral("files_per_second_before"), 9800.4},
                           {QStringLiteral("files_per_second_after"), 2100}};
    card.insert(QStringLiteral("passes"),
                QJsonArray{passTelling(1, QJsonValue::Null, false), passTelling(2, fell, true),
                           passTelling(3, fell, true)});
    QJsonObject disk = run("512", 9000, 10000, 11000, {1.0});
    disk.insert(QStringLiteral("passes"), QJsonArray{passTelling(1, QJsonValue::Null, true)});
    // A document of an older version tells nothing of it.
    const QJsonObject older = run("512", 9000, 10000, 11000, {1.0});

    const RunComparison c = compareRuns(card, QStringLiteral("#1"), disk, QStringLiteral("#2"));
    // This has to be an ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(c.a.firstFall);
    EXPECT_EQ(c.a.firstFall->pass, 2);
    EXPECT_FALSE(c.b.firstFall);
    const QString text = comparisonText(c);
    // The cell has 25 characters, so 2 spaces fill A's column of 27. The other run has passes but
    // no fall among them and gets the word for none instead of a dash.
    EXPECT_TRUE(text.contains(QStringLiteral("\nспад, файлов/с") + spaces(9) +
                              QStringLiteral("9800 -> 2100 после 120000") + spaces(2) +
                              QStringLiteral("нет\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\nпроходов со спадом") + spaces(5) +
                              QStringLiteral("2 из 3") + spaces(21) + QStringLiteral("0 из 1\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\nустойчивый режим") + spaces(7) +
                              QStringLiteral("2 из 3") + spaces(21) + QStringLiteral("1 из 1\n")));
    // A run without a passes array shows a dash, which differs from 0 of 1: the first is not
    // known, the second was looked at and found to be none.
    EXPECT_TRUE(comparisonText(compareRuns(older, QStringLiteral("#3"), disk, QStringLiteral("#2")))
                    .contains(QStringLiteral("\nпроходов со спадом") + spaces(5) +
                              QStringLiteral("-") + spaces(26) + QStringLiteral("0 из 1\n")));
}

// The medians decide who is faster, 6000 against 5000, but B's whole range of 5500 to 6500 lies
// inside A's 4000 to 9000. The verdict still names B and only the claim about the spread changes.
TEST(CompareRuns, OverlappingPassesLeaveTheDifferenceWithinTheSpread) {
    const RunComparison c =
        compareRuns(run("512", 4000, 5000, 9000, {2.0}), QStringLiteral("a.json"),
                    run("4096", 5500, 6000, 6500, {1.8}), QStringLiteral("#7"));
    EXPECT_EQ(c.verdict, RunComparison::Verdict::BFaster);
    EXPECT_FALSE(c.beyondSpread);
    // Both runs also carry the same passes setting, and it must not be listed: only settings whose
    // values differ are.
    ASSERT_EQ(c.differences.size(), 1u);
    EXPECT_EQ(c.differences[0].name, QStringLiteral("size"));
    EXPECT_EQ(c.differences[0].a, QStringLiteral("512"));
    EXPECT_EQ(c.differences[0].b, QStringLiteral("4096"));
    EXPECT_TRUE(verdictText(c).startsWith(QStringLiteral("Итог: B (#7) быстрее")));
    EXPECT_TRUE(verdictText(c).endsWith(QStringLiteral("разница в пределах разброса проходов.")));
}

TEST(CompareRuns, ARunWithoutARateLeavesTheVerdictOpen) {
    // The rates given here are thrown away with the statistics object. What remains is a run that
    // has settings but no rates and no portions.
    QJsonObject noRate = run("512", 1, 1, 1, {});
    noRate.remove(QStringLiteral("statistics"));
    const RunComparison c =
        compareRuns(noRate, QStringLiteral("#1"), run("512", 1, 2, 3, {1}), QStringLiteral("#2"));
    EXPECT_EQ(c.verdict, RunComparison::Verdict::Undecided);
    EXPECT_TRUE(verdictText(c).startsWith(QStringLiteral("Итог: не определён")));
    // A percentage needs both values and a base other than 0, so a missing first value and a first
    // value of 0 both give no result instead of an infinite one.
    EXPECT_FALSE(percentChange(std::nullopt, 1.0));
    EXPECT_FALSE(percentChange(0.0, 1.0));
    // A range the run never told is said in a word, in the text as in the window's table.
    const QString text = comparisonText(c);
    EXPECT_FALSE(text.contains(QStringLiteral("-..-"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("файлов/с, мин..макс") + spaces(4) +
                              QStringLiteral("нет замеров") + spaces(16) +
                              QStringLiteral("1.0..3.0\n")))
        << text.toStdString();
    // With only one end missing the range keeps its form and puts a dash in that place; the words
    // for no measurements are for a range with both ends missing.
    EXPECT_EQ(rateRangeText(std::nullopt, 5.0), QStringLiteral("-..5.0"));
}

// The window's table has the command line's lines, with the settings that differ by the window's
// labels and check boxes as yes or no, and times in local time.
TEST(CompareRuns, TheRowsNameSettingsByTheirLabelsForTheWindow) {
    QJsonObject a = run("512", 4000, 5000, 9000, {2.0, 2.1});
    QJsonObject b = run("4096", 5500, 6000, 6500, {1.8});
    // QJsonObject::value returns a copy, so a nested change has to be inserted back level by
    // level. The variable typed holds B's whole settings object here, and typedB is the object
    // inside it.
    QJsonObject typed = b.value(QStringLiteral("settings")).toObject();
    QJsonObject typedB = typed.value(QStringLiteral("typed")).toObject();
    typedB.insert(QStringLiteral("folder_const"), 1);
    typed.insert(QStringLiteral("typed"), typedB);
    b.insert(QStringLiteral("settings"), typed);
    QJsonObject typedA =
        a.value(QStringLiteral("settings")).toObject().value(QStringLiteral("typed")).toObject();
    typedA.insert(QStringLiteral("folder_const"), 0);
    // Rebuilding the settings from the typed object alone loses nothing, as run() puts nothing
    // else there.
    a.insert(QStringLiteral("settings"), QJsonObject{{QStringLiteral("typed"), typedA}});
    const RunComparison c = compareRuns(a, QStringLiteral("#1"), b, QStringLiteral("#2"));

    // A row that is not found comes back default-constructed with empty texts, so the comparisons
    // with non-empty texts below fail instead of reading past the end.
    const auto find = [](const std::vector<ComparisonRow>& rows, const QString& measure) {
        for (const ComparisonRow& row : rows) {
            if (row.measure == measure) return row;
        }
        return ComparisonRow{};
    };
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    const std::vector<ComparisonRow> captions = comparisonRows(c, SettingNames::Captions, &russian);
    const ComparisonRow folder = find(captions, QStringLiteral("Постоянная папка результатов"));
    // The documents hold 0 and 1 for this check box; with captions they read as no for A and yes
    // for B.
    EXPECT_EQ(folder.a, QStringLiteral("нет"));
    EXPECT_EQ(folder.b, QStringLiteral("да"));
    EXPECT_TRUE(folder.nested);
    EXPECT_EQ(find(captions, QStringLiteral("Размер файла, байтов")).b, QStringLiteral("4096"));
    const ComparisonRow median = find(captions, QStringLiteral("файлов/с, медиана"));
    // A Russian locale is passed in, yet rates keep a decimal point, just as in the command line's
    // text.
    EXPECT_EQ(median.a, QStringLiteral("5000.0"));
    // From A to B this is (6000 - 5000) / 5000, or +20 %.
    EXPECT_EQ(median.change, QStringLiteral("+20.0 %"));
    // The expected text goes through the same conversion to local time, so the test holds in
    // whatever time zone the machine is set to.
    const QString localStart =
        QDateTime::fromString(QStringLiteral("2026-05-01T10:00:00.000+03:00"), Qt::ISODateWithMs)
            .toLocalTime()
            .toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    EXPECT_EQ(find(captions, QStringLiteral("начало")).a, localStart);
    // Only A has a third portion. The row is kept, with a dash for B and an empty change, as there
    // is nothing to compare it with.
    const ComparisonRow portion3 = find(captions, QStringLiteral("порция 3"));
    EXPECT_EQ(portion3.a, QStringLiteral("2.100"));
    EXPECT_EQ(portion3.b, QStringLiteral("-"));
    EXPECT_TRUE(portion3.change.isEmpty());

    // The command line keeps the documents' keys and values.
    const std::vector<ComparisonRow> keys = comparisonRows(c, SettingNames::Keys);
    // Without captions the same setting is found by its key and keeps its raw value 1, and the
    // start time below stays the document's string with its own offset.
    EXPECT_EQ(find(keys, QStringLiteral("folder_const")).b, QStringLiteral("1"));
    EXPECT_EQ(find(keys, QStringLiteral("начало")).a,
              QStringLiteral("2026-05-01T10:00:00.000+03:00"));
    EXPECT_TRUE(comparisonText(c).contains(QStringLiteral("\n  folder_const")));
}

}  // namespace
}  // namespace tolvarin
