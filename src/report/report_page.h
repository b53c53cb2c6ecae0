// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <vector>

namespace tolvarin {

// A run of a result document or of the history, and how the user named it ("#12", "run.json").
struct ReportRun {
    QString label;
    QJsonObject run;
};

// The report's pictures as SVG drawings, each put into the page as it is; an empty one is left
// out, as all are in a build that draws no charts.
struct ReportCharts {
    std::vector<QByteArray> runs;  // one per run, in the runs' order
    QByteArray overlay;            // the runs laid over each other, for two or more
};

// One HTML page that holds everything it shows: per run its headline rate and spread, where it
// ran, its settings in the window's words, every pass and portion, warnings, latency,
// verification and where the rate fell; for two runs or more, each compared with the first.
// It needs no script and loads nothing, and prints without the screen's colours. Texts are in
// the language in use; every text of a document is escaped, since drive names, models and
// labels come from outside.
QByteArray reportPage(const std::vector<ReportRun>& runs, const ReportCharts& charts);

// The charts of `runs`, drawn by the charts of the window program where the build has them and
// a QApplication exists; none otherwise.
ReportCharts reportCharts(const std::vector<ReportRun>& runs);

}  // namespace tolvarin
