// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <cstdint>

namespace tolvarin {

// A double with up to 15 significant digits, the locale's decimal separator, no trailing zeros
// and no grouping.
QString formatDouble(double value, const QLocale& locale);
// A single-precision value with up to 7 significant digits.
QString formatSingle(float value, const QLocale& locale);
// A whole number in decimal, without grouping.
QString formatWhole(std::int64_t value);
// A date-time value as the locale's short date, a blank and the time with hours, minutes and
// seconds (the long time format without its time zone).
QString formatDateValue(double days, const QLocale& locale);
// A local date and time written as formatDateValue writes it.
QString formatDateTime(const QDateTime& local, const QLocale& locale);

}  // namespace tolvarin
