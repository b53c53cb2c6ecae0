// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/fill_byte.h"

#include "fakes.h"
#include "support/expected_texts.h"

#include <gtest/gtest.h>

namespace tolvarin {
namespace {

// Checks how a pattern of binary digits becomes a fill byte and which failures reach the prompt.
// Each FillCase passes through the parameterized test, where a new RecordingPrompt catches what
// the conversion reports. The result is compared even when a report is expected, since the
// conversion still returns a value then.
struct FillCase {
    QString pattern;
    int expected;
    int reportedLine;  // 0: no report
};

// GoogleTest finds this by argument-dependent lookup, so it stays in the namespace of FillCase.
// The quotes make leading and trailing spaces visible.
void PrintTo(const FillCase& c, std::ostream* out) {
    *out << '"' << c.pattern.toStdString() << '"';
}

class FillByteTest : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillByteTest, ReadsThePatternAsBase2AndReportsBytesBelowTheDigitZero) {
    const FillCase& c = GetParam();
    testing::RecordingPrompt prompt;
    EXPECT_EQ(byteNumber_Calculate(c.pattern, prompt), c.expected);
    if (c.reportedLine == 0) {
        EXPECT_TRUE(prompt.messages.empty());
    } else {
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.messages[0].text,
                  expected::errorReport(QStringLiteral("byteNumber_Calculate"), 6,
                                        QStringLiteral("Переполнение"), c.reportedLine));
        EXPECT_EQ(prompt.messages[0].title, expected::kApplicationTitle);
    }
}

// The expected values show that digits count from the right until a failure: "1 1" keeps the 1 to
// the right of the space, while "1 " meets the space first and gives 0.
INSTANTIATE_TEST_SUITE_P(
    Patterns, FillByteTest,
    ::testing::Values(
        FillCase{QStringLiteral("10100101"), 165, 0}, FillCase{QString(), 0, 0},
        FillCase{QStringLiteral("2"), 0, 0}, FillCase{QStringLiteral("00000000"), 0, 0},
        FillCase{QStringLiteral("1"), 1, 0}, FillCase{QStringLiteral("1000"), 8, 0},
        FillCase{QStringLiteral("10000000"), 128, 0}, FillCase{QStringLiteral("11111111"), 255, 0},
        FillCase{QStringLiteral("1x1"), 5, 0}, FillCase{QStringLiteral("0000000a"), 0, 0},
        FillCase{QStringLiteral("01"), 1, 0}, FillCase{QStringLiteral("10"), 2, 0},
        // A Cyrillic letter is one byte above 127: a zero.
        FillCase{QStringLiteral("1Ж1"), 5, 0}, FillCase{QStringLiteral("1 1"), 1, 5},
        FillCase{QStringLiteral(" 1"), 1, 5}, FillCase{QStringLiteral("1 "), 0, 5},
        FillCase{QStringLiteral("1-"), 0, 5},
        // A ninth digit's weight leaves the byte.
        FillCase{QStringLiteral("100000000"), 0, 6}));

}  // namespace
}  // namespace tolvarin
