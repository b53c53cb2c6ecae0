// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>

namespace tolvarin {

// Conversions between local QDateTime and date-time values (days since 1899-12-30, local time).
double dateValueFromLocal(const QDateTime& local);
QDateTime localFromDateValue(double days);

// What localFromDateValue reads from a date-time value: the day and the millisecond of that
// day. Values with equal parts give equal date-times.
struct DateValueParts {
    qint64 day = 0;  // since day 0
    qint64 msecs = 0;
    bool operator==(const DateValueParts& other) const {
        return day == other.day && msecs == other.msecs;
    }
};
DateValueParts dateValueParts(double days);

}  // namespace tolvarin
