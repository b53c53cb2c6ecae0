// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "charts/run_chart_data.h"

#include <QByteArray>
#include <QGraphicsScene>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>
#include <vector>

QT_BEGIN_NAMESPACE
class QChart;
QT_END_NAMESPACE

namespace tolvarin {

// The chart as it is shown, painted at its present size on white. The chart must lie in a scene:
// a chart view's, or an OffscreenChart's.
QImage chartImage(QChart& chart);

// What the chart shows as the bytes of a picture file named `path`: SVG when the name ends in
// ".svg", PNG when it ends in ".png" (either case). The caller writes them: this library opens no
// file. Nothing, with `error` set, on failure.
std::optional<QByteArray> chartImageBytes(QChart& chart, const QString& path, QString* error);

// The image formats a file name asks for; false for any other name.
bool isChartImageName(const QString& path);

// A chart of a fixed size outside any window, for the command line and for tests. Needs a
// QApplication, as every chart does.
class OffscreenChart {
public:
    explicit OffscreenChart(QSize size);
    OffscreenChart(const OffscreenChart&) = delete;
    OffscreenChart& operator=(const OffscreenChart&) = delete;

    QChart& chart() { return *chart_; }
    // Draws the runs and lays the chart out, so that positions can be mapped and painted.
    void draw(const std::vector<RunChartData>& runs, ChartQuantity quantity);

private:
    QGraphicsScene scene_;
    QChart* chart_;  // the scene's
};

}  // namespace tolvarin
