// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "charts/run_chart.h"
#include "charts/run_chart_data.h"

#include <QByteArray>
#include <QChart>
#include <QColor>
#include <QImage>
#include <QLineSeries>
#include <QList>
#include <QString>
#include <QXmlStreamReader>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

// What the chart tests of the charts library and of the window share.
namespace tolvarin::chart_testing {

inline QLineSeries* lineSeries(QChart& chart, const QString& name) {
    for (QAbstractSeries* series : chart.series()) {
        if (series->objectName() == name) return qobject_cast<QLineSeries*>(series);
    }
    return nullptr;
}

inline QList<int> warnedPortions(const RunChartData& run) {
    QList<int> portions;
    for (const AnalysedPortion& portion : run.analysis) {
        if (portion.warned) portions.append(portion.portion);
    }
    return portions;
}

inline int colourDistance(const QColor& a, const QColor& b) {
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                     std::abs(a.blue() - b.blue())});
}

// Some pixel within `radius` of `at` has `colour`, give or take `tolerance` per channel: lines
// are drawn smooth, so the pixels at their edges blend with what lies beneath.
inline bool colourNear(const QImage& image, QPointF at, const QColor& colour, int radius,
                       int tolerance) {
    const QPoint centre = at.toPoint();
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const QPoint p = centre + QPoint(dx, dy);
            if (!image.rect().contains(p)) continue;
            if (colourDistance(image.pixelColor(p), colour) <= tolerance) return true;
        }
    }
    return false;
}

inline QString describe(QPointF at) {
    return QStringLiteral("at (%1, %2)").arg(at.x()).arg(at.y());
}

// Every pass line of the first run in `chart` shows in `image` in its own colour at three points
// between its first two portions (a thin line that runs aslant blends into the pixels of two
// rows, so the colour is looked for within two pixels), and no other pass's colour shows there.
// `toImage` maps the chart's coordinates onto the image's.
inline bool passesDrawnAt(const QImage& image, QChart& chart,
                          const std::function<QPointF(QPointF)>& toImage) {
    std::vector<QLineSeries*> passes;
    for (int p = 1; QLineSeries* pass = lineSeries(chart, passSeriesName(1, p)); ++p) {
        passes.push_back(pass);
    }
    if (passes.empty()) return false;
    for (QLineSeries* pass : passes) {
        if (pass->count() < 2) return false;
        const QPointF a = pass->at(0);
        const QPointF b = pass->at(1);
        for (const double t : {0.25, 0.5, 0.75}) {
            const QPointF at = toImage(chart.mapToPosition(a + (b - a) * t, pass));
            if (!colourNear(image, at, pass->pen().color(), 2, 40)) {
                std::fprintf(stderr, "%s: not drawn %s in %s\n", qPrintable(pass->objectName()),
                             qPrintable(describe(at)), qPrintable(pass->pen().color().name()));
                for (int dy = -2; dy <= 2; ++dy) {
                    for (int dx = -2; dx <= 2; ++dx) {
                        std::fprintf(
                            stderr, " %s",
                            qPrintable(image.pixelColor(at.toPoint() + QPoint(dx, dy)).name()));
                    }
                    std::fprintf(stderr, "\n");
                }
                return false;
            }
            for (QLineSeries* other : passes) {
                if (other == pass) continue;
                if (colourNear(image, at, other->pen().color(), 2, 40)) {
                    std::fprintf(stderr, "%s drawn where %s is %s\n",
                                 qPrintable(other->objectName()), qPrintable(pass->objectName()),
                                 qPrintable(describe(at)));
                    return false;
                }
            }
        }
    }
    return true;
}

// A stroked <path> of a drawing: its stroke colour and how many points it runs through.
struct SvgPath {
    QColor stroke;
    int vertices = 0;
    QString data;  // its "d"
};

// The drawn lines of an SVG drawing: each <path> with the stroke it has or inherits from the
// groups around it.
inline std::vector<SvgPath> strokedPaths(const QString& svg) {
    std::vector<SvgPath> paths;
    std::vector<QString> strokes{QStringLiteral("none")};
    QXmlStreamReader xml(svg);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QString own = xml.attributes().value(QLatin1String("stroke")).toString();
            strokes.push_back(own.isEmpty() ? strokes.back() : own);
            if (xml.name() == QLatin1String("path") && strokes.back() != QLatin1String("none")) {
                const QString d = xml.attributes().value(QLatin1String("d")).toString();
                paths.push_back(
                    {QColor(strokes.back()),
                     static_cast<int>(d.count(QLatin1Char('M')) + d.count(QLatin1Char('L'))), d});
            }
        } else if (xml.isEndElement()) {
            strokes.pop_back();
        }
    }
    return paths;
}

// A result document of two runs as the command line's --json writes them: a completed run on
// tmpfs with its analysis, and a refused run.
inline QByteArray documentOfTwoRuns() {
    return R"({
  "schema": "tolvarin.run/1",
  "program": {"name": "Tolvarin", "version": "1.0"},
  "runs": [
    {
      "id": "a1", "started": "2026-12-22T10:15:07.123+01:00",
      "settings": {"typed": {"drive": "/dev/shm"},
                   "read": {"files_per_portion": 10000, "portions": 3, "passes": 2,
                            "max_difference_seconds": 0.2}},
      "environment": {"drive": {"path": "/dev/shm", "mount_point": "/dev/shm", "type": "tmpfs"}},
      "passes": [
        {"pass": 1, "portions": [{"portion": 1, "seconds": 0.11, "files_per_second": 90909},
                                 {"portion": 2, "seconds": 0.12, "files_per_second": 83333},
                                 {"portion": 3, "seconds": 0.13, "files_per_second": 76923}]},
        {"pass": 2, "portions": [{"portion": 3, "seconds": 0.23, "files_per_second": 43478},
                                 {"portion": 1, "seconds": 0.21, "files_per_second": 47619},
                                 {"portion": 2, "seconds": 0.42, "files_per_second": 23809}]}
      ],
      "analysis": {"portions": [
          {"portion": 2, "average_seconds": 0.27, "max_delta_seconds": 0.3, "warning": true},
          {"portion": 3, "average_seconds": 0.18, "max_delta_seconds": 0, "warning": false}],
        "overall_average_seconds": 0.225},
      "outcome": {"result": "completed"}
    },
    {
      "id": "a2", "started": "2026-12-22T10:20:00.000+01:00",
      "settings": {"typed": {"drive": "/mnt/disk"},
                   "read": {"files_per_portion": null, "portions": null, "passes": null,
                            "max_difference_seconds": null}},
      "environment": {"drive": {"path": "/mnt/disk", "type": "ext4"}},
      "passes": [],
      "analysis": {"portions": [], "overall_average_seconds": null},
      "outcome": {"result": "refused"}
    }
  ]
})";
}

}  // namespace tolvarin::chart_testing
