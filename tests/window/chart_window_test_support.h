// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "charts/run_chart_window.h"
#include "results/run_document.h"
#include "results/run_record.h"

#include <QApplication>
#include <QDateTime>
#include <QJsonObject>
#include <QLineSeries>
#include <QList>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tolvarin::testing {

// The chart window the main window made, or null while it has made none.
inline RunChartWindow* chartWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<RunChartWindow*>(widget)) return window;
    }
    return nullptr;
}

// A series' values along one axis; none for a series that is not there.
inline QList<double> xValues(const QLineSeries* series) {
    QList<double> values;
    if (series == nullptr) return values;
    for (const QPointF& point : series->points()) values.append(point.x());
    return values;
}

inline QList<double> yValues(const QLineSeries* series) {
    QList<double> values;
    if (series == nullptr) return values;
    for (const QPointF& point : series->points()) values.append(point.y());
    return values;
}

inline QList<double> asList(const std::vector<double>& values) {
    return QList<double>(values.begin(), values.end());
}

// A completed run with its passes' durations, as the results library writes it from the record of
// the run into the history: `filesPerPortion` files a portion, the averages over the passes, and
// a warning on the portions in `warned`.
inline QJsonObject completedRunDocument(const QString& drive, const QString& type,
                                        const QDateTime& started,
                                        const std::vector<std::vector<double>>& seconds,
                                        double filesPerPortion,
                                        const std::vector<int>& warned = {}) {
    RunRecord record;
    record.id = drive + started.toString(Qt::ISODate);
    record.frontEnd = QStringLiteral("window");
    record.chainId = record.id;
    record.started = started;
    record.ended = started.addSecs(60);
    record.drivePath = drive;
    record.drive.mountPoint = drive;
    record.drive.fileSystemType = type;
    const int portions = static_cast<int>(seconds.front().size());
    record.shape = RunShape{filesPerPortion, static_cast<int>(seconds.size()), portions,
                            filesPerPortion * portions};
    record.maxDifferenceSeconds = 0.05;
    for (std::size_t p = 0; p < seconds.size(); ++p) {
        record.passes.push_back(
            {static_cast<int>(p), 46378.0 + static_cast<double>(p), seconds[p]});
    }
    for (int k = 2; k <= portions; ++k) {
        double sum = 0;
        for (const auto& pass : seconds) sum += pass[static_cast<std::size_t>(k - 1)];
        const bool warning = std::find(warned.begin(), warned.end(), k) != warned.end();
        record.analysis.push_back({k, sum / static_cast<double>(seconds.size()), 0, warning});
    }
    return runToJson(record);
}

}  // namespace tolvarin::testing
