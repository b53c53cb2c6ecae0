// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "results/run_figures.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace tolvarin {

// The runs' figures in the OpenMetrics text format, as a collector of metrics files (the node
// exporter's textfile collector) reads them: one family per figure, each run's sample labelled
// with its drive, file system and device, and with its place in the chain when there are
// several runs; a figure a run does not have is left out; "# EOF" at the end.
QByteArray openMetricsText(const std::vector<RunFigures>& runs);

// A label's value as the format quotes it: a backslash, a double quote and a line feed escaped.
QString openMetricsLabelValue(const QString& value);

}  // namespace tolvarin
