// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/chart_analysis.h"
#include "engine/number_conversion.h"
#include "engine/results_list.h"
#include "engine/run_tables.h"
#include "engine/run_texts.h"
#include "engine/text_format.h"
#include "engine/timing_analysis.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace tolvarin {
namespace {

// Per analysed portion: its number, its average as the result line writes it, and whether a
// warning line follows.
struct PortionVerdict {
    int portion;
    // Kept as text, so that the two analyses must agree on what is written and not merely come
    // close.
    QString average;
    bool warned;
    bool operator==(const PortionVerdict& other) const {
        return portion == other.portion && average == other.average && warned == other.warned;
    }
};

// GoogleTest finds this by argument-dependent lookup and uses it to print verdicts that differ.
void PrintTo(const PortionVerdict& v, std::ostream* out) {
    *out << "portion " << v.portion << ": " << v.average.toStdString()
         << (v.warned ? " warned" : "");
}

struct AnalysisCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    double limit;
    // Passes must be equally long: the number of portions is taken from the first one.
    std::vector<std::vector<double>> seconds;  // pass × portion
};

void PrintTo(const AnalysisCase& c, std::ostream* out) { *out << c.name; }

// Fixed, so that both sides write numbers alike whatever the machine's own locale is.
const QLocale kLocale{QLocale::English, QLocale::UnitedStates};

// The run's own analysis of the durations, read back from the lines it adds.
std::vector<PortionVerdict> verdictsOfTheRun(const AnalysisCase& c) {
    const int passes = static_cast<int>(c.seconds.size());
    const int portions = static_cast<int>(c.seconds.front().size());
    RunSettings settings;
    settings.Text_Portion_Count = QString::number(portions);
    // Seventeen significant digits bring a double back from its text unchanged.
    settings.Text_Portion_Difference_Max = QString::number(c.limit, 'g', 17);
    settings.Check_Log_Full = 0;
    // Takes the last pass's index, not the count: passes run from 0 and portions from 1, so three
    // passes give 2.
    PortionTimes times(static_cast<std::int32_t>(passes - 1), portions);
    for (int p = 0; p < passes; ++p) {
        for (int k = 1; k <= portions; ++k) {
            // The table holds fractions of a day, hence the division by the 86400 seconds in one.
            times.at(p, k) =
                c.seconds[static_cast<std::size_t>(p)][static_cast<std::size_t>(k - 1)] / 86400.0;
        }
    }
    PortionAverages averages(portions - 1);
    ResultsList results;
    int line = 0;
    analyseTimings(settings, static_cast<std::int16_t>(passes), times, averages, results, kLocale,
                   line);
    std::vector<PortionVerdict> verdicts;
    for (const QString& text : results.lines()) {
        if (text.startsWith(texts::kPortionAverage)) {
            const QString rest = text.mid(texts::kPortionAverage.size());
            // After the prefix comes the portion's number, a colon, a space, the average and the
            // unit. Skipping two characters from the colon and chopping the unit leaves the bare
            // number.
            const int colon = rest.indexOf(QLatin1Char(':'));
            verdicts.push_back({rest.left(colon).toInt(),
                                rest.mid(colon + 2).chopped(texts::kSeconds.size()), false});
        } else if (text.startsWith(texts::kDeltaWarning) && !verdicts.empty()) {
            // A warning line follows the average it concerns, so it marks the verdict added last.
            verdicts.back().warned = true;
        }
    }
    return verdicts;
}

// The chart's, from the durations in seconds as the run's feed hands them over.
std::vector<PortionVerdict> verdictsOfTheChart(const AnalysisCase& c) {
    RunChartData data;
    data.portions = static_cast<int>(c.seconds.front().size());
    for (const std::vector<double>& pass : c.seconds) {
        std::vector<double> seconds(pass.size());
        // Through days and back, not pass[k] itself: the round trip can change the last bits, and
        // the chart must be tested with durations that carry such rounding.
        for (std::size_t k = 0; k < pass.size(); ++k) seconds[k] = pass[k] / 86400.0 * 60 * 60 * 24;
        data.passSeconds.push_back(seconds);
    }
    analyseAsTheRunDoes(data, c.limit);
    std::vector<PortionVerdict> verdicts;
    for (const AnalysedPortion& portion : data.analysis) {
        // Rounded to milliseconds before formatting, to match the text of the run's line: 1 and
        // 1.5004 average 1.2502, which becomes 1.25.
        verdicts.push_back({portion.portion,
                            formatDouble(roundHalfEven(portion.averageSeconds, 3), kLocale),
                            portion.warned});
    }
    return verdicts;
}

