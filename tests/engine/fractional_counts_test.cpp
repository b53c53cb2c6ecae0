// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakes.h"
#include "support/expected_texts.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <ostream>

namespace tolvarin {
namespace {

using testing::RunRig;

QStringList linesStartingWith(const QStringList& lines, const QString& start) {
    QStringList found;
    for (const QString& line : lines) {
        if (line.startsWith(start)) found << line;
    }
    return found;
}

// The boundary number of a portion line: "Проход 1, порция 3 - <stamp>." gives "3".
QString boundaryNumber(const QString& portionLine) {
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^Проход \\d+, порция (\\S+) - ")).match(portionLine);
    return match.hasMatch() ? match.captured(1) : QStringLiteral("<no portion line>");
}

// The settings check lets fractions through wherever the value clears its bound.
struct FractionCase {
    const char* filesPortion;
    const char* portionCount;
    bool passes;
};

void PrintTo(const FractionCase& c, std::ostream* out) {
    *out << c.filesPortion << " / " << c.portionCount;
}

class SettingsCheckFraction : public ::testing::TestWithParam<FractionCase> {};

TEST_P(SettingsCheckFraction, PassesWhatClearsTheBound) {
    const FractionCase& c = GetParam();
    RunRig rig;
    rig.settings.Text_Files_Portion = QString::fromUtf8(c.filesPortion);
    rig.settings.Text_Portion_Count = QString::fromUtf8(c.portionCount);
    rig.settings.Text_Measurement_Count = QStringLiteral("1");
    rig.settings.Text_Size = QStringLiteral("0");
    rig.settings.Check_Log_Full = 0;
    const RunOutcome outcome = rig.run();
    if (c.passes) {
        EXPECT_EQ(outcome, RunOutcome::Completed);
        EXPECT_TRUE(rig.prompt.messages.empty());
    } else {
        EXPECT_EQ(outcome, RunOutcome::Refused);
    }
}

INSTANTIATE_TEST_SUITE_P(Fractions, SettingsCheckFraction,
                         ::testing::Values(FractionCase{"10000,5", "3", true},
                                           FractionCase{"9999,9", "3", false},
                                           FractionCase{"1,0001", "3", false},
                                           FractionCase{"1", "3,5", true},
                                           FractionCase{"1", "2,9", false}));

// One file per portion, each stamp a second after the one before: every whole portion takes one
// second, so any other average shows a stamp taken for a duration.
struct PortionCountCase {
    const char* portionCount;
    const char* lastBoundary;    // as the last portion line writes it
    int averageLines;            // portions 2 to the whole part of the count
    const char* overallAverage;  // their sum over the count less 1, as the analysis divides
};

void PrintTo(const PortionCountCase& c, std::ostream* out) { *out << c.portionCount; }

class FractionalPortionCount : public ::testing::TestWithParam<PortionCountCase> {};

TEST_P(FractionalPortionCount, TheLastBoundaryIsFilesPerPassOverFilesPerPortion) {
    const PortionCountCase& c = GetParam();
    RunRig rig;
    rig.clock.stepPerReadingMs = 1000;
    rig.settings.Text_Portion_Count = QString::fromUtf8(c.portionCount);
    rig.settings.Text_Measurement_Count = QStringLiteral("2");
    ASSERT_EQ(rig.run(), RunOutcome::Completed);
    const QStringList lines = rig.lines();

    const QStringList portionLines = linesStartingWith(lines, QStringLiteral("Проход 2, порция "));
    ASSERT_FALSE(portionLines.isEmpty());
    EXPECT_EQ(boundaryNumber(portionLines.last()).toStdString(), c.lastBoundary);

    const QStringList averages =
        linesStartingWith(lines, QStringLiteral("Усредненное время создания порции "));
    ASSERT_EQ(averages.size(), c.averageLines) << lines.join(QLatin1Char('\n')).toStdString();
    for (int j = 0; j < averages.size(); ++j) {
        EXPECT_EQ(averages[j].toStdString(),
                  expected::portionAverage(j + 2, QStringLiteral("1")).toStdString());
    }
    EXPECT_EQ(linesStartingWith(lines, QStringLiteral("Усредненное время создания порциЙ: "))
                  .join(QLatin1Char('\n'))
                  .toStdString(),
              expected::overallAverage(QString::fromUtf8(c.overallAverage)).toStdString());
    EXPECT_TRUE(linesStartingWith(lines, QStringLiteral("Но дельта")).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Counts, FractionalPortionCount,
                         ::testing::Values(PortionCountCase{"3", "3", 2, "1"},
                                           PortionCountCase{"3,4", "3,4", 2, "0,833"},
                                           PortionCountCase{"3,5", "3,5", 2, "0,8"},
                                           PortionCountCase{"3,6", "3,6", 2, "0,769"},
                                           PortionCountCase{"4,5", "4,5", 3, "0,857"}));

// The file counter stops past a fractional number of files per pass; the last boundary is
// still the portion count.
TEST(FractionalFilesPerPortion, TheLastPortionLineNamesTheWholePortionCount) {
    RunRig rig;
    rig.settings.Text_Files_Portion = QStringLiteral("10000,5");
    rig.settings.Text_Portion_Count = QStringLiteral("3");
    rig.settings.Text_Measurement_Count = QStringLiteral("1");
    rig.settings.Text_Size = QStringLiteral("0");
    ASSERT_EQ(rig.run(), RunOutcome::Completed);
    const QStringList portionLines =
        linesStartingWith(rig.lines(), QStringLiteral("Проход 1, порция "));
    // Portions begin every 10000 files, as the counter over the rounded files per portion
    // finds them, so the 30000th file begins one more; the end is boundary 3 all the same.
    ASSERT_EQ(portionLines.size(), 4);
    EXPECT_EQ(boundaryNumber(portionLines[0]).toStdString(), "0,999950002499875");
    EXPECT_EQ(boundaryNumber(portionLines[2]).toStdString(), "2,99985000749962");
    EXPECT_EQ(boundaryNumber(portionLines[3]).toStdString(), "3");
}

}  // namespace
}  // namespace tolvarin
