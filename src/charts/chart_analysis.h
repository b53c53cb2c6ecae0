// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "charts/run_chart_data.h"

namespace tolvarin {

// Fills `data`'s analysis from its passes the way the run's own analysis does it: each portion
// from the second on averaged over the passes, and a warning where two consecutive passes'
// durations differ by more than `toleratedSeconds` once the largest such difference is rounded to
// milliseconds. Used where the chart has the durations but not the analysis' own numbers (a run
// the window or the command line has just watched); a result document carries the latter. Leaves
// the analysis empty while a pass is still missing portions.
void analyseAsTheRunDoes(RunChartData& data, double toleratedSeconds);

}  // namespace tolvarin
