// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>

namespace tolvarin {

// A text read as a decimal number in the user's locale: an optional sign, digits with the
// locale's decimal separator, an optional exponent, surrounding blanks ignored; no grouping
// characters. A text that is no finite number throws VbError 13.
double textToDouble(const QString& text, const QLocale& locale);

// Rounds to the nearest whole number, halves to even; out of range throws VbError 6.
std::int16_t toInt16(double value);
std::int32_t toInt32(double value);
std::int16_t textToInt16(const QString& text, const QLocale& locale);
std::int32_t textToInt32(const QString& text, const QLocale& locale);

// Rounds to `decimals` decimals, halves to even, as the scaled value is (0.0005 gives 0).
double roundHalfEven(double value, int decimals);

}  // namespace tolvarin
