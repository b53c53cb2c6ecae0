// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/workload_record.h"
#include "results/run_record.h"

#include <QJsonArray>

namespace tolvarin {

// The per-portion members of a run's object, each as the one form readers are given holds it.
// The document's columns are turned back into these by the same code that writes them from a
// run's record, so that a run read from a document of any version has one shape.

// A pass's "portions": one object per portion, numbered from 1.
QJsonArray passPortionsToJson(const RunRecord& record, const PassRecord& pass);
// The analysis's "portions", portion 2 and up.
QJsonArray analysisPortionsToJson(const RunRecord& record);
// The statistics' "portions": each portion's seconds and rate across the passes.
QJsonArray portionStatisticsToJson(const RunRecord& record);
// A workload pass's "portions" (every planned one) and "writers" (each with its portions run).
QJsonArray workloadPortionsToJson(const WorkloadPassRecord& pass);
QJsonArray workloadWritersToJson(const WorkloadPassRecord& pass);

}  // namespace tolvarin
