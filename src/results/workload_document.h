// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "results/run_record.h"

#include <QJsonObject>
#include <QJsonValue>

#include <cstddef>
#include <optional>

namespace tolvarin {

// The run's "workload" member of the result document: the workload's settings and, for every
// pass that got to its copies, the files and times of each portion (the portions the time limit
// left not run among them, marked so), of each writer, of the folders made before the copies and
// of every timed phase. Null for a run without a workload.
QJsonValue workloadToJson(const RunRecord& record);

// Files gone over in a time: "files", "seconds" and "files_per_second" (null when no time passed).
QJsonObject timedToJson(double files, double seconds);

// The files portion `index` (0-based) of `pass` holds: fewer than the run's files per portion
// where the time limit ended the pass inside it, none where it ended before it.
double portionFilesOf(const RunRecord& record, const PassRecord& pass, std::size_t index);
// The files of the whole pass.
double passFilesOf(const RunRecord& record, const PassRecord& pass);

}  // namespace tolvarin
