// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/number_conversion.h"

#include "trap/vb_error.h"

#include <cmath>
#include <limits>

namespace tolvarin {

namespace {

// Turns the user's text into numbers in two stages: a strict parse in the locale to a finite
// double, then rounding with a range check, so unreadable text fails with kErrTypeMismatch and a
// number too big for the integer type with kErrOverflow.
QLocale parsingLocale(const QLocale& locale) {
    QLocale strict(locale);
    // "1,000" must not silently become 1000 (or "1,5" become 15 in en_US): grouping is refused.
    strict.setNumberOptions(QLocale::RejectGroupSeparator | QLocale::OmitGroupSeparator);
    return strict;
}

template <typename Int>
Int roundToInteger(double value) {
    if (!std::isfinite(value)) throw VbError(kErrOverflow);
    const double rounded = std::nearbyint(value);  // the default rounding mode: halves to even
    // The limits are checked after rounding: for std::int16_t 32767.4 becomes 32767 and passes,
    // while 32767.5 becomes 32768 and throws. Without the check the cast below would be undefined
    // for such values.
    if (rounded < static_cast<double>(std::numeric_limits<Int>::min()) ||
        rounded > static_cast<double>(std::numeric_limits<Int>::max())) {
        throw VbError(kErrOverflow);
    }
    return static_cast<Int>(rounded);
}

}  // namespace

double textToDouble(const QString& text, const QLocale& locale) {
    bool ok = false;
    const double value = parsingLocale(locale).toDouble(text, &ok);
    if (!ok || !std::isfinite(value)) throw VbError(kErrTypeMismatch);
    return value;
}

std::int16_t toInt16(double value) { return roundToInteger<std::int16_t>(value); }

std::int32_t toInt32(double value) { return roundToInteger<std::int32_t>(value); }

std::int16_t textToInt16(const QString& text, const QLocale& locale) {
    return toInt16(textToDouble(text, locale));
}

std::int32_t textToInt32(const QString& text, const QLocale& locale) {
    return toInt32(textToDouble(text, locale));
}

double roundHalfEven(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    // A product that overflows, or a value that is already infinite or NaN, is returned unrounded.
    if (!std::isfinite(scaled)) return value;
    // With 2 decimals 0.125 scales to 12.5, a tie that goes to the even 12, giving 0.12.
    return std::nearbyint(scaled) / scale;
}

}  // namespace tolvarin
