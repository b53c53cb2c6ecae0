#include "engine/run_log.h"

#include "engine/run_texts.h"
#include "platform/output_file.h"

namespace tolvarin {

void writeRunLog(const QString& logPath, bool rewrite, ResultsList& results, int& line) {
    line = 118;
    line = 119;
    OutputFile log(logPath, rewrite ? OpenMode::Output : OpenMode::Append);
    line = 120;
    log.writeDelimited(texts::kLogSeparator);
    line = 121;
    log.writeDelimited(texts::kLogSeparator);
    line = 122;
    log.writeDelimited(texts::kLogSeparator);
    line = 123;
    const int count = results.count();
    for (int i = 0; i <= count - 1; ++i) {
        line = 124;
        log.writeDelimited(results.line(i));
    }
    line = 126;
    log.close();
    line = 127;
    results.append(texts::kLogWritten);
}

}  // namespace tolvarin
