// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/results_list.h"

#include <QString>

namespace tolvarin {

// The separator records that open every block of the log.
inline constexpr int kLogSeparatorRecords = 3;

// Writes the run's log: one block of three separator records and one record per results-list
// line, rewriting the log when `rewrite`, else appending, while other runs sharing the log wait;
// then appends the success line. Throws VbError with `line` at the failing step; a block that
// did not fit leaves the log as it was before it. The file is closed on every path.
void writeRunLog(const QString& logPath, bool rewrite, ResultsList& results, int& line);

}  // namespace tolvarin
