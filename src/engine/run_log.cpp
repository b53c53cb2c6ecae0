// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/run_log.h"

#include "engine/run_texts.h"
#include "platform/log_file.h"
#include "trap/vb_error.h"

#include <cstddef>

namespace tolvarin {

namespace {

// The line label of the step that writes record `index` of a block: the three separators have
// their own, every results-list line shares one.
int recordLine(std::size_t index) { return index < 3 ? 120 + static_cast<int>(index) : 124; }

}  // namespace

void writeRunLog(const QString& logPath, bool rewrite, ResultsList& results, int& line) {
    line = 118;
    line = 119;
    LogFile log(logPath, rewrite ? LogFile::Opening::Rewrite : LogFile::Opening::Append);
    line = 120;
    log.addRecord(texts::kLogSeparator);
    line = 121;
    log.addRecord(texts::kLogSeparator);
    line = 122;
    log.addRecord(texts::kLogSeparator);
    line = 123;
    const int count = results.count();
    for (int i = 0; i <= count - 1; ++i) {
        line = 124;
        log.addRecord(results.line(i));
    }
    // The block reaches the file in one write; a full disk is reported at the record that did
    // not fit, and the file keeps none of the block.
    std::size_t fitted = 0;
    try {
        log.writeBlock(fitted);
    } catch (const VbError&) {
        line = recordLine(fitted);
        throw;
    }
    line = 126;
    log.close();
    line = 127;
    results.append(texts::kLogWritten);
}

}  // namespace tolvarin
