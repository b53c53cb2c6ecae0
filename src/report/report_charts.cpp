// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/chart_data_of_run.h"
#include "charts/chart_image.h"
#include "report/report_page.h"

#include <QApplication>

#include <optional>

namespace tolvarin {

namespace {

// The size the charts are drawn at; the page scales them to its width.
constexpr QSize kReportChartSize(960, 480);

// The bytes of an SVG drawing of `runs`; empty when it cannot be drawn, and the page then goes
// without it.
QByteArray svgOf(const std::vector<RunChartData>& runs) {
    OffscreenChart chart(kReportChartSize);
    chart.draw(runs, ChartQuantity::SecondsPerPortion);
    const std::optional<QByteArray> bytes =
        chartImageBytes(chart.chart(), QStringLiteral("report.svg"), nullptr);
    return bytes.value_or(QByteArray());
}

}  // namespace

ReportCharts reportCharts(const std::vector<ReportRun>& runs) {
    ReportCharts charts;
    // A chart is a graphics widget: without a QApplication the page has its tables only.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return charts;
    std::vector<RunChartData> all;
    for (const ReportRun& named : runs) {
        RunChartData data = chartDataOfRun(named.run);
        data.label =
            data.label.isEmpty() ? named.label : named.label + QStringLiteral(": ") + data.label;
        charts.runs.push_back(svgOf({data}));
        all.push_back(std::move(data));
    }
    if (all.size() >= 2) charts.overlay = svgOf(all);
    return charts;
}

}  // namespace tolvarin
