// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/timing_analysis.h"

#include "platform/clock.h"
#include "support/expected_texts.h"
#include "trap/vb_error.h"

#include <gtest/gtest.h>

#include <vector>

namespace tolvarin {
namespace {

// Runs the analysis on durations given in seconds: durations[p][k - 1] is portion k of pass p.
struct Analysis {
    QStringList lines;
    // Stays 0 when the analysis ends without an error.
    int errorLine = 0;
};

// Builds the tables the analysis reads and returns the lines it added, also after an error. The
// first pass sets the number of portions, so there must be at least one pass and no later one may
// be longer. With logFull 0 the two heading lines are left out.
Analysis analyse(const std::vector<std::vector<double>>& durations, const QString& limit,
                 int logFull = 1) {
    RunSettings settings;
    settings.Text_Portion_Count = QString::number(durations.at(0).size());
    settings.Text_Portion_Difference_Max = limit;
    settings.Check_Log_Full = logFull;
    const auto passes = static_cast<std::int16_t>(durations.size());
    // Both arguments are highest indexes: passes count from 0 and portions from 1, hence passes -
    // 1 but the full portion count.
    PortionTimes times(passes - 1, static_cast<std::int32_t>(durations[0].size()));
    for (std::size_t p = 0; p < durations.size(); ++p) {
        for (std::size_t k = 0; k < durations[p].size(); ++k) {
            // The table holds fractions of a day, while the expected lines are in seconds.
            times.at(p, k + 1) = durations[p][k] / kSecondsPerDay;
        }
    }
    PortionAverages averages(static_cast<std::int32_t>(durations[0].size()) - 1);
    ResultsList results;
    Analysis analysis;
    int line = 0;
    try {
        // The analysis keeps `line` up to date as it goes, so after a throw it still tells where
        // the error arose.
        analyseTimings(settings, passes, times, averages, results,
                       QLocale(QLocale::Russian, QLocale::Russia), line);
    } catch (const VbError&) {
        analysis.errorLine = line;
    }
    analysis.lines = results.lines();
    return analysis;
}

using expected::deltaWarning;
using expected::kComputingAverages;
using expected::kFirstPortionLeftOut;
using expected::overallAverage;
using expected::portionAverage;

// Neighbouring passes are compared: portion 2 differs by 6 and then 3, both above the limit of 2,
// and the warning keeps the 6. Portion 3 differs by 1 and 0. The overall average is (15 + 10,667)
// / 2.
TEST(TimingAnalysis, WarnsWithTheLargestStrayingDifferenceNotTheLatest) {
    // Portion 1 is left out whatever it holds; portion 2 runs 10, 16, 19 s; portion 3 10, 11, 11.
    const Analysis a = analyse({{99, 10, 10}, {0, 16, 11}, {5, 19, 11}}, QStringLiteral("2"));
    EXPECT_EQ(a.lines, (QStringList{kComputingAverages, kFirstPortionLeftOut,
                                    portionAverage(2, "15"), deltaWarning("6"),
                                    portionAverage(3, "10,667"), overallAverage("12,833")}));
}

// As text "10" sorts before "2", so a comparison of texts would miss this warning.
TEST(TimingAnalysis, ComparesNumbersNotTexts) {
    const Analysis a = analyse({{1, 10, 1}, {1, 20, 1}}, QStringLiteral("2"), 0);
    EXPECT_EQ(a.lines, (QStringList{portionAverage(2, "15"), deltaWarning("10"),
                                    portionAverage(3, "1"), overallAverage("8")}));
}

// In doubles 0.4 - 0.1 comes out slightly above 0.3, so comparing the raw difference could warn
// here.
TEST(TimingAnalysis, ADifferenceEqualToTheLimitGivesNoWarning) {
    const Analysis a = analyse({{1, 0.1, 1}, {1, 0.4, 1}}, QStringLiteral("0,3"), 0);
    EXPECT_EQ(a.lines.size(), 3);
    EXPECT_FALSE(a.lines.join(QLatin1Char('\n')).contains(QStringLiteral("дельта")));
}

TEST(TimingAnalysis, NegativeLimitWarnsEveryPortionAlsoWithOnePass) {
    // A single pass has nothing to be compared with, so its difference counts as 0, which is still
    // above -1.
    EXPECT_EQ(analyse({{1, 4, 5}}, QStringLiteral("-1"), 0).lines,
              (QStringList{portionAverage(2, "4"), deltaWarning("0"), portionAverage(3, "5"),
                           deltaWarning("0"), overallAverage("4,5")}));
    EXPECT_EQ(analyse({{1, 4, 5}, {1, 4, 6}}, QStringLiteral("-1"), 0).lines,
              (QStringList{portionAverage(2, "4"), deltaWarning("0"), portionAverage(3, "5,5"),
                           deltaWarning("1"), overallAverage("4,75")}));
}

// A lone portion is the one left out, so nothing remains to average and not even the overall line
// appears.
TEST(TimingAnalysis, OneOrTwoPortions) {
    EXPECT_EQ(analyse({{7}}, QStringLiteral("2"), 0).lines, QStringList{});
    EXPECT_EQ(analyse({{7, 3}, {7, 4}}, QStringLiteral("2"), 0).lines,
              (QStringList{portionAverage(2, "3,5"), overallAverage("3,5")}));
}

TEST(TimingAnalysis, OverallAverageIsMadeFromUnroundedAverages) {
    // Shown rounded as 0,001 and 0; the mean of those would round to 0, the mean of the raw
    // values 0,0009 rounds to 0,001.
    const Analysis a = analyse({{0, 0.0014, 0.0004}}, QStringLiteral("2"), 0);
    EXPECT_EQ(a.lines, (QStringList{portionAverage(2, "0,001"), portionAverage(3, "0"),
                                    overallAverage("0,001")}));
}

TEST(TimingAnalysis, ALimitThatIsNoNumberFailsAtItsFirstComparison) {
    Analysis several = analyse({{1, 2, 3}, {1, 2, 3}}, QStringLiteral("x"));
    // With two passes the limit is first needed while portion 2's passes are compared, before its
    // average line is added.
    EXPECT_EQ(several.errorLine, 106);
    EXPECT_EQ(several.lines, (QStringList{kComputingAverages, kFirstPortionLeftOut}));
    Analysis single = analyse({{1, 2, 3}}, QStringLiteral("x"));
    // With one pass there is no pair to compare, so the limit is first read after portion 2's
    // average is already in the list.
    EXPECT_EQ(single.errorLine, 111);
    EXPECT_EQ(single.lines,
              (QStringList{kComputingAverages, kFirstPortionLeftOut, portionAverage(2, "2")}));
}

}  // namespace
}  // namespace tolvarin
