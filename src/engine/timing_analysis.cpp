// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/timing_analysis.h"

#include "engine/number_conversion.h"
#include "engine/run_texts.h"
#include "engine/text_format.h"
#include "trap/vb_error.h"

#include <cmath>

namespace tolvarin {

namespace {

// Turns the table of portion durations into averages and warnings. For each portion after the
// first, one walk over the passes both sums the seconds and finds the largest change between
// neighbouring passes; the average, any warning and the observer's call follow before the next
// portion starts. A second loop then averages the stored averages, so it relies on the first
// having filled them. The caller's line number is moved ahead of the steps, so a throw leaves it
// at the step that failed.
std::int16_t lastPassIndex(std::int16_t passes) { return toInt16(static_cast<double>(passes) - 1); }

}  // namespace

void analyseTimings(const RunSettings& settings, std::int16_t passes, PortionTimes& portionTimes,
                    PortionAverages& portionAverage, ResultsList& results, const QLocale& locale,
                    int& line, RunObserver& observer) {
    const bool detailed = settings.Check_Log_Full == 1;
    const auto portionCount = [&] { return textToDouble(settings.Text_Portion_Count, locale); };
    const auto limit = [&] { return textToDouble(settings.Text_Portion_Difference_Max, locale); };

    line = 99;
    if (detailed) results.append(texts::kComputingAverages);
    line = 100;
    if (detailed) results.append(texts::kFirstPortionLeftOut);

    line = 101;
    const double lastPortion = portionCount() - 1;
    for (double j = 1; j <= lastPortion; j += 1) {
        // Portion j + 1 keeps its average in entry j: with 4 portions, entries 1 to 3 hold
        // portions 2 to 4.
        const std::int32_t portion = toInt32(j + 1);
        const std::int32_t entry = toInt32(j);
        line = 102;
        double deltaMax = 0;
        line = 103;
        const std::int16_t lastPass = lastPassIndex(passes);
        for (double p = 0; p <= lastPass; p += 1) {
            line = 104;
            const std::int32_t pass = toInt32(p);
            // Adds to what the entry already holds, so the caller must hand the averages over
            // zeroed.
            portionAverage.at(entry) += daysToSeconds(portionTimes.at(pass, portion));
            line = 105;
            if (p > 0) {
                line = 106;
                const double x = daysToSeconds(
                    std::fabs(portionTimes.at(pass - 1, portion) - portionTimes.at(pass, portion)));
                if (x > limit() && x > deltaMax) deltaMax = x;
            }
            line = 103;
        }
        line = 109;
        portionAverage.at(entry) /= passes;
        line = 110;
        results.append(texts::kPortionAverage + formatWhole(portion) + QStringLiteral(": ") +
                       formatDouble(roundHalfEven(portionAverage.at(entry), 3), locale) +
                       texts::kSeconds);
        line = 111;
        // The unrounded difference passed the limit above, but the rounded one must pass it too:
        // with a limit of 0.5, a difference of 0.5004 is kept in deltaMax, rounds to 0.5 and gives
        // no warning.
        const bool warned = roundHalfEven(deltaMax, 3) > limit();
        if (warned) {
            results.append(texts::kDeltaWarning + formatDouble(roundHalfEven(deltaMax, 3), locale) +
                           QStringLiteral(")."));
        }
        observer.portionAnalysed(portion, portionAverage.at(entry), deltaMax, warned);
        line = 101;
    }

    line = 113;
    double sum = 0;
    line = 114;
    const double lastSummed = portionCount() - 1;
    for (double j = 1; j <= lastSummed; j += 1) {
        line = 115;
        sum += portionAverage.at(toInt32(j));
        line = 114;
    }
    line = 117;
    // With a single portion nothing was summed and the divisor would be zero, so neither a line
    // nor an observer call is made.
    if (portionCount() > 1) {
        const double overall = sum / (portionCount() - 1);
        results.append(texts::kOverallAverage + formatDouble(roundHalfEven(overall, 3), locale) +
                       texts::kSeconds);
        observer.overallAnalysed(overall);
    }
}

}  // namespace tolvarin
