// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/kept_preferences.h"

#include <QSettings>
#include <QString>

namespace tolvarin {

namespace {

const QString kChartWindowSizeKey = QStringLiteral("chart-window/size");
const QString kPreciseClockKey = QStringLiteral("run/precise-clock");

// Opened anew for each call. The temporary lives until the caller's statement ends, and its
// destructor writes a changed value out, so no QSettings object is shared.
QSettings userConfiguration() {
    return QSettings(QStringLiteral("tolvarin"), QStringLiteral("tolvarin"));
}

}  // namespace

// A missing key yields an invalid QVariant, which toSize() turns into the invalid QSize(-1, -1).
QSize keptChartWindowSize() { return userConfiguration().value(kChartWindowSizeKey).toSize(); }

void keepChartWindowSize(const QSize& size) {
    userConfiguration().setValue(kChartWindowSizeKey, size);
}

bool keptPreciseClock() { return userConfiguration().value(kPreciseClockKey, false).toBool(); }

void keepPreciseClock(bool precise) { userConfiguration().setValue(kPreciseClockKey, precise); }

}  // namespace tolvarin
