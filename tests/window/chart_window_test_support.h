// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "charts/run_chart_window.h"
#include "support/past_run_document.h"

#include <QApplication>
#include <QLineSeries>
#include <QList>
#include <QString>
#include <QWidget>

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

}  // namespace tolvarin::testing
