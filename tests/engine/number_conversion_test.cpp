// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/number_conversion.h"
#include "engine/text_format.h"
#include "platform/date_value.h"
#include "trap/error_report.h"
#include "trap/vb_error.h"

#include <gtest/gtest.h>

#include <optional>

namespace tolvarin {
namespace {

// Checks the conversions from locale text to numbers and back, with the date text and the error
// report's wording at the end. Most checks are tables of rows fed to a parameterised test, so each
// row runs and fails on its own. These two locales are shared by nearly all of them because they
// disagree on the decimal sign: text that is a number in one can be an error in the other. Failing
// conversions throw VbError, and where the kind of failure matters the tests compare its number
// too.
const QLocale kRussian(QLocale::Russian, QLocale::Russia);
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

struct DoubleCase {
    const char* text;
    std::optional<double> ru;  // empty: fails with 13
    std::optional<double> en;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of DoubleCase;
// without it a failing row is printed as raw bytes.
void PrintTo(const DoubleCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class TextToDoubleTest : public ::testing::TestWithParam<DoubleCase> {};

TEST_P(TextToDoubleTest, ReadsTheLocalesDecimalNumbersAndFailsOtherwise) {
    const DoubleCase& c = GetParam();
    // Both pairs must have the same type for the braced list to deduce, which holds because each
    // joins a QLocale and an optional double.
    for (const auto& [locale, expected] : {std::pair{kRussian, c.ru}, std::pair{kEnglish, c.en}}) {
        SCOPED_TRACE(locale.name().toStdString());
        if (expected) {
            EXPECT_DOUBLE_EQ(textToDouble(QString::fromUtf8(c.text), locale), *expected);
        } else {
            // EXPECT_THROW would check only the exception's type; catching it by hand lets the
            // error number be compared as well. ADD_FAILURE is not fatal, so the second locale is
            // still tried.
            try {
                textToDouble(QString::fromUtf8(c.text), locale);
                ADD_FAILURE() << "no error";
            } catch (const VbError& error) {
                EXPECT_EQ(error.number(), kErrTypeMismatch);
            }
        }
    }
}

// The text "1,000" is the telling row: Russian reads the comma as the decimal sign and gives 1.0,
// while English must refuse it and not read a thousand. Spaces around a number are accepted, but
// empty text is an error, not zero, and "nan" and "inf" must fail in both locales.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextToDoubleTest,
    ::testing::Values(DoubleCase{"1,5", 1.5, std::nullopt}, DoubleCase{"1.5", std::nullopt, 1.5},
                      DoubleCase{"", std::nullopt, std::nullopt},
                      DoubleCase{"abc", std::nullopt, std::nullopt}, DoubleCase{" 3 ", 3.0, 3.0},
                      DoubleCase{"1e3", 1000.0, 1000.0}, DoubleCase{"-5", -5.0, -5.0},
                      DoubleCase{"1,000", 1.0, std::nullopt},
                      DoubleCase{"nan", std::nullopt, std::nullopt},
                      DoubleCase{"inf", std::nullopt, std::nullopt},
                      DoubleCase{"10000,5", 10000.5, std::nullopt}));

struct Int16Case {
    const char* text;
    int expected;
};

void PrintTo(const Int16Case& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class Int16RoundingTest : public ::testing::TestWithParam<Int16Case> {};

// A tie goes to the even neighbour, not away from zero: 2.5 gives 2, 3.5 gives 4 and -2.5 gives
// -2.
TEST_P(Int16RoundingTest, RoundsHalvesToEven) {
    EXPECT_EQ(textToInt16(QString::fromUtf8(GetParam().text), kEnglish), GetParam().expected);
}

// Both ends of the 16-bit range belong to it, so 32767 and -32768 must convert; the overflow rows
// below start one step outside.
INSTANTIATE_TEST_SUITE_P(Texts, Int16RoundingTest,
                         ::testing::Values(Int16Case{"2.5", 2}, Int16Case{"3.5", 4},
                                           Int16Case{"-2.5", -2}, Int16Case{"32767", 32767},
                                           Int16Case{"-32768", -32768}, Int16Case{"1e3", 1000}));

class Int16OverflowTest : public ::testing::TestWithParam<const char*> {};

// The text here is a valid number that is only too large, so the error must be overflow and not
// the type mismatch that unreadable text gives.
TEST_P(Int16OverflowTest, FailsOutOfRangeWithOverflow) {
    try {
        textToInt16(QString::fromUtf8(GetParam()), kEnglish);
        ADD_FAILURE() << GetParam();
    } catch (const VbError& error) {
        EXPECT_EQ(error.number(), kErrOverflow) << GetParam();
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, Int16OverflowTest, ::testing::Values("32768", "-32769", "1e9"));

TEST(IntegerConversion, Int32RoundsHalvesToEvenAndFailsOutOfRange) {
    EXPECT_EQ(toInt32(2147483647.0), 2147483647);
    // The sum is 2147483648.5, which a double holds exactly, so it is past the largest 32-bit
    // value whichever way it is rounded.
    EXPECT_THROW(toInt32(2147483647.5 + 1), VbError);
    // The tie between -1 and 0 goes to 0, the even one.
    EXPECT_EQ(toInt32(-0.5), 0);
}

struct NumberTextCase {
    double value;
    const char* ru;
    const char* en;
};

void PrintTo(const NumberTextCase& c, std::ostream* out) { *out << c.en; }

class NumberTextTest : public ::testing::TestWithParam<NumberTextCase> {};

// The rounding is done by roundHalfEven while the table is built; formatDouble gets the finished
// value and only has to write it.
TEST_P(NumberTextTest, RoundsToThreeDecimalsHalvesToEvenAndWritesTheLocalesForm) {
    EXPECT_EQ(formatDouble(GetParam().value, kRussian), QString::fromUtf8(GetParam().ru));
    EXPECT_EQ(formatDouble(GetParam().value, kEnglish), QString::fromUtf8(GetParam().en));
}

// The first two rows are ties at the third decimal: 0.0005 goes down to 0 and 0.0015 up to 0.002.
// The rows without roundHalfEven show that formatDouble keeps up to 15 significant digits, so a
// single widened to double shows digits beyond its own precision. Large numbers get no group
// separators, and negative zero loses its sign.
INSTANTIATE_TEST_SUITE_P(
    Values, NumberTextTest,
    ::testing::Values(NumberTextCase{roundHalfEven(0.0005, 3), "0", "0"},
                      NumberTextCase{roundHalfEven(0.0015, 3), "0,002", "0.002"},
                      NumberTextCase{roundHalfEven(32.0 / 3, 3), "10,667", "10.667"},
                      NumberTextCase{15.0, "15", "15"},
                      NumberTextCase{1.0 / 3, "0,333333333333333", "0.333333333333333"},
                      NumberTextCase{static_cast<double>(0.7055475f), "0,705547511577606",
                                     "0.705547511577606"},
                      NumberTextCase{123456789.0, "123456789", "123456789"},
                      NumberTextCase{-0.0, "0", "0"}));

// Whole numbers take the integer route; in every locale the text is the one of the double's 'G'
// form with 15 digits, up to where that form turns to an exponent.
TEST(NumberText, WritesWholeDoublesAsTheirGeneralFormInEveryLocale) {
    // 999999999999999 is the last whole number that fits 15 digits; 1e15 needs 16, so the general
    // form turns to an exponent there. 0.5 is the one value that isn't whole.
    const double values[] = {
        1,    9,    10, 99992,   100000, 2147483647, 123456789012345.0, 999999999999999.0,
        1e15, 1e16, -7, -100000, 0.5,    -0.0};
    // Taken by value because the number options are changed on the copy.
    for (QLocale locale : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript,
                                                   QLocale::AnyTerritory)) {
        // Without this option the expected text could carry group separators, as QLocale writes
        // them by default in many locales.
        locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
        for (const double value : values) {
            // Negative zero compares equal to 0, so the expected text is made from plain 0.0 and
            // has no minus sign.
            EXPECT_EQ(formatDouble(value, locale),
                      locale.toString(value == 0 ? 0.0 : value, 'G', 15))
                << locale.name().toStdString() << ' ' << value;
        }
    }
}

// A single is written with its own shorter precision: the value that reads 0.705547511577606 as a
// double ends here after seven digits.
TEST(NumberText, WritesSinglesAndWholeNumbers) {
    EXPECT_EQ(formatSingle(0.7055475f, kRussian), QStringLiteral("0,7055475"));
    EXPECT_EQ(formatSingle(0.5f, kEnglish), QStringLiteral("0.5"));
    EXPECT_EQ(formatWhole(200000), QStringLiteral("200000"));
}

// Day 22 can't be taken for a month, so a swapped order would show. The single-digit hour shows
// the padding: Russian writes 09, English 9 with AM.
TEST(NumberText, WritesADateTimeAsShortDateAndTimeWithoutZone) {
    const double stamp =
        dateValueFromLocal(QDateTime(QDate(2026, 12, 22), QTime(9, 5, 7), Qt::LocalTime));
    EXPECT_EQ(formatDateValue(stamp, kRussian), QStringLiteral("22.12.2026 09:05:07"));
    EXPECT_EQ(formatDateValue(stamp, kEnglish), QStringLiteral("12/22/26 9:05:07 AM"));
}

// The number follows the prefix with nothing between them, so the prefix must bring its own number
// sign; the description is put in single quotes.
TEST(ErrorReport, JoinsPrefixNumberDescriptionAndLine) {
    EXPECT_EQ(errorReportText(QStringLiteral("Ошибка функции Command_Test_One_Click №"), 13,
                              QStringLiteral("Несоответствие типа"), 28),
              QStringLiteral(
                  "Ошибка функции Command_Test_One_Click №13, 'Несоответствие типа', строка 28"));
}

}  // namespace
}  // namespace tolvarin
