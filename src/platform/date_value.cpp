// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/date_value.h"

#include <cmath>

#include "platform/clock.h"

namespace tolvarin {

namespace {

// Day 0 of date-time values.
const qint64 kEpochJulianDay = QDate(1899, 12, 30).toJulianDay();
constexpr double kMSecsPerDay = kSecondsPerDay * 1000.0;

}  // namespace

// Before day 0 the whole part counts days back while the fraction still counts the time of day
// forward: -1.25 is 1899-12-29 06:00.
double dateValueFromLocal(const QDateTime& local) {
    const QDateTime inLocalTime = local.toLocalTime();
    const double days = static_cast<double>(inLocalTime.date().toJulianDay() - kEpochJulianDay);
    const double timeOfDay = inLocalTime.time().msecsSinceStartOfDay() / kMSecsPerDay;
    return days >= 0 ? days + timeOfDay : days - timeOfDay;
}

DateValueParts dateValueParts(double days) {
    double whole = std::trunc(days);
    qint64 msecs = std::llround(std::fabs(days - whole) * kMSecsPerDay);
    if (msecs >= static_cast<qint64>(kMSecsPerDay)) {  // rounded up into the next day
        msecs = 0;
        whole += days >= 0 ? 1 : -1;
    }
    return {static_cast<qint64>(whole), msecs};
}

QDateTime localFromDateValue(double days) {
    const DateValueParts parts = dateValueParts(days);
    const QDate date = QDate::fromJulianDay(kEpochJulianDay + parts.day);
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(parts.msecs)),
                     Qt::LocalTime);
}

}  // namespace tolvarin
