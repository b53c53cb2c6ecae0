#pragma once

#include "engine/results_list.h"

#include <QString>

namespace tolvarin {

// Lines 118 to 127: three separator records and one record per results-list line, rewriting
// the log when `rewrite`, else appending; then the success line. Throws VbError with `line`.
// The file is closed on every path.
void writeRunLog(const QString& logPath, bool rewrite, ResultsList& results, int& line);

}  // namespace tolvarin
