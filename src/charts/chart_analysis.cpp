// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/chart_analysis.h"

#include <cmath>
#include <cstddef>

namespace tolvarin {

namespace {

// Halves to even, as the run rounds the numbers it reports.
double roundToMilliseconds(double seconds) {
    const double scaled = seconds * 1000.0;
    // Infinity, NaN and values too large to scale go back as they came. Otherwise 0.0625 is scaled
    // to 62.5 and gives 0.062.
    if (!std::isfinite(scaled)) return seconds;
    return std::nearbyint(scaled) / 1000.0;
}

}  // namespace

void analyseAsTheRunDoes(RunChartData& data, double toleratedSeconds) {
    data.analysis.clear();
    data.toleratedSeconds.reset();
    if (data.passSeconds.empty() || data.portions < 2) return;
    const auto portions = static_cast<std::size_t>(data.portions);
    for (const std::vector<double>& pass : data.passSeconds) {
        // One short pass leaves both the analysis and the tolerance empty, as cleared above.
        if (pass.size() < portions) return;
    }
    const double passes = static_cast<double>(data.passSeconds.size());
    for (std::size_t k = 1; k < portions; ++k) {
        double sum = 0;
        double deltaMax = 0;
        for (std::size_t p = 0; p < data.passSeconds.size(); ++p) {
            sum += data.passSeconds[p][k];
            if (p == 0) continue;
            // A NaN duration fails both comparisons, so it raises no warning, though it makes the
            // average NaN.
            const double x = std::fabs(data.passSeconds[p - 1][k] - data.passSeconds[p][k]);
            if (x > toleratedSeconds && x > deltaMax) deltaMax = x;
        }
        // The rounded difference must pass the tolerance too: with 0.05 tolerated, 0.0504 rounds
        // to 0.05 and gives no warning, while 0.0506 gives one.
        data.analysis.push_back(AnalysedPortion{static_cast<int>(k + 1), sum / passes,
                                                roundToMilliseconds(deltaMax) > toleratedSeconds});
    }
    data.toleratedSeconds = toleratedSeconds;
}

}  // namespace tolvarin
