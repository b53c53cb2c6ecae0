// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>

#include <cstddef>
#include <string>

namespace tolvarin {

// Writes single-precision values exactly as formatSingle does (up to 7 significant digits,
// halves rounded away from zero, no trailing zeros, the exponent form below 0.0001), but reads
// the locale's symbols once instead of running its number formatting for every value: a pass
// writes a fraction into each of its hundreds of thousands of target names. Values outside
// [0, 1), the tiniest ones, and locales with digits other than 0 to 9 or with number options
// that change the form go through formatSingle itself.
class SingleWriter {
public:
    explicit SingleWriter(const QLocale& locale);

    // Appends the UTF-8 text of `value` to `out`.
    void append(float value, std::string& out) const;
    // The longest text append() writes for a value in [0, 1), in bytes.
    std::size_t longestFraction() const { return longestFraction_; }

private:
    void appendByLocale(float value, std::string& out) const;

    QLocale locale_;
    bool direct_ = false;  // the locale's form is the one append() writes itself
    std::string decimalPoint_;
    std::string exponential_;
    std::string minus_;
    std::size_t longestFraction_ = 0;
};

}  // namespace tolvarin
