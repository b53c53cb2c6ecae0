// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "results/run_record.h"

#include <QLocale>
#include <QString>

namespace tolvarin {

// The one line the window shows below the results after a run: the median of the passes' files
// per second with their spread and the drive's file system, as "≈ 98 214 файлов/с
// (92 444…112 573), tmpfs", numbers in `locale`. Empty for a run without a timed pass. A run
// timed in whole seconds whose passes all took less than a second gets the advice to time with
// the precise clock instead. A run that read its copies back adds what it found ("; испорчено
// копий: 2 из 30").
QString runHeadline(const RunRecord& record, const QLocale& locale);

}  // namespace tolvarin
