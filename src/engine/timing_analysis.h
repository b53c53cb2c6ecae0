// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/results_list.h"
#include "engine/run_observer.h"
#include "engine/run_settings.h"
#include "engine/run_tables.h"

#include <QLocale>

#include <cstdint>

namespace tolvarin {

// The run's analysis once every pass is done: each portion's average duration over the passes,
// from the second portion to the last (the first is left out), a warning for every portion
// whose duration strayed between two consecutive passes by more than the limit, then the
// average of those averages. Throws VbError with `line` at the failing step.
void analyseTimings(const RunSettings& settings, std::int16_t passes, PortionTimes& portionTimes,
                    PortionAverages& portionAverage, ResultsList& results, const QLocale& locale,
                    int& line, RunObserver& observer = unobservedRun());

// A duration in days as the analysis turns it into seconds.
inline double daysToSeconds(double days) { return days * 60 * 60 * 24; }

}  // namespace tolvarin
