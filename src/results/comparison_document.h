// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "results/run_comparison.h"

#include <QByteArray>
#include <QJsonObject>

namespace tolvarin {

// The comparison of two runs for a script: the figures of A and B as numbers (null where a run
// does not tell one), the settings that differ as the documents hold them, the portions' average
// seconds side by side, the change of the median in per cent and the verdict
// ("a-faster", "b-faster", "equal", "undecided").
QJsonObject comparisonToJson(const RunComparison& comparison);

// The same as CSV: a header "measure,a,b,change_percent" and a row per measure: the figures,
// "setting.KEY" for each setting that differs, "portion.N.average_seconds" for each portion and
// "verdict" last.
QByteArray comparisonToCsv(const RunComparison& comparison);

}  // namespace tolvarin
