// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/workload_lines.h"

#include "engine/number_conversion.h"
#include "engine/run_texts.h"
#include "engine/text_format.h"

#include <cstring>

namespace tolvarin {

// Builds the texts that report a pass's phases, its end by the time limit and a failed file
// operation; passes are counted from 0 by the callers and from 1 in the text.
QString phaseLine(std::int64_t pass, const char* phase, double seconds, const QLocale& locale) {
    return texts::kPass + formatWhole(pass + 1) + QStringLiteral(", фаза ") +
           QString::fromLatin1(phase) + QStringLiteral(": ") +
           formatDouble(roundHalfEven(seconds, 3), locale) + texts::kSeconds;
}

QString timeLimitLine(std::int64_t pass, std::int64_t files, int portionsRun, int portionsPlanned) {
    return texts::kPass + formatWhole(pass + 1) +
           QStringLiteral(" остановлен по лимиту времени: файлов ") + formatWhole(files) +
           QStringLiteral(", порций ") + formatWhole(portionsRun) + QStringLiteral(" из ") +
           formatWhole(portionsPlanned) + QStringLiteral(".");
}

// The system's message comes in the locale's encoding, unlike the call's name, and is copied into
// the string at once because strerror may reuse its buffer.
QString failureDetail(const FileFailure& failure, const QString& where) {
    return QString::fromLatin1(failure.call) + QStringLiteral(": ") +
           QString::fromLocal8Bit(std::strerror(failure.error)) + QStringLiteral(" (") + where +
           QStringLiteral(")");
}

}  // namespace tolvarin
