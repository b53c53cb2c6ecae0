#include "engine/fill_byte.h"

#include "fakes.h"

#include <gtest/gtest.h>

namespace tolvarin {
namespace {

struct FillCase {
    QString pattern;
    int expected;
    int reportedLine;  // 0: no report
};

TEST(FillByte, ReadsThePatternAsBase2AndReportsBytesBelowTheDigitZero) {
    const FillCase cases[] = {
        {QStringLiteral("10100101"), 165, 0}, {QString(), 0, 0},
        {QStringLiteral("2"), 0, 0},          {QStringLiteral("00000000"), 0, 0},
        {QStringLiteral("1"), 1, 0},          {QStringLiteral("1000"), 8, 0},
        {QStringLiteral("10000000"), 128, 0}, {QStringLiteral("11111111"), 255, 0},
        {QStringLiteral("1x1"), 5, 0},        {QStringLiteral("0000000a"), 0, 0},
        {QStringLiteral("01"), 1, 0},         {QStringLiteral("10"), 2, 0},
        {QStringLiteral("1Ж1"), 5, 0},  // a Cyrillic letter is one byte above 127: a zero
        {QStringLiteral("1 1"), 1, 5},        {QStringLiteral(" 1"), 1, 5},
        {QStringLiteral("1 "), 0, 5},         {QStringLiteral("1-"), 0, 5},
        {QStringLiteral("100000000"), 0, 6},  // a ninth digit's weight leaves the byte
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.pattern.toStdString());
        testing::RecordingPrompt prompt;
        EXPECT_EQ(byteNumber_Calculate(c.pattern, prompt), c.expected);
        if (c.reportedLine == 0) {
            EXPECT_TRUE(prompt.messages.empty());
        } else {
            ASSERT_EQ(prompt.messages.size(), 1u);
            EXPECT_EQ(prompt.messages[0].text,
                      QStringLiteral("Ошибка функции byteNumber_Calculate №6, 'Переполнение', "
                                     "строка ") +
                          QString::number(c.reportedLine));
            EXPECT_EQ(prompt.messages[0].title, QStringLiteral("Tolvarin v.1.0 FINAL"));
        }
    }
}

}  // namespace
}  // namespace tolvarin
