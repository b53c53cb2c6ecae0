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

// The version of the result document. A reader takes documents of this version and of the three
// before it: version 3 holds the same columns with each number whole where this version leaves
// out or shortens what the others give, version 2 holds each portion's numbers in an object of its
// own, version 1 is version 2 without a workload. It refuses any other.
inline const QString kRunDocumentSchema = QStringLiteral("tolvarin.run/4");
inline const QString kRunDocumentSchemaFirstColumns = QStringLiteral("tolvarin.run/3");
inline const QString kRunDocumentSchemaBefore = QStringLiteral("tolvarin.run/2");
inline const QString kRunDocumentSchemaFirst = QStringLiteral("tolvarin.run/1");

// One run in the form every reader of runs is given, whatever the version of the document it
// came from: the per-portion numbers as one object per portion (a pass's, the analysis's, the
// statistics', a workload pass's and its writers' "portions"), as version 2 wrote them. Numbers
// are JSON numbers, times ISO 8601 with the local time's offset from UTC; nothing depends on the
// locale.
QJsonObject runToJson(const RunRecord& record);

// The run as a document of this version and the history store it: the per-portion numbers in
// columns, one array per measure, and no number the columns give otherwise. A part the columns
// would not carry exactly (one of a run recorded by an older version of the program) keeps its
// objects.
QJsonObject runInColumns(const QJsonObject& run);
// A run of a document of any version, or of the history, in the form of runToJson: columns are
// turned back into the objects; a run of version 1 or 2 is given as it is.
QJsonObject runInFull(const QJsonObject& stored);

// The statistics of the finite values among `values` as the document writes them (count, min,
// median, mean, max, stddev), null when none is finite.
QJsonValue statisticsToJson(const std::vector<double>& values);

// The files per second of each pass of `record`, in order; NaN for a pass in which the clock saw
// no time pass (a short pass timed in whole seconds). The document's "pass_files_per_second" are
// their statistics.
std::vector<double> passFilesPerSecond(const RunRecord& record);

// The document of this version holding `runs` (each in the form of runToJson): indented down to
// each run's members, every member's value on one line.
QByteArray runDocument(const QJsonArray& runs);
QByteArray runDocument(const std::vector<RunRecord>& records);

// The runs of a result document of this version or an older one, each in the form of runToJson;
// empty with `error` set when it is none of these.
std::optional<QJsonArray> runsOfDocument(const QByteArray& json, QString* error);

// A date-time value (days since 1899-12-30, local time) as the document writes times.
QString isoTimeOfDateValue(double days);
QString isoTime(const QDateTime& time);

}  // namespace tolvarin
