// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/single_writer.h"

#include "engine/text_format.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace tolvarin {

namespace {

__extension__ typedef unsigned __int128 Wide;

constexpr int kDigits = 7;
constexpr std::uint64_t kLowest = 1000000;        // 10^(kDigits - 1)
constexpr std::uint64_t kPastHighest = 10000000;  // 10^kDigits
// Values below this take the locale's own formatting: their digits would need more than 128
// bits below. The generator's fractions are never that small unless they are 0.
constexpr int kLowestBinaryExponent = -119;
constexpr int kMostPowersOfFive = 44;

constexpr std::array<Wide, kMostPowersOfFive + 1> powersOfFive() {
    std::array<Wide, kMostPowersOfFive + 1> powers{};
    Wide power = 1;
    for (auto& entry : powers) {
        entry = power;
        power *= 5;
    }
    return powers;
}
constexpr std::array<Wide, kMostPowersOfFive + 1> kPowersOfFive = powersOfFive();

std::string utf8(const QString& text) { return text.toStdString(); }

// The 7 significant digits of `mantissa` * 2^`exponent` (a value in (0, 1)), rounded half away
// from zero as QLocale rounds, and the decimal exponent of the first digit.
struct Digits {
    std::uint64_t value;  // kLowest <= value < kPastHighest
    int exponent;
};

Digits sevenDigits(std::uint64_t mantissa, int exponent) {
    const int binaryExponent = exponent + 23;  // the value lies in [2^binaryExponent, twice that)
    // log10 of the value lies between binaryExponent and binaryExponent + 1 times log10(2): the
    // estimate is the true decimal exponent or one below it.
    int decimal = static_cast<int>(std::floor(binaryExponent * 0.30102999566398120));
    for (;;) {
        const int scale = kDigits - 1 - decimal;  // value * 10^scale has 7 digits before the point
        // value * 10^scale = mantissa * 5^scale * 2^(exponent + scale), with a negative power of 2
        const Wide scaled = static_cast<Wide>(mantissa) * kPowersOfFive[scale];
        const int shift = -(exponent + scale);
        std::uint64_t digits = static_cast<std::uint64_t>(scaled >> shift);
        if (digits >= kPastHighest) {
            ++decimal;
            continue;
        }
        const Wide rest = scaled & ((static_cast<Wide>(1) << shift) - 1);
        if (rest >= (static_cast<Wide>(1) << (shift - 1))) ++digits;
        if (digits == kPastHighest) return {kLowest, decimal + 1};
        return {digits, decimal};
    }
}

}  // namespace

SingleWriter::SingleWriter(const QLocale& locale)
    : locale_(locale),
      decimalPoint_(utf8(locale.decimalPoint())),
      exponential_(utf8(locale.exponential().toUpper())),
      minus_(utf8(locale.negativeSign())) {
    const QLocale::NumberOptions options = locale.numberOptions();
    direct_ = locale.zeroDigit() == QStringLiteral("0") && !exponential_.empty() &&
              !(options & QLocale::IncludeTrailingZeroesAfterDot) &&
              !(options & QLocale::OmitLeadingZeroInExponent);
    const std::size_t digit = utf8(locale.zeroDigit()).size();
    // "0,0001234567" or "1,234567E-05"
    longestFraction_ =
        std::max(11 * digit + decimalPoint_.size(),
                 9 * digit + decimalPoint_.size() + exponential_.size() + minus_.size());
}

void SingleWriter::appendByLocale(float value, std::string& out) const {
    out += formatSingle(value, locale_).toStdString();
}

void SingleWriter::append(float value, std::string& out) const {
    if (!direct_) {
        appendByLocale(value, out);
        return;
    }
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    if ((bits & 0x7fffffffu) == 0) {
        out += '0';  // also -0, which formatSingle writes as 0
        return;
    }
    const int binaryExponent = static_cast<int>((bits >> 23) & 0xffu) - 127;
    // Negative values, NaN, 1 and more, and the tiniest values (subnormals among them)
    if (!(value > 0.0f && value < 1.0f) || binaryExponent < kLowestBinaryExponent) {
        appendByLocale(value, out);
        return;
    }
    const std::uint64_t mantissa = (bits & 0x7fffffu) | 0x800000u;
    const Digits digits = sevenDigits(mantissa, binaryExponent - 23);
    if (digits.exponent >= 0) {  // no value below 1 rounds up to 1, but take no chances
        appendByLocale(value, out);
        return;
    }

    char text[kDigits];
    std::uint64_t rest = digits.value;
    for (int i = kDigits - 1; i >= 0; --i) {
        text[i] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    }
    int length = kDigits;
    while (length > 1 && text[length - 1] == '0') --length;

    if (digits.exponent >= -4) {
        // 0,000ddddddd: the decimal form is the shorter one down to 0.0001
        out += '0';
        out += decimalPoint_;
        out.append(static_cast<std::size_t>(-digits.exponent - 1), '0');
        out.append(text, static_cast<std::size_t>(length));
        return;
    }
    out += text[0];
    if (length > 1) {
        out += decimalPoint_;
        out.append(text + 1, static_cast<std::size_t>(length - 1));
    }
    out += exponential_;
    out += minus_;
    const int exponent = -digits.exponent;  // 5 to 36: two digits
    out += static_cast<char>('0' + exponent / 10);
    out += static_cast<char>('0' + exponent % 10);
}

}  // namespace tolvarin
