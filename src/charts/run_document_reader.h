// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "charts/run_chart_data.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <vector>

namespace tolvarin {

// The result document version that charts read.
inline const QString kChartedDocumentSchema = QStringLiteral("tolvarin.run/1");

// The runs of a result document ({"schema": "tolvarin.run/1", "runs": [...]}), as a chart draws
// them, with the averages and warnings as the run's analysis wrote them. None, with `error` set,
// when the text is no result document of this version.
std::optional<std::vector<RunChartData>> chartDataOfDocument(const QByteArray& json,
                                                             QString* error);

// One element of a document's "runs".
RunChartData chartDataOfRun(const QJsonObject& run);

// "drive, file system, date": what tells runs apart in a legend. Empty parts are left out.
QString runLabel(const QString& drive, const QString& fileSystemType, const QDateTime& started);

}  // namespace tolvarin
