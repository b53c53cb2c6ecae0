// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "charts/run_chart_data.h"

#include <QString>

#include <vector>

namespace tolvarin::frontend {

// The size of the pictures the command line draws, in pixels.
inline constexpr int kPlotWidth = 1200;
inline constexpr int kPlotHeight = 700;

// Draws `runs` into `path` (.svg or .png) without any display: Qt's offscreen platform is chosen
// unless the environment names a platform, and a QApplication is made for the drawing when the
// program has none. False with `error` set on failure.
bool drawRunsToFile(std::vector<RunChartData> runs, ChartQuantity quantity, const QString& path,
                    QString* error);

}  // namespace tolvarin::frontend
