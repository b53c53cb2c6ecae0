// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/pass_thinning.h"

#include "charts/run_chart.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace tolvarin {

namespace {

// The average of the portions a pass has timed; none for a pass with none. A pass in progress
// has fewer portions than the others, so the average, not the sum, is what compares.
bool averageOfPass(const std::vector<double>& seconds, double* average) {
    double sum = 0;
    std::size_t timed = 0;
    for (const double value : seconds) {
        if (!std::isfinite(value)) continue;
        sum += value;
        ++timed;
    }
    if (timed == 0) return false;
    *average = sum / static_cast<double>(timed);
    return true;
}

}  // namespace

std::vector<std::size_t> passesToDraw(const std::vector<std::vector<double>>& passSeconds,
                                      std::size_t most) {
    const std::size_t passes = passSeconds.size();
    // The first, the last, the slowest and the fastest need four places.
    const std::size_t bound = std::max<std::size_t>(most, 4);
    std::vector<std::size_t> drawn;
    if (passes <= bound) {
        drawn.resize(passes);
        std::iota(drawn.begin(), drawn.end(), std::size_t{0});
        return drawn;
    }
    // Two places are kept for the slowest and the fastest; the even spread includes the first
    // and the last pass.
    const std::size_t even = bound - 2;
    for (std::size_t i = 0; i < even; ++i) drawn.push_back(i * (passes - 1) / (even - 1));
    double slowest = -std::numeric_limits<double>::infinity();
    double fastest = std::numeric_limits<double>::infinity();
    std::size_t slowestPass = 0;
    std::size_t fastestPass = 0;
    for (std::size_t p = 0; p < passes; ++p) {
        double average = 0;
        if (!averageOfPass(passSeconds[p], &average)) continue;
        if (average > slowest) {
            slowest = average;
            slowestPass = p;
        }
        if (average < fastest) {
            fastest = average;
            fastestPass = p;
        }
    }
    drawn.push_back(slowestPass);
    drawn.push_back(fastestPass);
    std::sort(drawn.begin(), drawn.end());
    drawn.erase(std::unique(drawn.begin(), drawn.end()), drawn.end());
    return drawn;
}

std::vector<PortionSpread> spreadOfPasses(const RunChartData& run, ChartQuantity quantity) {
    std::size_t portions = 0;
    for (const std::vector<double>& pass : run.passSeconds) {
        portions = std::max(portions, pass.size());
    }
    std::vector<double> low(portions, std::numeric_limits<double>::infinity());
    std::vector<double> high(portions, -std::numeric_limits<double>::infinity());
    // Pass by pass, so that the durations are read in the order they lie in memory.
    for (const std::vector<double>& pass : run.passSeconds) {
        for (std::size_t k = 0; k < pass.size(); ++k) {
            double value = 0;
            if (!shownValue(pass[k], run.filesPerPortion, quantity, &value)) continue;
            low[k] = std::min(low[k], value);
            high[k] = std::max(high[k], value);
        }
    }
    std::vector<PortionSpread> spread;
    for (std::size_t k = 0; k < portions; ++k) {
        if (low[k] > high[k]) continue;
        spread.push_back(PortionSpread{static_cast<int>(k + 1), low[k], high[k]});
    }
    return spread;
}

}  // namespace tolvarin
