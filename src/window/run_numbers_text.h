// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QString>

namespace tolvarin {

// One run of the history as the history dialog shows it: when and where it ran, its settings,
// its outcome, files per second over the passes, the per-portion averages and every pass's
// durations. Numbers are written with a decimal point, as the comparison writes them.
QString runNumbersText(const QJsonObject& run);

}  // namespace tolvarin
