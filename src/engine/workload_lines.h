// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/workload_settings.h"
#include "platform/workload_files.h"

#include <QLocale>
#include <QString>

#include <cstdint>

namespace tolvarin {

// "Проход 1, фаза stat: 0,123 сек.": a timed phase after the copies, seconds to 3 decimals.
QString phaseLine(std::int64_t pass, const char* phase, double seconds, const QLocale& locale);
// The line of a pass that the time limit ended.
QString timeLimitLine(std::int64_t pass, std::int64_t files, int portionsRun, int portionsPlanned);
// What the system said of a failed workload operation on `where` (a path inside the drive), for
// standard error: "openat: No space left on device (Результат0,5/Поток2/File.tmp0,51)".
QString failureDetail(const FileFailure& failure, const QString& where);

}  // namespace tolvarin
