// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "results/run_record.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <vector>

namespace tolvarin {

// The version of the result document. A reader takes documents of this version and of the one
// before, whose runs are those of this version without a workload; it refuses any other.
inline const QString kRunDocumentSchema = QStringLiteral("tolvarin.run/2");
inline const QString kRunDocumentSchemaBefore = QStringLiteral("tolvarin.run/1");

// One run as the document's "runs" array holds it. Numbers are JSON numbers, times ISO 8601
// with the local time's offset from UTC; nothing depends on the locale.
QJsonObject runToJson(const RunRecord& record);

// The statistics of the finite values among `values` as the document writes them (count, min,
// median, mean, max, stddev), null when none is finite.
QJsonValue statisticsToJson(const std::vector<double>& values);

// The files per second of each pass of `record`, in order; NaN for a pass in which the clock saw
// no time pass (a short pass timed in whole seconds). The document's "pass_files_per_second" are
// their statistics.
std::vector<double> passFilesPerSecond(const RunRecord& record);

// The document holding `runs`, indented.
QByteArray runDocument(const QJsonArray& runs);
QByteArray runDocument(const std::vector<RunRecord>& records);

// The runs of a result document; empty with `error` set when it is none of this version.
std::optional<QJsonArray> runsOfDocument(const QByteArray& json, QString* error);

// A date-time value (days since 1899-12-30, local time) as the document writes times.
QString isoTimeOfDateValue(double days);
QString isoTime(const QDateTime& time);

}  // namespace tolvarin
