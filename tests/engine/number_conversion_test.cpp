#include "engine/number_conversion.h"
#include "engine/text_format.h"
#include "platform/date_value.h"
#include "trap/error_report.h"
#include "trap/vb_error.h"

#include <gtest/gtest.h>

#include <optional>

namespace tolvarin {
namespace {

const QLocale kRussian(QLocale::Russian, QLocale::Russia);
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

struct DoubleCase {
    const char* text;
    std::optional<double> ru;  // empty: fails with 13
    std::optional<double> en;
};

TEST(TextToDouble, ReadsTheLocalesDecimalNumbersAndFailsOtherwise) {
    const DoubleCase cases[] = {
        {"1,5", 1.5, std::nullopt},
        {"1.5", std::nullopt, 1.5},
        {"", std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt},
        {" 3 ", 3.0, 3.0},
        {"1e3", 1000.0, 1000.0},
        {"-5", -5.0, -5.0},
        {"1,000", 1.0, std::nullopt},
        {"nan", std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt},
        {"10000,5", 10000.5, std::nullopt},
    };
    for (const DoubleCase& c : cases) {
        for (const auto& [locale, expected] :
             {std::pair{kRussian, c.ru}, std::pair{kEnglish, c.en}}) {
            SCOPED_TRACE(std::string(c.text) + " in " + locale.name().toStdString());
            if (expected) {
                EXPECT_DOUBLE_EQ(textToDouble(QString::fromUtf8(c.text), locale), *expected);
            } else {
                try {
                    textToDouble(QString::fromUtf8(c.text), locale);
                    ADD_FAILURE() << "no error";
                } catch (const VbError& error) {
                    EXPECT_EQ(error.number(), kErrTypeMismatch);
                }
            }
        }
    }
}

TEST(IntegerConversion, RoundsHalvesToEvenAndFailsOutOfRange) {
    const std::pair<const char*, int> in16[] = {
        {"2.5", 2}, {"3.5", 4}, {"-2.5", -2}, {"32767", 32767}, {"-32768", -32768}, {"1e3", 1000}};
    for (const auto& [text, expected] : in16) {
        EXPECT_EQ(textToInt16(QString::fromUtf8(text), kEnglish), expected) << text;
    }
    for (const char* text : {"32768", "-32769", "1e9"}) {
        try {
            textToInt16(QString::fromUtf8(text), kEnglish);
            ADD_FAILURE() << text;
        } catch (const VbError& error) {
            EXPECT_EQ(error.number(), kErrOverflow) << text;
        }
    }
    EXPECT_EQ(toInt32(2147483647.0), 2147483647);
    EXPECT_THROW(toInt32(2147483647.5 + 1), VbError);
    EXPECT_EQ(toInt32(-0.5), 0);
}

TEST(NumberText, RoundsToThreeDecimalsHalvesToEvenAndWritesTheLocalesForm) {
    const struct {
        double value;
        const char* ru;
        const char* en;
    } cases[] = {
        {roundHalfEven(0.0005, 3), "0", "0"},
        {roundHalfEven(0.0015, 3), "0,002", "0.002"},
        {roundHalfEven(32.0 / 3, 3), "10,667", "10.667"},
        {15.0, "15", "15"},
        {1.0 / 3, "0,333333333333333", "0.333333333333333"},
        {static_cast<double>(0.7055475f), "0,705547511577606", "0.705547511577606"},
        {123456789.0, "123456789", "123456789"},
        {-0.0, "0", "0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatDouble(c.value, kRussian), QString::fromUtf8(c.ru));
        EXPECT_EQ(formatDouble(c.value, kEnglish), QString::fromUtf8(c.en));
    }
    EXPECT_EQ(formatSingle(0.7055475f, kRussian), QStringLiteral("0,7055475"));
    EXPECT_EQ(formatSingle(0.5f, kEnglish), QStringLiteral("0.5"));
    EXPECT_EQ(formatWhole(200000), QStringLiteral("200000"));
}

TEST(NumberText, WritesADateTimeAsShortDateAndTimeWithoutZone) {
    const double stamp =
        dateValueFromLocal(QDateTime(QDate(2026, 12, 22), QTime(9, 5, 7), Qt::LocalTime));
    EXPECT_EQ(formatDateValue(stamp, kRussian), QStringLiteral("22.12.2026 09:05:07"));
    EXPECT_EQ(formatDateValue(stamp, kEnglish), QStringLiteral("12/22/26 9:05:07 AM"));
}

TEST(ErrorReport, JoinsPrefixNumberDescriptionAndLine) {
    EXPECT_EQ(errorReportText(QStringLiteral("Ошибка функции Command_Test_One_Click №"), 13,
                              QStringLiteral("Несоответствие типа"), 28),
              QStringLiteral(
                  "Ошибка функции Command_Test_One_Click №13, 'Несоответствие типа', строка 28"));
}

}  // namespace
}  // namespace tolvarin
