// SPDX-License-Identifier: GPL-3.0-or-later
// The words a person reads about a run: outcomes, local times and settings by their labels, in
// Russian and, when the application speaks it, in English.
#include "results/run_words.h"

#include "language/user_language.h"

#include <QCoreApplication>
#include <QDateTime>

#include <gtest/gtest.h>

namespace tolvarin {
namespace {

struct OutcomeCase {
    const char* key;
    const char* russian;
    const char* english;
};

class OutcomeWords : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(OutcomeWords, SayTheOutcomeInTheLanguageInUse) {
    int argc = 1;
    char name[] = "tolvarin_results_tests";
    char* argv[] = {name, nullptr};
    const QCoreApplication application(argc, argv);
    const OutcomeCase& c = GetParam();
    ASSERT_TRUE(useLanguage(Language::Russian));
    EXPECT_EQ(outcomeWord(QString::fromLatin1(c.key)), QString::fromUtf8(c.russian));
    ASSERT_TRUE(useLanguage(Language::English));
    EXPECT_EQ(outcomeWord(QString::fromLatin1(c.key)), QString::fromUtf8(c.english));
    ASSERT_TRUE(useLanguage(Language::Russian));
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, OutcomeWords,
    ::testing::Values(OutcomeCase{"completed", "завершён", "completed"},
                      OutcomeCase{"refused", "отказ", "refused"},
                      OutcomeCase{"stopped", "прерван", "stopped"},
                      OutcomeCase{"copy-failure", "ошибка копирования", "copy failure"},
                      OutcomeCase{"error-report", "сообщение об ошибке", "error report"},
                      // A word of a later program's document is shown as it is.
                      OutcomeCase{"exploded", "exploded", "exploded"}));

// A stamp in local time, the locale's short date and the time to the second; one with another
// offset or in UTC lands at the same local moment.
TEST(RunWords, TimesAreLocalToTheSecondInTheLocalesShortDate) {
    const QDateTime local(QDate(2026, 12, 25), QTime(19, 52, 57, 352));
    const QString asRecorded =
        local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODateWithMs);
    const QString inUtc = local.toUTC().toString(Qt::ISODateWithMs);
    ASSERT_TRUE(inUtc.endsWith(QLatin1Char('Z')));
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    EXPECT_EQ(localTimeText(asRecorded, russian), QStringLiteral("25.12.2026 19:52:57"));
    EXPECT_EQ(localTimeText(inUtc, russian), QStringLiteral("25.12.2026 19:52:57"));
    EXPECT_EQ(localTimeText(inUtc, QLocale(QLocale::English, QLocale::UnitedStates)),
              QStringLiteral("12/25/26 7:52:57 PM"));
    EXPECT_EQ(localTimeText(QStringLiteral("вчера"), russian), QStringLiteral("вчера"));
}

// Settings by the window's labels in the window's order, values as typed and check boxes as
// yes or no; the drive stays out, and a key of a later program keeps its name.
TEST(RunWords, SettingsAreNamedByTheWindowsLabels) {
    const QJsonObject typed{{QStringLiteral("log_full"), 1},
                            {QStringLiteral("files_portion"), QStringLiteral("1")},
                            {QStringLiteral("folder_const"), 0},
                            {QStringLiteral("drive"), QStringLiteral("/mnt/usb")},
                            {QStringLiteral("size"), QStringLiteral("512")},
                            {QStringLiteral("zeal"), QStringLiteral("high")}};
    const std::vector<SettingText> texts = typedSettingTexts(typed);
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[0].caption, QStringLiteral("Размер файла, байтов"));
    EXPECT_EQ(texts[0].value, QStringLiteral("512"));
    EXPECT_EQ(texts[1].caption, QStringLiteral("Файлов в порции (>=10000 или =1)"));
    EXPECT_EQ(texts[1].value, QStringLiteral("1"));
    EXPECT_EQ(texts[2].caption, QStringLiteral("Постоянная папка результатов"));
    EXPECT_EQ(texts[2].value, QStringLiteral("нет"));
    EXPECT_EQ(texts[3].caption, QStringLiteral("Подробный лог"));
    EXPECT_EQ(texts[3].value, QStringLiteral("да"));
    EXPECT_EQ(texts[4].caption, QStringLiteral("zeal"));
    EXPECT_EQ(texts[4].value, QStringLiteral("high"));
    EXPECT_EQ(settingCaption(QStringLiteral("preset")), QStringLiteral("Набор запусков"));
}

}  // namespace
}  // namespace tolvarin
