#pragma once

#include <QDateTime>

namespace tolvarin {

// Conversions between local QDateTime and date-time values (days since 1899-12-30, local time).
double dateValueFromLocal(const QDateTime& local);
QDateTime localFromDateValue(double days);

}  // namespace tolvarin
