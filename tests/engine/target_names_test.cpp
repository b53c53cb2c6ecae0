// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/target_names.h"
#include "engine/single_writer.h"
#include "engine/text_format.h"
#include "trap/vb_error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace tolvarin {
namespace {

// The new options are added to the locale's own, so whatever it sets by itself stays in force.
QLocale ungrouped(QLocale locale, QLocale::NumberOptions more = {}) {
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator | more);
    return locale;
}

struct LocaleCase {
    const char* name;
    QLocale locale;
    // Both random tests draw this many values, so a row costs twice this number of comparisons.
    int randomValues;  // of each kind
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LocaleCase.
void PrintTo(const LocaleCase& c, std::ostream* out) { *out << c.name; }

std::string written(const SingleWriter& writer, float value) {
    std::string text;
    writer.append(value, text);
    return text;
}

// Copying the bytes keeps the bit pattern exactly, without reading an integer through a float
// pointer.
float fromBits(std::uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

class SingleWriterTest : public ::testing::TestWithParam<LocaleCase> {
protected:
    // formatSingle is the reference for the writer's text. A failed ASSERT_EQ leaves only this
    // helper, so the caller's loop goes on to its next value. The length is counted in UTF-8
    // bytes, where one digit or sign can take several.
    void expectSame(float value) {
        const std::string expected = formatSingle(value, GetParam().locale).toStdString();
        ASSERT_EQ(written(writer_, value), expected) << "value " << std::hexfloat << value;
        EXPECT_LE(expected.size(), writer_.longestFraction()) << expected;
    }
    SingleWriter writer_{GetParam().locale};
};

TEST_P(SingleWriterTest, WritesTheEdgeCasesAsTheLocaleDoes) {
    const float below1 = std::nextafter(1.0f, 0.0f);
    // The fractions over 256 are exact ties at the seventh digit: 0.11328125 goes down to
    // 0.1132812 and 0.10546875 up to 0.1054688 when halves go to the even digit. 1e-4f is stored
    // just below 0.0001 and still rounds to it, while its lower neighbour rounds to 9.999999e-5.
    for (const float value : {0.0f,
                              -0.0f,
                              1e-5f,
                              0.1f,
                              0.9999999f,
                              below1,
                              0.5f,
                              0.7055475f,
                              1e-4f,
                              std::nextafter(1e-4f, 0.0f),
                              std::nextafter(1e-4f, 1.0f),
                              0.0001234567f,
                              9.999999e-5f,
                              0.099999994f,
                              0.01f,
                              0.001f,
                              1.0f / 16777216.0f,
                              29.0f / 256,
                              27.0f / 256,
                              1.0f / 1024,
                              std::numeric_limits<float>::min(),
                              std::numeric_limits<float>::denorm_min(),
                              1e-36f,
                              1.5e-36f,
                              1e-30f}) {
        expectSame(value);
    }
}

TEST_P(SingleWriterTest, WritesTheGeneratorsFractionsAsTheLocaleDoes) {
    // The generator's fractions are multiples of 2^-24 below 1.
    std::mt19937 engine(20240917);
    std::uniform_int_distribution<std::uint32_t> steps(0, (1u << 24) - 1);
    for (int i = 0; i < GetParam().randomValues; ++i) {
        // Every step below 2^24 fits a float exactly and the factor is a power of two, so nothing
        // is rounded before the value is written.
        expectSame(static_cast<float>(steps(engine)) * (1.0f / 16777216.0f));
    }
}

// Drawing bit patterns instead of values gives each binary exponent the same weight, so nearly
// nine in ten samples lie below 1e-4, a range the generator's fractions seldom reach.
TEST_P(SingleWriterTest, WritesEveryFloatBelowOneAsTheLocaleDoes) {
    std::mt19937 engine(7);
    std::uniform_int_distribution<std::uint32_t> bits(0, 0x3f7fffffu);  // 0 up to below 1
    for (int i = 0; i < GetParam().randomValues; ++i) expectSame(fromBits(bits(engine)));
}

// Only the text is compared here; expectSame would also hold these values to longestFraction, a
// bound for values from 0 to below 1.
TEST_P(SingleWriterTest, LeavesOtherValuesToTheLocale) {
    for (const float value :
         {1.0f, 2.5f, 1234567.0f, 1e20f, -0.5f, -1e-7f, std::numeric_limits<float>::infinity(),
          std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_EQ(written(writer_, value), formatSingle(value, GetParam().locale).toStdString());
    }
}

// The row names become part of the test names, so they must be unique and made of ASCII letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Locales, SingleWriterTest,
    ::testing::Values(
        LocaleCase{"Russian", ungrouped(QLocale(QLocale::Russian, QLocale::Russia)), 1000000},
        LocaleCase{"C", ungrouped(QLocale::c()), 100000},
        LocaleCase{"English", ungrouped(QLocale(QLocale::English, QLocale::UnitedStates)), 100000},
        LocaleCase{"German", ungrouped(QLocale(QLocale::German, QLocale::Germany)), 100000},
        // An exponent written "×10^" and a minus sign outside ASCII
        LocaleCase{"Swedish", ungrouped(QLocale(QLocale::Swedish, QLocale::Sweden)), 100000},
        // Digits other than 0 to 9
        LocaleCase{"Arabic", ungrouped(QLocale(QLocale::Arabic, QLocale::Egypt)), 20000},
        LocaleCase{"Persian", ungrouped(QLocale(QLocale::Persian, QLocale::Iran)), 20000},
        // Options that change the form
        LocaleCase{"TrailingZeros",
                   ungrouped(QLocale(QLocale::Russian, QLocale::Russia),
                             QLocale::IncludeTrailingZeroesAfterDot),
                   20000},
        LocaleCase{"ShortExponent",
                   ungrouped(QLocale(QLocale::Russian, QLocale::Russia),
                             QLocale::OmitLeadingZeroInExponent),
                   20000}),
    [](const auto& info) { return std::string(info.param.name); });

const QLocale kRussian = ungrouped(QLocale(QLocale::Russian, QLocale::Russia));

// Nothing separates the fraction from the index: the last 0 of the first name is index 0, and the
// 12 after E-08 is index 12.
TEST(TargetNameWriter, WritesFileTmpTheFractionAndTheIndex) {
    TargetNameWriter writer(kRussian);
    EXPECT_EQ(writer.name(0.7055475f, 0), "File.tmp0,70554750");
    EXPECT_EQ(writer.name(0.0f, 199999), "File.tmp0199999");
    EXPECT_EQ(writer.name(1.0f / 16777216.0f, 12), "File.tmp5,960464E-0812");
    EXPECT_EQ(writer.name(0.5f, 2147483647), "File.tmp0,52147483647");
}

TEST(TargetNameWriter, NoNameIsLongerThanTheLongestOfItsTable) {
    TargetNameWriter writer(kRussian);
    const float longest = 0.0001234567f;  // "0,0001234567"
    // The bound must be reached, not merely kept: 8 characters of "File.tmp", 12 of fraction and 3
    // of index make 23. Index 1000 adds one more, and "1,234567E-05" is 12 characters long too.
    EXPECT_EQ(writer.name(longest, 999).size(), writer.longestName(999));
    EXPECT_EQ(writer.name(longest, 1000).size(), writer.longestName(1000));
    EXPECT_EQ(writer.name(1.234567e-5f, 2147483647).size(), writer.longestName(2147483647));
}

TEST(TargetNames, HoldsEachNameWithItsTerminatorAndAnOffset) {
    TargetNames names;
    // The first argument is the highest index, not a count, so 2 gives the three slots 0 to 2.
    names.reset(2, 20);
    names.set(0, "File.tmp0,50");
    names.set(1, "File.tmp0,251");
    EXPECT_STREQ(names.at(0), "File.tmp0,50");
    EXPECT_STREQ(names.at(1), "File.tmp0,251");
    EXPECT_STREQ(names.at(2), "");  // never set
    EXPECT_EQ(names.size(), 3);
    // The names take 12 and 13 characters plus a terminator each, and every slot has an offset,
    // the unset one too. The single byte left over is enough for the empty text of slot 2.
    EXPECT_EQ(names.bytesUsed(), 1 + 13 + 14 + 3 * sizeof(std::size_t));
    EXPECT_THROW(names.at(3), VbError);
    EXPECT_THROW(names.set(-1, "x"), VbError);
    EXPECT_THROW(names.reset(-1, 20), VbError);
}

}  // namespace
}  // namespace tolvarin