class ChartAnalysis : public ::testing::TestWithParam<AnalysisCase> {};

TEST_P(ChartAnalysis, AgreesWithTheRunsOwnAnalysis) {
    const std::vector<PortionVerdict> run = verdictsOfTheRun(GetParam());
    // Without this, two empty lists would be equal and the comparison would pass having checked
    // nothing.
    ASSERT_FALSE(run.empty());
    EXPECT_EQ(verdictsOfTheChart(GetParam()), run);
}

// Around the limit of 0.5 the slow portion differs by 0.5, 0.5004 and 0.5006 s; in milliseconds
// the last becomes 0.501 and exceeds it, the others do not. OnePass covers a table whose last pass
// index is 0.
INSTANTIATE_TEST_SUITE_P(
    Durations, ChartAnalysis,
    ::testing::Values(
        AnalysisCase{"SteadyPasses", 2, {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}}},
        AnalysisCase{"OnePassStalls", 2, {{1, 1, 1, 1}, {1, 6, 1, 1}, {1, 1, 1.5, 1}}},
        // A difference equal to the limit is tolerated.
        AnalysisCase{"DifferenceAtTheLimit", 0.5, {{1, 1, 1}, {1, 1.5, 1}}},
        // Above the limit, but the warning looks at milliseconds.
        AnalysisCase{"DifferenceRoundsToTheLimit", 0.5, {{1, 1, 1}, {1, 1.5004, 1}}},
        AnalysisCase{"DifferenceRoundsAboveTheLimit", 0.5, {{1, 1, 1}, {1, 1.5006, 1}}},
        AnalysisCase{
            "FastMediaFractions", 0.01, {{0.051, 0.048, 0.2, 0.047}, {0.050, 0.049, 0.052, 0.046}}},
        AnalysisCase{"OnePass", 0, {{0.3, 0.4, 0.5}}},
        AnalysisCase{"NoTimePassed", 0, {{0, 0, 0}, {0, 0, 0}}}),
    [](const ::testing::TestParamInfo<AnalysisCase>& info) { return info.param.name; });

TEST(ChartAnalysisOfARunInProgress, WaitsForEveryPassToEnd) {
    RunChartData data;
    data.portions = 3;
    // The second pass still lacks its third portion.
    data.passSeconds = {{1, 1, 1}, {1, 1}};
    analyseAsTheRunDoes(data, 2);
    EXPECT_FALSE(data.analysed());
    EXPECT_FALSE(data.toleratedSeconds.has_value());

    // The missing portion completes the pass, and the same data is analysed again.
    data.passSeconds[1].push_back(4);
    analyseAsTheRunDoes(data, 2);
    ASSERT_TRUE(data.analysed());
    EXPECT_EQ(data.toleratedSeconds, 2.0);
    // Three portions give two entries, as the analysis starts at portion 2; index 1 is therefore
    // portion 3. The assertion guards the indexing below.
    ASSERT_EQ(data.analysis.size(), 2u);
    EXPECT_EQ(data.analysis[1].portion, 3);
    // Portion 3 took 1 s and 4 s: the average is 5 / 2 = 2.5, and the difference of 3 s exceeds
    // the tolerated 2.
    EXPECT_DOUBLE_EQ(data.analysis[1].averageSeconds, 2.5);
    EXPECT_TRUE(data.analysis[1].warned);
    // Portion 2 took 1 s in both passes, so one portion's warning must not spread to another.
    EXPECT_FALSE(data.analysis[0].warned);
}

}  // namespace
}  // namespace tolvarin
