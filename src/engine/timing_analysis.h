#pragma once

#include "engine/results_list.h"
#include "engine/run_settings.h"
#include "engine/run_tables.h"

#include <QLocale>

#include <cstdint>

namespace tolvarin {

// Lines 99 to 117: per-portion averages of portions 2..P over all passes, warnings for
// portions that strayed by more than the limit, the overall average. Throws VbError with
// `line` at the failing step.
void analyseTimings(const RunSettings& settings, std::int16_t passes, PortionTimes& portionTimes,
                    PortionAverages& portionAverage, ResultsList& results, const QLocale& locale,
                    int& line);

}  // namespace tolvarin
