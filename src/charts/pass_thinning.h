// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "charts/run_chart_data.h"

#include <cstddef>
#include <vector>

namespace tolvarin {

// A chart draws a line for every pass of a run up to this many passes. A run of more passes
// (thousands, a long night's run) would bury the chart under lines no eye tells apart, and each
// line costs the chart's layout time that grows with the lines already there; such a run is
// drawn with this many of its lines and the spread of all its passes beneath them.
inline constexpr std::size_t kMostPassLines = 24;

// The passes (0-based, in order) whose lines a chart draws: all of them up to `most`; beyond,
// the first and the last, the slowest and the fastest (by their average portion) and the rest
// spread evenly between, `most` at most.
std::vector<std::size_t> passesToDraw(const std::vector<std::vector<double>>& passSeconds,
                                      std::size_t most = kMostPassLines);

// The least and the most that any pass shows at one portion.
struct PortionSpread {
    int portion = 0;  // from 1
    double low = 0;
    double high = 0;
};

// Per portion that some pass shows a value at, the lowest and the highest of those values in
// `quantity`: what the thinned lines leave out stays inside it.
std::vector<PortionSpread> spreadOfPasses(const RunChartData& run, ChartQuantity quantity);

}  // namespace tolvarin
