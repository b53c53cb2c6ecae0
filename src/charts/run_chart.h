// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "charts/run_chart_data.h"

#include <QString>

#include <vector>

QT_BEGIN_NAMESPACE
class QChart;
QT_END_NAMESPACE

namespace tolvarin {

// The series of a drawn chart are named for what they show, so that a reader of the chart (and
// a test) finds them: "pass R P", "average R", "tolerated R", "warned R", "spread R" and
// "change R P", R the run and P the pass, both from 1.
QString passSeriesName(int run, int pass);
QString averageSeriesName(int run);
QString toleratedSeriesName(int run);
QString warnedSeriesName(int run);
QString spreadSeriesName(int run);
QString changePointSeriesName(int run, int pass);
// The legend's entry of an ended run that has nothing to draw.
QString noRatesSeriesName(int run);

// Draws `runs` into `chart`, replacing what it showed: one thin line per pass over the portions
// 1 to P (beyond kMostPassLines passes, the lines passesToDraw chooses over a band of the spread
// of all passes); for a run that has been analysed its per-portion average as a bold line, the
// tolerated difference as a band around it and the warned portions as marks on it; where a drawn
// pass's rate fell for good, a dashed upright line between its last fast and first slow portion. A
// single run gives each pass a colour of its own and names the passes in the legend; several runs
// overlay, each in one colour and named by its label. Axis titles and legend are Russian.
void drawRuns(QChart& chart, const std::vector<RunChartData>& runs, ChartQuantity quantity);

// Runs that share a label (the runs of a preset chain, say) get their number among those added to
// it, so that a legend tells them apart.
void distinguishLabels(std::vector<RunChartData>& runs);

// The value a portion of `seconds` shows on the y axis; none for a rate of a portion that took no
// measurable time.
bool shownValue(double seconds, double filesPerPortion, ChartQuantity quantity, double* value);

}  // namespace tolvarin
