// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "charts/run_chart_data.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

namespace tolvarin {

// A run of a result document (an element of its "runs", as the results library reads a
// document, or a run of the history) as a chart draws it: its durations, and the averages and
// warnings as the run's analysis recorded them. Values that are missing or null are left out.
RunChartData chartDataOfRun(const QJsonObject& run);

// "drive, file system, date": what tells runs apart in a legend. Empty parts are left out.
QString runLabel(const QString& drive, const QString& fileSystemType, const QDateTime& started);

}  // namespace tolvarin
