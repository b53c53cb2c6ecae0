// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/text_format.h"

#include "platform/date_value.h"

#include <QDateTime>

#include <cmath>
#include <optional>

namespace tolvarin {

namespace {

// Numbers are written without grouping. A locale that already omits it is used as it is, which
// spares a copy per number when a run writes hundreds of thousands of names.
const QLocale& ungrouped(const QLocale& locale, std::optional<QLocale>& storage) {
    if (locale.numberOptions() & QLocale::OmitGroupSeparator) return locale;
    storage.emplace(locale);
    storage->setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return *storage;
}

// Whole numbers of up to 15 digits: their 'G' form with 15 digits is the integer itself.
constexpr double kWholeNumberLimit = 1e15;

// The long time format without its time-zone field, which the log must not carry: unquoted
// 't' tokens go, with the blanks and brackets that stood around them.
QString timeFormatWithoutZone(const QLocale& locale) {
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString kept;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\'')) quoted = !quoted;
        if (!quoted && c == QLatin1Char('t')) continue;
        kept += c;
    }
    kept.replace(QStringLiteral("()"), QString());
    kept.replace(QStringLiteral("[]"), QString());
    return kept.simplified();
}

}  // namespace

QString formatDouble(double value, const QLocale& locale) {
    if (value == 0.0) value = 0.0;  // no "-0"
    std::optional<QLocale> storage;
    const QLocale& written = ungrouped(locale, storage);
    // The same text by the integer route, which skips the exact digit search that 15 significant
    // digits take for a double: the stamp lines write a portion number per line, up to one a file.
    if (std::fabs(value) < kWholeNumberLimit && value == std::trunc(value)) {
        return written.toString(static_cast<qlonglong>(value));
    }
    return written.toString(value, 'G', 15);
}

QString formatSingle(float value, const QLocale& locale) {
    if (value == 0.0f) value = 0.0f;
    std::optional<QLocale> storage;
    return ungrouped(locale, storage).toString(static_cast<double>(value), 'G', 7);
}

QString formatWhole(std::int64_t value) { return QString::number(value); }

QString formatDateValue(double days, const QLocale& locale) {
    return formatDateTime(localFromDateValue(days), locale);
}

QString formatDateTime(const QDateTime& local, const QLocale& locale) {
    return locale.toString(local.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(local.time(), timeFormatWithoutZone(locale));
}

}  // namespace tolvarin
