#include "engine/text_format.h"

#include "platform/date_value.h"

#include <QDateTime>

#include <cmath>

namespace tolvarin {

namespace {

QLocale ungrouped(const QLocale& locale) {
    QLocale plain(locale);
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain;
}

// The long time format without its time-zone field, which the log must not carry.
QString timeFormatWithoutZone(const QLocale& locale) {
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return format.trimmed();
}

}  // namespace

QString formatDouble(double value, const QLocale& locale) {
    if (value == 0.0) value = 0.0;  // no "-0"
    return ungrouped(locale).toString(value, 'G', 15);
}

QString formatSingle(float value, const QLocale& locale) {
    if (value == 0.0f) value = 0.0f;
    return ungrouped(locale).toString(static_cast<double>(value), 'G', 7);
}

QString formatWhole(std::int64_t value) { return QString::number(value); }

QString formatDateValue(double days, const QLocale& locale) {
    const QDateTime local = localFromDateValue(days);
    return locale.toString(local.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(local.time(), timeFormatWithoutZone(locale));
}

}  // namespace tolvarin
